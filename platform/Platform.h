#pragma once

// The seam between the foundation and the operating system. Every primitive
// takes CP932 Windows paths and gives Windows results. Two implementations:
// platform/win32 (the real API) and platform/posix (the stand-in machine).
// Each group of primitives has a header of its own; this one includes them all.

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Version.h"
#include "platform/Registry.h"
#include "platform/Threads.h"
#include "platform/Shell.h"
#include "platform/Shortcut.h"
#include "platform/Machine.h"
#include "platform/Module.h"
#include "platform/Text.h"
#include "platform/LastError.h"
