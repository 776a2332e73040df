#pragma once

#include "platform/Registry.h"
#include "platform/posix/registry/RegistryDatabase.h"

// Key handles of the stand-in registry, for primitives kept beside
// platform/posix/Registry.cpp.
namespace platform::posix {

// Connects to the store and gives the key id that an open handle or a root
// stands for; InvalidHandle for a closed or made-up one. Callers hold the
// store's mutex.
long ResolveKeyId(RegistryKey key, KeyId& id);

}  // namespace platform::posix
