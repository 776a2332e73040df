#pragma once

#include <string>
#include <string_view>

// The stand-in machine's conversions between the program's CP932 texts and the
// host's UTF-8 file names. Both fail (false) on bytes the other side cannot hold.
namespace platform::posix {

// The result goes into the caller's string, whose room is reused.
bool Cp932ToUtf8(std::string_view cp932, std::string& utf8);
bool Utf8ToCp932(std::string_view utf8, std::string& cp932);

}  // namespace platform::posix
