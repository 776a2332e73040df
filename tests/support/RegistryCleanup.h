#pragma once

#include <string>

#include "platform/Registry.h"

// Deletes a key with everything below it, through the registry primitives, so
// a test cleans up independently of the class it tests. A missing key is fine.
void DeleteRegistryTree(platform::RegistryKey parent, const std::string& name);
