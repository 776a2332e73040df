#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The fixed part of a file's version resource: the product version's and the
// file version's most and least significant double words. True when the file
// has a version resource with a valid fixed part; on false the outputs are
// left as they were.
bool FileVersionRead(const char* path, uint32_t& productHigh, uint32_t& productLow,
                     uint32_t& fileHigh, uint32_t& fileLow);

// A text of the file's version resource ("CompanyName", "ProductName", ...) from
// the string table of its first translation (VerQueryValue of
// "\StringFileInfo\<language><code page>\<name>" with the first pair
// "\VarFileInfo\Translation" lists), in CP932. False when the file has no such
// text or it has no CP932 form; text is left as it was then.
bool FileVersionText(const char* path, const char* name, std::string& text);

}  // namespace platform
