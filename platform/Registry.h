#pragma once

#include <cstdint>

// Registry keys and values with Windows meaning: names and string data are CP932
// bytes, results are Windows error codes (0 = ERROR_SUCCESS). Key and value names
// ignore letter case as Windows does, for every cased letter (Ａ/ａ, Α/α, Д/д),
// never splitting a double-byte character. On the stand-in machine the registry is a
// database in the prefix (platform/posix/RegistryStore.h); there
// RegistryClassesRoot is HKEY_LOCAL_MACHINE\Software\Classes.
namespace platform {

// An open key, or one of the predefined roots. The roots have the values of
// Windows's HKEY_* handles. RegistryKey{} is no key.
enum class RegistryKey : std::uintptr_t {};

constexpr RegistryKey RegistryRoot(std::int32_t windowsValue)
{
    return static_cast<RegistryKey>(static_cast<std::uintptr_t>(static_cast<std::intptr_t>(windowsValue)));
}
inline constexpr RegistryKey RegistryClassesRoot = RegistryRoot(INT32_MIN + 0);   // HKEY_CLASSES_ROOT
inline constexpr RegistryKey RegistryCurrentUser = RegistryRoot(INT32_MIN + 1);   // HKEY_CURRENT_USER
inline constexpr RegistryKey RegistryLocalMachine = RegistryRoot(INT32_MIN + 2);  // HKEY_LOCAL_MACHINE

// The Windows error codes these primitives give (values of winerror.h).
namespace RegistryError {
inline constexpr long Success = 0;             // ERROR_SUCCESS
inline constexpr long FileNotFound = 2;        // ERROR_FILE_NOT_FOUND: no such key or value
inline constexpr long AccessDenied = 5;        // ERROR_ACCESS_DENIED: e.g. deleting a key with sub-keys
inline constexpr long InvalidHandle = 6;       // ERROR_INVALID_HANDLE: a closed or made-up key
inline constexpr long NotEnoughMemory = 8;     // ERROR_NOT_ENOUGH_MEMORY
inline constexpr long InvalidParameter = 87;   // ERROR_INVALID_PARAMETER: e.g. a name that is not CP932
inline constexpr long BadPathname = 161;       // ERROR_BAD_PATHNAME: a key path starting with a backslash
inline constexpr long MoreData = 234;          // ERROR_MORE_DATA: the caller's buffer is too small
inline constexpr long NoMoreItems = 259;       // ERROR_NO_MORE_ITEMS: enumeration ended
inline constexpr long IoFailed = 1016;         // ERROR_REGISTRY_IO_FAILED: the store cannot be read or written
inline constexpr long KeyDeleted = 1018;       // ERROR_KEY_DELETED: the open key was deleted
inline constexpr long NoAccess = 998;          // ERROR_NOACCESS: null data with a non-zero size
}  // namespace RegistryError

// Value types (REG_*).
namespace RegistryType {
inline constexpr std::uint32_t None = 0;          // REG_NONE
inline constexpr std::uint32_t String = 1;        // REG_SZ
inline constexpr std::uint32_t ExpandString = 2;  // REG_EXPAND_SZ
inline constexpr std::uint32_t Binary = 3;        // REG_BINARY
inline constexpr std::uint32_t Dword = 4;         // REG_DWORD
inline constexpr std::uint32_t MultiString = 7;   // REG_MULTI_SZ
}  // namespace RegistryType

// Opens parent\subKey with full access, creating every missing key of the path
// (RegCreateKeyEx, KEY_ALL_ACCESS, non-volatile). An empty or null subKey opens
// parent itself again. The key must be closed with RegistryKeyClose.
long RegistryKeyCreate(RegistryKey parent, const char* subKey, RegistryKey* result);
// Opens an existing key (RegOpenKeyEx); ERROR_FILE_NOT_FOUND when it is missing.
long RegistryKeyOpen(RegistryKey parent, const char* subKey, RegistryKey* result);
// Closes an opened key (RegCloseKey). Closing a predefined root succeeds and does nothing.
long RegistryKeyClose(RegistryKey key);
// Deletes parent\subKey (RegDeleteKey) with its values. ERROR_ACCESS_DENIED when
// it has sub-keys, ERROR_FILE_NOT_FOUND when it is missing.
long RegistryKeyDelete(RegistryKey parent, const char* subKey);
// The name of sub-key number index (RegEnumKeyEx). Sub-keys, and values in
// RegistryValueEnum, come in the order of their names ignoring case, as Wine
// keeps them; walking the indexes upward costs the same per step however many
// entries the key has. *nameSize is the size of name
// in bytes including room for the terminating zero; on success it becomes the
// name's length without it. ERROR_MORE_DATA when name is too small (*nameSize is
// left as it was), ERROR_NO_MORE_ITEMS after the last sub-key.
long RegistryKeyEnum(RegistryKey key, std::uint32_t index, char* name, std::uint32_t* nameSize);

// Sets a value (RegSetValueEx): type and size bytes of data. As Windows NT does,
// string data (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) that does not end in a zero
// is stored with one added. An empty or null name is the key's default value.
long RegistryValueSet(RegistryKey key, const char* name, std::uint32_t type, const void* data,
                      std::uint32_t size);
// Reads a value (RegQueryValueEx). type may be null. data null: *size becomes the
// data's size. Otherwise *size is the buffer's size in bytes and becomes the
// data's size; ERROR_MORE_DATA when the buffer is too small, ERROR_FILE_NOT_FOUND
// when the value is missing.
long RegistryValueQuery(RegistryKey key, const char* name, std::uint32_t* type, void* data,
                        std::uint32_t* size);
// Deletes a value (RegDeleteValue); ERROR_FILE_NOT_FOUND when it is missing.
long RegistryValueDelete(RegistryKey key, const char* name);
// Value number index (RegEnumValue): name and nameSize as RegistryKeyEnum, type,
// data and dataSize as RegistryValueQuery (each may be null when not wanted).
// ERROR_MORE_DATA when name or data does not fit, ERROR_NO_MORE_ITEMS at the end.
long RegistryValueEnum(RegistryKey key, std::uint32_t index, char* name, std::uint32_t* nameSize,
                       std::uint32_t* type, void* data, std::uint32_t* dataSize);

}  // namespace platform
