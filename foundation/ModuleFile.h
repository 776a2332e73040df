#pragma once

#include "foundation/FString.h"

// The running program's own file path (the module-name query). False, and the
// target untouched, when the system cannot tell it.
bool GetModuleFile(FString& path);
