#pragma once

#include <cstdint>

namespace platform {

// The fixed part of a file's version resource: the product version's and the
// file version's most and least significant double words. True when the file
// has a version resource with a valid fixed part; on false the outputs are
// left as they were.
bool FileVersionRead(const char* path, uint32_t& productHigh, uint32_t& productLow,
                     uint32_t& fileHigh, uint32_t& fileLow);

}  // namespace platform
