#pragma once

// Moved to platform/posix/formats/PeVersion.h; this name is kept for the callers outside
// the platform library that still include it here.
#include "platform/posix/formats/PeVersion.h"
