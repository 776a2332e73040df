#pragma once

#include <string>

// Texts between the forms (CP932) and the windows (UTF-16), for display and
// input: unlike the path conversions of the platform layer these never fail.
namespace tavrin::win32 {

// Bytes that are not valid CP932 show as the replacement character.
std::wstring Wide(const char* cp932);
// A character without a CP932 form becomes '?', which no Windows path or
// folder name may hold, so a typed path with one is refused, never bent into
// another path by a look-alike character.
std::string Cp932(const wchar_t* wide, int length);
std::string Cp932(const wchar_t* wide);
std::string Cp932(const std::wstring& wide);

}  // namespace tavrin::win32
