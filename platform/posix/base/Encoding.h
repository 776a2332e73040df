#pragma once

#include <string>

// The stand-in machine's conversions between the program's CP932 texts and the
// host's UTF-8 file names. Both fail (false) on bytes the other side cannot hold.
namespace platform::posix {

bool Cp932ToUtf8(const std::string& cp932, std::string& utf8);
bool Utf8ToCp932(const std::string& utf8, std::string& cp932);

}  // namespace platform::posix
