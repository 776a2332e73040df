#pragma once

#include <string>

#include "platform/posix/paths/HostPath.h"

// The stand-in machine's standard folders, laid out as a Wine prefix lays them
// out: C:\windows, C:\windows\system32, C:\Program Files (with Common Files),
// C:\ProgramData, the user's profile C:\users\<user> and C:\users\Public.
namespace platform::posix {

// The Windows folder and the system folder.
WinPath WindowsFolder();
WinPath SystemFolder();

// The folder of a shell folder identifier (CSIDL_*, flag bits ignored) on this
// machine; false for an identifier that names no file-system folder here.
bool SpecialFolderPath(int csidl, WinPath& path);
// The same for a given user (the settings' user), read once for several.
bool SpecialFolderPathOf(int csidl, const std::string& user, WinPath& path);

// Makes every standard folder that is missing. Cheap when they all exist, so
// each primitive that hands out one of them calls it first.
void LayoutEnsure();

// Makes a folder and its missing parents, matching existing names ignoring case.
bool FolderMake(const WinPath& path);

}  // namespace platform::posix
