/*
 * Keeps a counter in a registry value: reads it, adds or subtracts one and writes it back,
 * deleting the value when a decrement reaches zero.
 */
#include "platform/RegistryCounter.h"

namespace platform {

long RegistryCounterChange(RegistryKey key, const char* name, bool increment, std::int32_t* counter)
{
    if (counter == nullptr)
        return RegistryError::InvalidParameter;
    std::int32_t value = 0;
    std::uint32_t size = sizeof value;
    long error = RegistryValueQuery(key, name, nullptr, &value, &size);
    // A missing value, or one longer than four bytes, counts as zero.
    if (error == RegistryError::FileNotFound || error == RegistryError::MoreData)
        value = 0;
    else if (error != RegistryError::Success)
        return error;
    // Nothing can be taken away from zero; a decrement of 1 passes and ends in the deletion below.
    if (!increment && value == 0)
        return RegistryError::FileNotFound;
    // Unsigned arithmetic: a counter at the end of its range wraps, as a DWORD does.
    auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + (increment ? 1u : ~0u));
    error = !increment && next == 0 ? RegistryValueDelete(key, name)
                                    : RegistryValueSet(key, name, RegistryType::Dword, &next, sizeof next);
    if (error == RegistryError::Success)
        *counter = next;
    return error;
}

}  // namespace platform
