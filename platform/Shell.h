#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Shell and process services with Windows meaning: the Windows and system
// folders, special folders, the shell's "open" action, starting programs,
// controls' self-registration and moves at the next start of Windows.
namespace platform {

// The Windows folder (GetWindowsDirectory), e.g. "C:\windows". False when the
// system cannot tell it.
bool WindowsDirGet(std::string& path);
// The system folder (GetSystemDirectory), e.g. "C:\windows\system32".
bool SystemDirGet(std::string& path);

// Shell folder identifiers (CSIDL_*) used by the installer.
namespace SpecialFolder {
inline constexpr int Programs = 0x02;              // CSIDL_PROGRAMS
inline constexpr int Startup = 0x07;               // CSIDL_STARTUP
inline constexpr int DesktopDirectory = 0x10;      // CSIDL_DESKTOPDIRECTORY
inline constexpr int CommonPrograms = 0x17;        // CSIDL_COMMON_PROGRAMS
inline constexpr int CommonStartup = 0x18;         // CSIDL_COMMON_STARTUP
inline constexpr int CommonDesktopDirectory = 0x19;  // CSIDL_COMMON_DESKTOPDIRECTORY
}  // namespace SpecialFolder

// The file-system folder of a shell folder identifier (SHGetSpecialFolderLocation
// and SHGetPathFromIDList). False only when the shell cannot be asked at all;
// otherwise true, with path the folder, or empty when the identifier names no
// file-system folder.
bool SpecialFolderGet(int csidl, std::string& path);

// The Windows and system folders and the folders of count shell folder
// identifiers in one go, for a caller that wants them all: windows and system
// as WindowsDirGet and SystemDirGet give them (empty when the system cannot
// tell), paths[i] as SpecialFolderGet gives it for csidls[i] (empty also when
// the shell cannot be asked).
void MachineFoldersGet(std::string& windows, std::string& system, const int* csidls, std::size_t count,
                       std::string* paths);

// The shell's "open" action on a document, program or address (ShellExecute
// with verb "open"). True when the shell accepted it (a result of 32 or more).
bool DocumentOpen(const char* file, int showCommand);

// Starts a program from a Windows command line (CreateProcess without an
// application name: the system splits off the program and looks it up), with
// the caller's environment and current folder; showCommand goes to the
// program's first window. With wait set, waits without time limit for the
// program to end and stores its exit code. False when it could not be started.
// Every handle opened is closed again.
bool ProcessRun(const char* commandLine, bool wait, int showCommand, std::uint32_t& exitCode);

// Loads a control (LoadLibraryEx with LOAD_WITH_ALTERED_SEARCH_PATH, critical
// error boxes off, the component system initialised around the call), calls its
// entry point without arguments and frees it again. True when the entry point
// was called; result is its HRESULT. False when the component system, the file
// or the entry point is not there.
bool ControlEntryCall(const char* path, const char* entryPoint, std::int32_t& result);

// Schedules a move of existing onto newName at the next start of Windows,
// replacing what is there then (MoveFileEx with MOVEFILE_DELAY_UNTIL_REBOOT |
// MOVEFILE_REPLACE_EXISTING); a null newName schedules the deletion of existing.
// The NT family only; elsewhere the call fails.
bool FileMoveAtRestart(const char* existing, const char* newName);

}  // namespace platform
