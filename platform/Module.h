#pragma once

#include <string>

namespace platform {

// The running program's own file as a Windows path (GetModuleFileName).
bool ModulePath(std::string& path);

}  // namespace platform
