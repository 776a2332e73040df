#include "platform/Shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdint>
#include <cstdio>

#include "platform/win32/Encoding.h"
#include "platform/win32/Failure.h"

namespace platform {

using platform::win32::FromWide;
using platform::win32::ToWide;

namespace {

// The component system for the duration of one call, balanced on every path.
class ComScope {
public:
    ComScope() : initialized(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComScope()
    {
        if (initialized)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialized;
};

// Releases an interface when it goes out of scope.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef()
    {
        if (pointer != nullptr)
            pointer->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    T* operator->() const { return pointer; }
    void** Out() { return reinterpret_cast<void**>(&pointer); }
    explicit operator bool() const { return pointer != nullptr; }

private:
    T* pointer = nullptr;
};

// A shell link object with its persistence interface, or nothing (the last
// error then says why).
bool MakeLink(ComRef<IShellLinkW>& link, ComRef<IPersistFile>& file)
{
    HRESULT made = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.Out());
    if (SUCCEEDED(made) && link)
        made = link->QueryInterface(IID_IPersistFile, file.Out());
    if (SUCCEEDED(made) && file)
        return true;
    SetLastError(win32::ErrorOfResult(made));
    return false;
}

// The show command as saved in the file's header (a little-endian double word
// at 0x3C of the 0x4C-byte header). Wine's link object does not report it
// after loading, so it is read from the file itself.
bool ReadShowCommand(const std::wstring& path, int& showCommand)
{
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr)
        return false;
    unsigned char header[0x4C];
    bool ok = std::fread(header, 1, sizeof header, file) == sizeof header && header[0] == 0x4C &&
              header[1] == 0 && header[2] == 0 && header[3] == 0;
    std::fclose(file);
    if (ok)
        showCommand = static_cast<int32_t>(header[0x3C] | header[0x3D] << 8 | header[0x3E] << 16 |
                                           static_cast<uint32_t>(header[0x3F]) << 24);
    return ok;
}

}  // namespace

bool ShortcutCreate(const char* linkPath, const char* target, const char* workingDir,
                    const char* arguments, const char* description, int showCommand)
{
    std::wstring widePath, wideTarget, wideDir, wideArguments, wideDescription;
    if (linkPath == nullptr || *linkPath == '\0' || !ToWide(linkPath, widePath) ||
        !ToWide(target != nullptr ? target : "", wideTarget) ||
        !ToWide(workingDir != nullptr ? workingDir : "", wideDir) ||
        !ToWide(arguments != nullptr ? arguments : "", wideArguments) ||
        !ToWide(description != nullptr ? description : "", wideDescription))
        return win32::FailedWith("ShortcutCreate", linkPath, linkPath == nullptr || *linkPath == '\0'
                                                                 ? ERROR_PATH_NOT_FOUND
                                                                 : ERROR_NO_UNICODE_TRANSLATION);

    ComScope com;
    ComRef<IShellLinkW> link;
    ComRef<IPersistFile> file;
    if (!MakeLink(link, file))
        return win32::Failed("ShortcutCreate", linkPath);
    // The setters' results are not looked at: the shell accepts a target that
    // does not exist (S_FALSE), and only saving decides.
    link->SetPath(wideTarget.c_str());
    link->SetWorkingDirectory(wideDir.c_str());
    link->SetArguments(wideArguments.c_str());
    link->SetShowCmd(showCommand);
    link->SetDescription(wideDescription.c_str());
    const HRESULT saved = file->Save(widePath.c_str(), TRUE);
    return SUCCEEDED(saved) || win32::FailedWith("ShortcutCreate", linkPath, win32::ErrorOfResult(saved));
}

bool ShortcutRead(const char* linkPath, ShortcutInfo& out)
{
    std::wstring widePath;
    if (linkPath == nullptr || *linkPath == '\0' || !ToWide(linkPath, widePath))
        return win32::FailedWith("ShortcutRead", linkPath, ERROR_INVALID_NAME);

    ComScope com;
    ComRef<IShellLinkW> link;
    ComRef<IPersistFile> file;
    if (!MakeLink(link, file))
        return win32::Failed("ShortcutRead", linkPath);
    // A file that is there but holds no shortcut is a bad format, whatever
    // the link object's own result says.
    if (const HRESULT loaded = file->Load(widePath.c_str(), STGM_READ); FAILED(loaded)) {
        const DWORD attributes = GetFileAttributesW(widePath.c_str());
        return win32::FailedWith("ShortcutRead", linkPath,
                                 attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_BAD_FORMAT);
    }

    const int size = 1024;  // INFOTIPSIZE, the longest text the shell keeps
    wchar_t text[size];
    WIN32_FIND_DATAW found;
    text[0] = L'\0';
    if (FAILED(link->GetPath(text, size, &found, 0)) || !FromWide(text, out.target))
        return win32::FailedWith("ShortcutRead", linkPath, ERROR_NO_UNICODE_TRANSLATION);
    text[0] = L'\0';
    if (FAILED(link->GetWorkingDirectory(text, size)) || !FromWide(text, out.workingDir))
        return win32::FailedWith("ShortcutRead", linkPath, ERROR_NO_UNICODE_TRANSLATION);
    text[0] = L'\0';
    if (FAILED(link->GetArguments(text, size)) || !FromWide(text, out.arguments))
        return win32::FailedWith("ShortcutRead", linkPath, ERROR_NO_UNICODE_TRANSLATION);
    text[0] = L'\0';
    if (FAILED(link->GetDescription(text, size)) || !FromWide(text, out.description))
        return win32::FailedWith("ShortcutRead", linkPath, ERROR_NO_UNICODE_TRANSLATION);
    return ReadShowCommand(widePath, out.showCommand) || win32::FailedWith("ShortcutRead", linkPath, ERROR_BAD_FORMAT);
}

}  // namespace platform
