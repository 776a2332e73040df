/*
 * Makes, fills and removes a scratch folder in the Windows temp folder. The constructor stores its
 * path in CP932, and HostNamedFile and the destructor convert that back to wide characters for the
 * W calls. RemoveTree does the removal by recursion.
 */
#include "tests/support/Scratch.h"
#include "tests/support/win32/RemoveTree.h"

#include <windows.h>

#include "platform/win32/Encoding.h"

void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = entry.cFileName;
            // Following these entries would lead back into the same folder or out of it into its
            // parent.
            if (name == L"." || name == L"..")
                continue;
            std::wstring full = folder + L"\\" + name;
            // DeleteFileW refuses a read-only file, so the attribute is cleared first.
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(find, &entry));
        // Closed before the folder is removed, because an open search handle can hold the folder.
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

bool ScratchDir::HostNamedFile(const std::string& utf8Name) const
{
    // UTF-8 text never needs more UTF-16 units than it has bytes, so this buffer is large enough;
    // it is cut to the real length below.
    std::wstring folder, name(utf8Name.size(), L'\0');
    int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Name.data(), static_cast<int>(utf8Name.size()),
                                     name.data(), static_cast<int>(name.size()));
    if (length <= 0 || !platform::win32::ToWide(path.c_str(), folder))
        return false;
    name.resize(length);
    HANDLE file = CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE && CloseHandle(file);
}

ScratchDir::ScratchDir()
{
    static LONG counter = 0;
    wchar_t temp[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, temp);
    // When the buffer is too small, GetTempPathW returns the size needed instead of a length.
    if (length == 0 || length >= MAX_PATH)
        return;
    std::wstring base(temp, length);
    if (base.back() != L'\\')
        base += L'\\';
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The process id separates test programs running at once, and the counter separates
        // folders within one, as in scratch-1234-1. If a left-over folder has the name, creation
        // fails and the next number is tried.
        std::wstring candidate = base + L"scratch-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(InterlockedIncrement(&counter));
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            std::string cp932;
            if (platform::win32::FromWide(candidate.c_str(), cp932))
                path = cp932;
            hostPath = cp932;
            return;
        }
    }
}

ScratchDir::~ScratchDir()
{
    std::wstring wide;
    if (!hostPath.empty() && platform::win32::ToWide(hostPath.c_str(), wide))
        RemoveTree(wide);
}
