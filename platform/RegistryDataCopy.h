#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/Registry.h"

// The copy-out of a value's data into the caller's buffer, as RegQueryValueEx
// and RegEnumValue do it, for both implementations of the seam: *size (when
// given) is the buffer's size and becomes the data's size; the bytes are
// copied when a buffer is given and they fit, else MoreData.
namespace platform {

inline long RegistryDataCopy(const std::string& stored, void* data, std::uint32_t* size)
{
    if (size == nullptr)
        return RegistryError::Success;
    const auto needed = static_cast<std::uint32_t>(stored.size());
    const bool fits = data == nullptr || needed <= *size;
    if (data != nullptr && fits)
        std::memcpy(data, stored.data(), needed);
    *size = needed;
    return fits ? RegistryError::Success : RegistryError::MoreData;
}

}  // namespace platform
