#pragma once

// Moved to platform/posix/paths/HostPath.h; this name is kept for the callers outside
// the platform library that still include it here.
#include "platform/posix/paths/HostPath.h"
