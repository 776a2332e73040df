#pragma once

// Moved to platform/posix/registry/RegistryStore.h; this name is kept for the callers outside
// the platform library that still include it here.
#include "platform/posix/registry/RegistryStore.h"
