#pragma once

#include <string>

// Shortcut files keep their texts as UTF-16; the program's texts are CP932.
namespace platform::posix {

// False when the bytes are not CP932.
bool Cp932ToUtf16(const std::string& cp932, std::u16string& utf16);
// False for a lone surrogate or a character without a CP932 form.
bool Utf16ToCp932(const std::u16string& utf16, std::string& cp932);

}  // namespace platform::posix
