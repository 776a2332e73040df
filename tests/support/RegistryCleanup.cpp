/*
 * Deletes a registry key depth first, so that each key is empty by the time it is deleted itself.
 */
#include "tests/support/RegistryCleanup.h"

#include <cstdint>

void DeleteRegistryTree(platform::RegistryKey parent, const std::string& name)
{
    platform::RegistryKey key;
    if (platform::RegistryKeyOpen(parent, name.c_str(), &key) != platform::RegistryError::Success)
        return;
    char child[600];
    std::uint32_t size = sizeof child;
    // Index 0 is asked for every time, because deleting a child moves the next one to the front.
    while (platform::RegistryKeyEnum(key, 0, child, &size) == platform::RegistryError::Success) {
        DeleteRegistryTree(key, child);
        size = sizeof child;
    }
    platform::RegistryKeyClose(key);
    platform::RegistryKeyDelete(parent, name.c_str());
}
