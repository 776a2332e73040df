#pragma once

#include <cstdint>
#include <string>

#include "platform/Registry.h"

// Registry reads for checks, through the primitives and creating nothing, so a
// test looks at the machine independently of the class it tests. Each is
// false when the key or value is missing (or, for text and numbers, has
// another type).
bool RegistryKeyPresent(platform::RegistryKey root, const std::string& key);
bool RegistryValuePresent(platform::RegistryKey root, const std::string& key, const std::string& name);
// The value's whole data as stored, and its type when asked.
bool RegistryBytes(platform::RegistryKey root, const std::string& key, const std::string& name, std::string& bytes,
                   std::uint32_t* type = nullptr);
// A string value without its terminating zeros.
bool RegistryText(platform::RegistryKey root, const std::string& key, const std::string& name, std::string& text);
bool RegistryDword(platform::RegistryKey root, const std::string& key, const std::string& name,
                   std::uint32_t& value);
