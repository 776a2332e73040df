#pragma once

#include <string>

// The stand-in machine's registry as a whole, for the machine's own modules and
// the companion command. Keys and values themselves are reached through
// platform/Registry.h.
namespace platform::posix {

// registry.sqlite3 in the current prefix.
std::string RegistryStorePath();
// Opens the current prefix's registry, creating and seeding it when missing
// (HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion with
// ProgramFilesDir and CommonFilesDir). False when it cannot be opened.
bool RegistryStoreOpen();
// Closes the connection (the next registry call opens it again); open key
// handles become invalid.
void RegistryStoreClose();

// REGEDIT4 text of a key and everything below it, in UTF-8 with "\n" line ends.
// keyPath is UTF-8, "HKEY_LOCAL_MACHINE\Software\..." (HKLM, HKCU and HKCR
// abbreviate the roots; HKEY_CLASSES_ROOT is shown where the machine keeps it,
// below HKEY_LOCAL_MACHINE\Software\Classes); empty exports the whole registry.
// Strings that are not text (no CP932, zeros inside) are shown as hex(1).
// False when the key does not exist or the store cannot be read.
bool RegistryExport(const std::string& keyPath, std::string& text);

}  // namespace platform::posix
