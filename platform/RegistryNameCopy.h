#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/Registry.h"

// The copy-out of a key or value name into the caller's buffer, as
// RegEnumKeyEx and RegEnumValue do it, for both implementations of the seam:
// *nameSize is the buffer's size with room for the terminating zero, and
// becomes the name's length without it.
namespace platform {

inline long RegistryNameCopy(const std::string& cp932, char* name, std::uint32_t* nameSize)
{
    if (cp932.size() + 1 > *nameSize)
        return RegistryError::MoreData;
    std::memcpy(name, cp932.c_str(), cp932.size() + 1);
    *nameSize = static_cast<std::uint32_t>(cp932.size());
    return RegistryError::Success;
}

}  // namespace platform
