/*
 * Sets up file states for the tests on real Windows, where an open handle keeps a file in use;
 * restarts and folder links report false here.
 */
#include "tests/uninstaller/Scene.h"

#include <windows.h>

#include <map>

#include "platform/win32/Encoding.h"

namespace {

// Files held open without FILE_SHARE_DELETE, by path.
std::map<std::string, HANDLE>& Held()
{
    static std::map<std::string, HANDLE> held;
    return held;
}

}  // namespace

bool HoldInUse(const std::string& path)
{
    std::wstring wide;
    if (!platform::win32::ToWide(path.c_str(), wide))
        return false;
    // Sharing only reads makes others' attempts to write or delete the file fail while this handle
    // is open.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    Held()[path] = file;
    return true;
}

void ReleaseInUse(const std::string& path)
{
    auto held = Held().find(path);
    // Releasing a path that is not held does nothing.
    if (held == Held().end())
        return;
    CloseHandle(held->second);
    Held().erase(held);
}

bool RestartMachine() { return false; }

bool MakeFolderLink(const std::string&, const std::string&) { return false; }
