/*
 * Shows message boxes and the shell's folder dialog, turning CP932 texts into UTF-16 for Windows
 * and the chosen folder back into CP932.
 */
#include "ui/win32/Win32UserInterface.h"

#include "ui/win32/WinApi.h"

#include <objbase.h>
#include <shlobj.h>

#include <string>

#include "platform/win32/Encoding.h"
#include "ui/win32/WideText.h"

using tavrin::win32::Wide;

namespace {

// The folder as a CP932 path, by its short name when the long one has no CP932 form.
bool FolderPath(const wchar_t* wide, std::string& path)
{
    if (platform::win32::FromWide(wide, path))
        return true;
    wchar_t shortName[MAX_PATH];
    DWORD length = GetShortPathNameW(wide, shortName, MAX_PATH);
    // GetShortPathNameW returns 0 on failure and the size it needs when the buffer is too small,
    // so only a length below MAX_PATH means a filled buffer.
    return length > 0 && length < MAX_PATH && platform::win32::FromWide(shortName, static_cast<int>(length), path);
}

}  // namespace

int Win32UserInterface::MessageBox(WindowHandle owner, const char* text, const char* caption, unsigned flags)
{
    return MessageBoxW(static_cast<HWND>(owner), Wide(text).c_str(), Wide(caption).c_str(), flags);
}

bool Win32UserInterface::BrowseForFolder(WindowHandle owner, const char* title, FString& folder)
{
    // The dialog needs COM on this thread. S_FALSE counts as success and is undone below; a failed
    // call must not be.
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::wstring wideTitle = Wide(title);
    BROWSEINFOW browse{};
    browse.hwndOwner = static_cast<HWND>(owner);
    browse.lpszTitle = wideTitle.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    bool chosen = false;
    if (LPITEMIDLIST item = SHBrowseForFolderW(&browse)) {
        wchar_t wide[MAX_PATH] = L"";
        std::string path;
        // An item without a file-system path counts as no choice, without a message. `folder`
        // changes only on success.
        if (SHGetPathFromIDListW(item, wide) && wide[0] != L'\0') {
            if (FolderPath(wide, path)) {
                folder.Assign(path.c_str());
                chosen = true;
            } else {
                MessageBox(owner, "選択したフォルダの名前は使用できません。別のフォルダを選択してください。",
                           "セットアップ", MB_OK | MB_ICONERROR);
            }
        }
        // The item list belongs to the caller and is freed before COM is left.
        CoTaskMemFree(item);
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return chosen;
}
