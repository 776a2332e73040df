#pragma once

#include <string>
#include <vector>

// Key and value names of the stand-in registry. The store keeps names in UTF-8
// with a folded form for lookups: letters compare as Windows compares them,
// ignoring case for ASCII, full-width Latin, Greek, Cyrillic and Roman numerals
// (the cased letters CP932 has). Folding the UTF-8 form never touches the trail
// byte of a double-byte character, which may look like an ASCII letter.
namespace platform::posix {

// The longest key name and value name Windows accepts, in UTF-16 units.
inline constexpr size_t MaxKeyNameLength = 256;
inline constexpr size_t MaxValueNameLength = 16383;

// Lower-cases the cased letters above; every other character is kept.
std::string FoldRegistryName(const std::string& utf8);

// The UTF-8 form of a CP932 value name (null is the default value, ""); false
// when the bytes are not CP932 or the name is too long.
bool ValueNameToUtf8(const char* cp932, std::string& utf8);

// Splits a CP932 key path into UTF-8 names. Empty names ("a\\b", "a\") are
// skipped; null or empty gives no names. Returns a Windows error code: 161
// (ERROR_BAD_PATHNAME) for a leading backslash, 87 for bytes that are not CP932
// or a name longer than MaxKeyNameLength.
long SplitKeyPath(const char* cp932, std::vector<std::string>& names);

}  // namespace platform::posix
