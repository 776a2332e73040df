#pragma once

#include <string>

// CP932 <-> UTF-16 with code page 932 given explicitly, so the program behaves
// the same whatever the system's ANSI code page is.
namespace platform::win32 {

// False when the bytes are not valid CP932 (the path then fails like a missing file).
bool ToWide(const char* cp932, std::wstring& wide);
// False when a character has no CP932 form.
bool FromWide(const wchar_t* wide, std::string& cp932);
bool FromWide(const wchar_t* wide, int length, std::string& cp932);

}  // namespace platform::win32
