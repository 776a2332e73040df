/*
 * Drives one run of setup.exe through its real windows and gives the test cases their
 * surroundings: temporary package folders, whole-file reads and writes, registry values and
 * shortcut targets. A run begins with StartInstall, which records the background and the dialog
 * inside it, or with StartUninstall, which records neither. Status and Probe look up their objects
 * on first use and keep them for the rest of the run, so later steps work on the same window and
 * hook.
 */
#include "tests/gui/Session.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>

using namespace robot;

namespace {

std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    return folder.empty() || folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

void MakeParents(const std::wstring& path)
{
    // The search starts at index 3, past a root such as "Z:\", so Z:\a\b\c.txt creates Z:\a and
    // then Z:\a\b. The last component is left out, and results are ignored because a folder that
    // already exists also reports failure.
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
}

}  // namespace

TempFolder::TempFolder(const std::wstring& stem)
{
    static LONG counter = 0;
    wchar_t temp[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, temp);
    std::wstring base(temp, length);
    // The process ID separates test programs running at once, the counter separates the folders of
    // this one. A name already taken makes CreateDirectoryW fail, and the next number is tried;
    // after 100 failures path stays empty.
    for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
        std::wstring candidate = Join(base, stem + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                                std::to_wstring(InterlockedIncrement(&counter)));
        if (CreateDirectoryW(candidate.c_str(), nullptr))
            path = candidate;
    }
}

TempFolder::~TempFolder()
{
    // An empty path means that no folder was made, and it must not reach RemoveTree.
    if (!path.empty())
        RemoveTree(path);
}

std::wstring SetupExe()
{
    return HostToWindows(TAVRIN_SETUP_EXE);
}

std::wstring SamplePackage()
{
    return HostToWindows(TAVRIN_SAMPLE_PACKAGE);
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    MakeParents(path);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // A short write counts as a failure too.
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    CloseHandle(file);
    return ok;
}

std::string ReadFileBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop. An empty file
    // therefore gives "", unlike a missing one.
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

bool MakePackage(const TempFolder& folder, const std::string& script)
{
    std::string crlf;
    // Pass scripts with bare "\n": "a\nb" becomes "a\r\nb", but an existing CR would be doubled.
    // Going byte by byte is sound for CP932, whose second bytes are never as low as a line feed.
    for (char c : script) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return WriteFileBytes(folder / L"setup.ini", crlf) &&
           CopyFileW(SetupExe().c_str(), (folder / L"setup.exe").c_str(), FALSE);
}

SetupRun::~SetupRun()
{
    // The probe is hooked into a thread of the program, so it goes while that thread still exists.
    // Left to the member's destructor, it would go only after Kill.
    probe.reset();
    process.Kill();
}

bool SetupRun::StartInstall(const std::wstring& packageFolder, const std::vector<std::wstring>& environment)
{
    if (!process.Start(Join(packageFolder, L"setup.exe"), L"", packageFolder, environment))
        return false;
    background = WaitForTopLevel(Id(), L"TavrinBackForm");
    if (background == nullptr)
        return false;
    // The dialog is a child of the background, so a top-level search would not find it. It can
    // exist before it is shown, hence both conditions.
    WaitUntil([&] {
        dialog = FindWindowExW(background, nullptr, L"TavrinMainForm", nullptr);
        return dialog != nullptr && IsWindowVisible(dialog);
    });
    return dialog != nullptr && IsWindowVisible(dialog);
}

bool SetupRun::StartUninstall(const std::wstring& program, const std::wstring& tail)
{
    // The run gets the Windows folder as its current folder, because a folder that is a running
    // process's current folder cannot be removed.
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    return process.Start(program, tail, windows);
}

HWND SetupRun::Status()
{
    // Passing false finds the window while it is still hidden. A null result is not kept, so the
    // next call searches again.
    if (status == nullptr)
        WaitUntil([&] { return (status = FindTopLevel(Id(), L"TavrinStatusForm", false)) != nullptr; });
    return status;
}

robot::Probe& SetupRun::Probe()
{
    // The hook needs a window of the user-interface thread. An uninstall run has no dialog, so its
    // progress window serves.
    if (!probe)
        probe = std::make_unique<robot::Probe>(dialog != nullptr ? dialog : Status());
    return *probe;
}

bool SetupRun::WaitForStatusShown(int milliseconds)
{
    return WaitUntil([&] { return Status() != nullptr && IsWindowVisible(Status()); }, milliseconds);
}

// The time given covers only the wait for the button; the wait for the window to show has its own
// default limit.
bool SetupRun::WaitForEnd(int milliseconds)
{
    if (!WaitForStatusShown())
        return false;
    HWND button = Control(Status(), L"ReBootBtn");
    return button != nullptr && WaitUntil([&] { return IsWindowEnabled(button) != 0; }, milliseconds);
}

bool SetupRun::CancelWithEscape(std::wstring* boxText)
{
    PressKeyInFocus(dialog, VK_ESCAPE);
    HWND box = WaitForMessageBox(Id());
    if (box == nullptr)
        return false;
    // The text is read before the answer, since the box is gone afterwards.
    if (boxText != nullptr)
        *boxText = MessageBoxText(box);
    return AnswerMessageBox(box, IDOK) && process.WaitExit(15000);
}

std::string Utf8(const std::wstring& text)
{
    // The first call only measures. The length is passed explicitly, so no terminator is counted,
    // and empty text gives 0 and an empty string.
    int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), length, nullptr, nullptr);
    return bytes;
}

std::string VisibleWindows(DWORD processId)
{
    std::string list;
    for (HWND window : TopLevelWindows(processId)) {
        if (!IsWindowVisible(window))
            continue;
        list += Utf8(ClassOf(window) + L" \"" + TextOf(window) + L"\" " + MessageBoxText(window)) + "; ";
    }
    return list;
}

void Screenshot(const std::wstring& name)
{
    Sleep(400);  // the windows finish painting
    std::wstring folder = HostToWindows(TAVRIN_SCREENSHOT_DIR) + L"\\cp" + std::to_wstring(GetACP());
    // MakeParents leaves out the last component, so the dummy "x" makes it create folder itself.
    MakeParents(folder + L"\\x");
    std::wstring path = folder + L"\\" + name + L".png";
    if (!SaveScreenshot(path))
        std::fwprintf(stderr, L"screenshot not saved: %ls\n", path.c_str());
}

std::wstring SpecialFolder(int csidl)
{
    wchar_t path[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

std::wstring RegistryString(HKEY root, const std::wstring& key, const wchar_t* value)
{
    wchar_t data[1024];
    // The size is in bytes, not characters. A value of another type, or one too long for the
    // buffer, also ends as "<missing>".
    DWORD size = sizeof data;
    if (RegGetValueW(root, key.c_str(), value, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return data;
}

bool RegistryKeyExists(HKEY root, const std::wstring& key)
{
    HKEY opened;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

std::wstring ShortcutTarget(const std::wstring& linkPath)
{
    CoInitialize(nullptr);
    std::wstring target;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t path[MAX_PATH] = L"";
            // SLGP_RAWPATH gives the path as stored, with environment variables unexpanded. Any
            // failing step leaves target empty.
            if (SUCCEEDED(file->Load(linkPath.c_str(), STGM_READ)) &&
                SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)))
                target = path;
            file->Release();
        }
        link->Release();
    }
    CoUninitialize();
    return target;
}
