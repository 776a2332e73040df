#pragma once

#include <string>
#include <vector>

// Restart-time moves on the stand-in machine, kept where Windows keeps them:
// on the NT family the REG_MULTI_SZ value PendingFileRenameOperations under
// HKLM\SYSTEM\CurrentControlSet\Control\Session Manager, as pairs of
// "\??\C:\from" and "!\??\C:\to" ("!" asks to replace an existing target;
// an empty target asks to delete), ended by an empty string; on Windows 9x the
// [rename] section of WININIT.INI in the Windows folder ("to=from" lines, NUL as
// the target deletes). A restart of the machine carries them out.
namespace platform::posix {

inline constexpr const char* SessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
inline constexpr const char* PendingRenamesValue = "PendingFileRenameOperations";

// One scheduled operation; paths are CP932 Windows paths.
struct PendingMove {
    std::string from;
    std::string to;        // empty: delete from
    bool replace = false;  // a file at to is replaced
};

// The value's data as pairs; an empty source ends the list.
std::vector<PendingMove> PendingRenamesParse(const std::string& data);
std::string PendingRenamesFormat(const std::vector<PendingMove>& moves);

// The machine's PendingFileRenameOperations, in order.
std::vector<PendingMove> PendingRenamesRead();
// Appends one pair (paths as given, made full against the current folder). False
// when a path cannot be parsed or the registry cannot be written.
bool PendingRenameAdd(const char* from, const char* to, bool replace);

// The [rename] lines of WININIT.INI, in order (always replacing).
std::vector<PendingMove> WininitRenamesRead();

// A restart asked for by the program (WindowsRestart) is only recorded, as a
// flag file in the prefix, for the companion command or a test to act on.
std::string RestartFlagPath();
bool RestartRequestRecord();
bool RestartRequested();

// Restarts the machine: files held in use are released, every pending operation
// of PendingFileRenameOperations and then of WININIT.INI [rename] is carried out
// in order (one that cannot be made is skipped), both are cleared, and the
// restart request is dropped.
// Gives the number of operations that could not be carried out.
int MachineRestart();

}  // namespace platform::posix
