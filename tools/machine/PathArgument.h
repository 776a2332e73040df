#pragma once

#include <string>

// A file named on the command line. An argument starting with '/' is a host
// path (drive_c/ of the prefix is C:, anything else Z:); any other argument is a
// Windows path ("C:\dir\file", "dir\file" against the current folder), typed in
// UTF-8.
namespace machinetool {

struct MachinePath {
    std::string windows;  // full Windows path, CP932
    std::string host;     // where the machine keeps it
};

// False, with a message, when the argument names no path the machine can hold.
bool PathArgument(const std::string& argument, MachinePath& path, std::string& error);

}  // namespace machinetool
