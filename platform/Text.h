#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The UTF-8 form of length bytes of CP932 text. False, with utf8 emptied, when
// the bytes are not valid CP932 (a cut double-byte character, an unmapped code).
bool TextToUtf8(const char* cp932, std::size_t length, std::string& utf8);

}  // namespace platform
