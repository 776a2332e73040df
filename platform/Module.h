#pragma once

#include <string>

namespace platform {

// The running program's own file as a Windows path (GetModuleFileName).
bool ModulePath(std::string& path);

// The process's whole command line, CP932, the program's own name included
// (GetCommandLine). False when it has no CP932 form.
bool ProcessCommandLineGet(std::string& line);

}  // namespace platform
