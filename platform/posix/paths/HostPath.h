#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

// Windows paths on the stand-in machine. Drive C: is the prefix's drive_c/,
// drive Z: is the host's /. Lookup ignores ASCII letter case per component, as
// Windows does; host names are UTF-8, the program's are CP932.
namespace platform::posix {

// A full Windows path, resolved against the current folder, without "." and
// ".." components. Components are UTF-8.
struct WinPath {
    char drive = 'C';  // upper case
    std::vector<std::string> parts;
};

// Parses a CP932 path ("C:\a\b", "\a", "a\b", "C:a"; '\' and '/' both separate).
// False for an empty path, a drive the machine does not have, a network path,
// bytes that are not CP932, or a name Windows cannot hold (<>:"|?* and controls).
bool ParseWinPath(const char* path, WinPath& out);
// "C:\a\b" in CP932 ("C:\" for the root); false when a name has no CP932 form.
bool FormatWinPath(const WinPath& path, std::string& out);

// The host path of a Windows path. Existing components are matched ignoring
// case; the first missing one and everything after it are kept as given.
//
// A lookup may tell what it learnt on the way, to spare its caller a stat:
// Exists (st holds the lstat of the host path), Missing (the name is in no
// folder of the machine), or Unknown.
struct HostLookup {
    enum State { Unknown, Exists, Missing } state = Unknown;
    struct stat st {};
};
std::string ToHostPath(const WinPath& path, HostLookup* lookup = nullptr);
bool ToHostPath(const char* path, std::string& host, HostLookup* lookup = nullptr);
// The host path of an absolute path on a drive ("C:\\a\\..\\b"), built straight
// from its text with the same reading of components as ParseWinPath, before
// any name is matched ignoring case. nameAt is where the last component
// starts (0 when there is only one). Result: 1 built, 0 not a path on a drive
// or a drive root (parse it), -1 a path the machine cannot name (bytes that
// are not CP932, or a name Windows cannot hold).
int PlainHostPath(const char* path, std::string& whole, size_t& nameAt);

// The Windows path of a host path: drive C: inside drive_c/, else drive Z:.
bool FromHostPath(const std::string& host, WinPath& out);

// The process's current folder, kept by the machine.
WinPath CurrentDir();
void SetCurrentDirPath(const WinPath& path);

// The folder and last name of a host path.
void SplitHost(const std::string& host, std::string& folder, std::string& name);

// ASCII upper-casing, as the machine compares names.
std::string FoldCase(const std::string& name);
// The same into folded, whose room is reused (a lookup key built per call).
void FoldCaseInto(std::string_view name, std::string& folded);

}  // namespace platform::posix
