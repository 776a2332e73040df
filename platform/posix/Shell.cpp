#include "platform/Shell.h"

#include <sys/stat.h>

#include <string>

#include "platform/LastError.h"
#include "platform/posix/base/Failure.h"
#include "platform/posix/machine/KnownFolders.h"
#include "platform/posix/machine/OpenedDocuments.h"
#include "platform/posix/machine/Restart.h"
#include "platform/posix/machine/Settings.h"
#include "platform/posix/paths/HostPath.h"
#include "platform/posix/process/Process.h"

namespace platform {

namespace {

bool FormatFolder(const posix::WinPath& path, std::string& text)
{
    posix::LayoutEnsure();
    return posix::FormatWinPath(path, text);
}

}  // namespace

bool WindowsDirGet(std::string& path) { return FormatFolder(posix::WindowsFolder(), path); }
bool SystemDirGet(std::string& path) { return FormatFolder(posix::SystemFolder(), path); }

bool SpecialFolderGet(int csidl, std::string& path)
{
    // The result is true even for a folder that is unknown or cannot be formatted; an empty path
    // is the caller's only sign of that.
    path.clear();
    posix::WinPath folder;
    std::string text;
    if (posix::SpecialFolderPath(csidl, folder) && FormatFolder(folder, text))
        path = text;
    return true;
}

// The layout is made sure of and the settings read once for all the folders.
void MachineFoldersGet(std::string& windows, std::string& system, const int* csidls, std::size_t count,
                       std::string* paths)
{
    posix::LayoutEnsure();
    if (!posix::FormatWinPath(posix::WindowsFolder(), windows))
        windows.clear();
    if (!posix::FormatWinPath(posix::SystemFolder(), system))
        system.clear();
    // The user is read once and handed to each SpecialFolderPathOf call. A folder that fails
    // leaves its own entry empty and does not stop the rest, so paths must have room for count
    // strings.
    const std::string user = posix::SettingsRead().user;
    for (std::size_t i = 0; i < count; ++i) {
        posix::WinPath folder;
        if (!posix::SpecialFolderPathOf(csidls[i], user, folder) || !posix::FormatWinPath(folder, paths[i]))
            paths[i].clear();
    }
}

bool DocumentOpen(const char* file, int showCommand)
{
    if (file == nullptr || *file == '\0')
        return posix::Failed("DocumentOpen", file, WindowsError::FileNotFound);
    // Addresses are tested before any path conversion, because they name nothing on the host's
    // disk.
    if (posix::IsAddress(file))
        return posix::OpenedDocumentRecord(file) || posix::FailedHost("DocumentOpen", file);
    std::string host;
    struct stat st;
    if (!posix::ToHostPath(file, host))
        return posix::Failed("DocumentOpen", file, WindowsError::InvalidName);
    if (stat(host.c_str(), &st) != 0)
        return posix::FailedMissing("DocumentOpen", file, host);  // ShellExecute: file not found
    posix::ProgramLaunch launch;
    // The quotes keep a path with blanks together as the program name: C:\My Docs\a.exe would
    // otherwise be open to being split at the blank. ProgramResolve serves here only as a test for
    // a runnable file; ProcessRun resolves the same line again.
    std::string quoted = std::string("\"") + file + "\"";
    if (S_ISREG(st.st_mode) && posix::ProgramResolve(quoted.c_str(), launch)) {
        std::uint32_t ignored = 0;
        return ProcessRun(quoted.c_str(), false, showCommand, ignored);
    }
    return posix::OpenedDocumentRecord(file) || posix::FailedHost("DocumentOpen", file);
}

bool FileMoveAtRestart(const char* existing, const char* newName)
{
    // Windows 9x has no MoveFileEx; its programs write WININIT.INI themselves.
    if (!posix::SettingsRead().ntFamily)
        return posix::Failed("FileMoveAtRestart", existing, WindowsError::CallNotImplemented);
    // parsed is only scratch space for checking that both names are well formed. A null newName is
    // let through, as MoveFileEx takes it to mean deletion at restart.
    posix::WinPath parsed;
    if (existing == nullptr || !posix::ParseWinPath(existing, parsed) ||
        (newName != nullptr && !posix::ParseWinPath(newName, parsed)))
        return posix::Failed("FileMoveAtRestart", existing, WindowsError::InvalidName);
    // The moves are kept in the registry: a store that refuses the write is
    // what Windows reports as a key it may not write.
    return posix::PendingRenameAdd(existing, newName, true) ||
           posix::Failed("FileMoveAtRestart", existing, WindowsError::AccessDenied);
}

}  // namespace platform
