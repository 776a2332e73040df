/*
 * Creates, opens, reads, writes, lists and deletes registry keys and values for a program whose
 * strings are CP932, while the registry is used through its UTF-16 calls. Names go through
 * WideName or ToWide on the way in and GiveName on the way out; string data goes through WideData
 * and ProgramData. Sizes exchanged with a caller therefore count CP932 bytes for string types, not
 * the bytes stored. An opened key belongs to the caller, who ends it with RegistryKeyClose.
 */
#include "platform/Registry.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/Encoding.h"

// The registry primitives on the wide-character API. Names and string data are
// converted between CP932 and UTF-16 here, as the ANSI API would with code page
// 932 as the system's code page: names must be valid CP932 (else
// ERROR_INVALID_PARAMETER), string data converts as best it can.
namespace platform {

namespace {

constexpr UINT CodePage = 932;
// Key names hold at most 256 characters; value names 16383.
constexpr DWORD KeyNameChars = 512;
constexpr DWORD ValueNameChars = 16384;

HKEY ToHkey(RegistryKey key)
{
    return reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(key));
}

// These types are converted between CP932 and UTF-16; data of other types passes through byte for
// byte.
bool IsStringType(std::uint32_t type)
{
    return type == RegistryType::String || type == RegistryType::ExpandString ||
           type == RegistryType::MultiString;
}

// A name for the API: null stays null (the default value / the key itself).
bool WideName(const char* name, std::wstring& wide, const wchar_t*& pointer)
{
    pointer = nullptr;
    if (name == nullptr)
        return true;
    if (!win32::ToWide(name, wide))
        return false;
    // The pointer refers into wide, so the caller's string must stay alive and unchanged for as
    // long as the pointer is used.
    pointer = wide.c_str();
    return true;
}

// Converts by count, not up to a zero, so zeros inside the data, as in a multi-string, are kept.
// The first call measures, the second fills. Flags of 0 let invalid bytes through as substitute
// characters instead of failing.
std::wstring WideData(const char* data, std::uint32_t size)
{
    std::wstring wide;
    if (size == 0)
        return wide;
    int length = MultiByteToWideChar(CodePage, 0, data, static_cast<int>(size), nullptr, 0);
    if (length > 0) {
        wide.resize(length);
        MultiByteToWideChar(CodePage, 0, data, static_cast<int>(size), wide.data(), length);
    }
    return wide;
}

std::string NarrowData(const std::vector<BYTE>& bytes)
{
    std::string narrow;
    // Whole UTF-16 units only: 7 stored bytes give 3 characters and the odd last byte is dropped.
    int length = static_cast<int>(bytes.size() / sizeof(wchar_t));
    if (length == 0)
        return narrow;
    std::wstring wide(length, L'\0');
    std::memcpy(wide.data(), bytes.data(), length * sizeof(wchar_t));
    // Without best fit, as for paths: no yen sign turns into a backslash.
    int size = WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr, 0, "?", nullptr);
    if (size > 0) {
        narrow.resize(size);
        WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, wide.data(), length, narrow.data(), size, "?", nullptr);
    }
    return narrow;
}

// The value's data as the program sees it: string types in CP932.
std::string ProgramData(DWORD type, const std::vector<BYTE>& bytes)
{
    if (IsStringType(type))
        return NarrowData(bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Gives data to a caller as RegQueryValueEx does: the size always, the bytes
// when they fit.
long GiveData(const std::string& stored, void* data, std::uint32_t* size)
{
    if (size == nullptr)
        return RegistryError::Success;
    std::uint32_t needed = static_cast<std::uint32_t>(stored.size());
    // A null buffer only asks for the size and succeeds. With 10 bytes stored and room for 4,
    // nothing is copied, the size becomes 10 and the result is MoreData.
    bool fits = data == nullptr || needed <= *size;
    if (data != nullptr && fits)
        std::memcpy(data, stored.data(), needed);
    *size = needed;
    return fits ? RegistryError::Success : RegistryError::MoreData;
}

// nameSize comes in as the room including the terminating zero and goes out as the length without
// it: "abc" needs 4 and reports 3. When the room is short, nameSize keeps its old value, so the
// caller does not learn the size needed.
long GiveName(const wchar_t* wide, DWORD length, char* name, std::uint32_t* nameSize)
{
    std::string cp932;
    if (!win32::FromWide(wide, static_cast<int>(length), cp932))
        return RegistryError::InvalidParameter;  // a name the program cannot spell
    if (cp932.size() + 1 > *nameSize)
        return RegistryError::MoreData;
    std::memcpy(name, cp932.c_str(), cp932.size() + 1);
    *nameSize = static_cast<std::uint32_t>(cp932.size());
    return RegistryError::Success;
}

}  // namespace

// Opens the key when it already exists; the disposition that tells the two cases apart is not
// passed on. The result is cleared before the name is converted, so a failed call leaves an empty
// handle.
long RegistryKeyCreate(RegistryKey parent, const char* subKey, RegistryKey* result)
{
    if (result == nullptr)
        return RegistryError::InvalidParameter;
    *result = RegistryKey{};
    std::wstring wide;
    if (!win32::ToWide(subKey, wide))
        return RegistryError::InvalidParameter;
    HKEY key = nullptr;
    DWORD disposition = 0;
    LONG error = RegCreateKeyExW(ToHkey(parent), wide.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &key, &disposition);
    if (error == ERROR_SUCCESS)
        *result = static_cast<RegistryKey>(reinterpret_cast<std::uintptr_t>(key));
    return error;
}

// Unlike in RegistryKeyCreate, a missing key is an error here. Full access is asked for, so a key
// the user may only read does not open.
long RegistryKeyOpen(RegistryKey parent, const char* subKey, RegistryKey* result)
{
    if (result == nullptr)
        return RegistryError::InvalidParameter;
    *result = RegistryKey{};
    std::wstring wide;
    if (!win32::ToWide(subKey, wide))
        return RegistryError::InvalidParameter;
    HKEY key = nullptr;
    LONG error = RegOpenKeyExW(ToHkey(parent), wide.c_str(), 0, KEY_ALL_ACCESS, &key);
    if (error == ERROR_SUCCESS)
        *result = static_cast<RegistryKey>(reinterpret_cast<std::uintptr_t>(key));
    return error;
}

long RegistryKeyClose(RegistryKey key)
{
    return RegCloseKey(ToHkey(key));
}

// RegDeleteKeyW removes a key only when it has no subkeys, so a tree has to be deleted from its
// leaves upwards.
long RegistryKeyDelete(RegistryKey parent, const char* subKey)
{
    std::wstring wide;
    if (!win32::ToWide(subKey, wide))
        return RegistryError::InvalidParameter;
    return RegDeleteKeyW(ToHkey(parent), wide.c_str());
}

// Callers count index up from 0 until ERROR_NO_MORE_ITEMS comes back.
long RegistryKeyEnum(RegistryKey key, std::uint32_t index, char* name, std::uint32_t* nameSize)
{
    if (name == nullptr || nameSize == nullptr)
        return RegistryError::InvalidParameter;
    wchar_t wide[KeyNameChars];
    DWORD length = KeyNameChars;
    LONG error = RegEnumKeyExW(ToHkey(key), index, wide, &length, nullptr, nullptr, nullptr, nullptr);
    if (error != ERROR_SUCCESS)
        return error;
    return GiveName(wide, length, name, nameSize);
}

long RegistryValueSet(RegistryKey key, const char* name, std::uint32_t type, const void* data,
                      std::uint32_t size)
{
    if (data == nullptr && size != 0)
        return RegistryError::NoAccess;
    std::wstring wideName;
    const wchar_t* namePointer;
    if (!WideName(name, wideName, namePointer))
        return RegistryError::InvalidParameter;
    if (!IsStringType(type))
        return RegSetValueExW(ToHkey(key), namePointer, 0, type, static_cast<const BYTE*>(data), size);
    // Counted with its terminating zero, which is added when the data lacks one.
    std::wstring wide = WideData(static_cast<const char*>(data), size);
    // The three bytes "abc" become four UTF-16 units, 8 bytes stored. Empty data stays empty and
    // gets no zero.
    if (!wide.empty() && wide.back() != L'\0')
        wide += L'\0';
    return RegSetValueExW(ToHkey(key), namePointer, 0, type, reinterpret_cast<const BYTE*>(wide.data()),
                          static_cast<DWORD>(wide.size() * sizeof(wchar_t)));
}

long RegistryValueQuery(RegistryKey key, const char* name, std::uint32_t* type, void* data,
                        std::uint32_t* size)
{
    if (data != nullptr && size == nullptr)
        return RegistryError::InvalidParameter;
    std::wstring wideName;
    const wchar_t* namePointer;
    if (!WideName(name, wideName, namePointer))
        return RegistryError::FileNotFound;  // no stored value has such a name
    // The wide data, read again when it grows between the two calls.
    std::vector<BYTE> bytes;
    DWORD storedType = 0;
    LONG error;
    // The first pass has no buffer and only learns the size; the second reads. If the value grew
    // meanwhile, ERROR_MORE_DATA brings the new size and the loop goes round again. A value of no
    // bytes ends on the first pass, as there is nothing to make a buffer for.
    for (;;) {
        DWORD wideSize = static_cast<DWORD>(bytes.size());
        error = RegQueryValueExW(ToHkey(key), namePointer, nullptr, &storedType,
                                 bytes.empty() ? nullptr : bytes.data(), &wideSize);
        if (error == ERROR_SUCCESS && (!bytes.empty() || wideSize == 0)) {
            // The value may have shrunk since it was measured; the buffer is cut to what was
            // really read.
            bytes.resize(wideSize);
            break;
        }
        if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA)
            return error;
        bytes.resize(wideSize);
    }
    if (type != nullptr)
        *type = storedType;
    return GiveData(ProgramData(storedType, bytes), data, size);
}

long RegistryValueDelete(RegistryKey key, const char* name)
{
    std::wstring wideName;
    const wchar_t* namePointer;
    if (!WideName(name, wideName, namePointer))
        return RegistryError::FileNotFound;
    return RegDeleteValueW(ToHkey(key), namePointer);
}

long RegistryValueEnum(RegistryKey key, std::uint32_t index, char* name, std::uint32_t* nameSize,
                       std::uint32_t* type, void* data, std::uint32_t* dataSize)
{
    if (name == nullptr || nameSize == nullptr || (data != nullptr && dataSize == nullptr))
        return RegistryError::InvalidParameter;
    std::vector<wchar_t> wideName(ValueNameChars);
    std::vector<BYTE> bytes;
    DWORD storedType = 0;
    DWORD nameLength;
    LONG error;
    for (;;) {
        // RegEnumValueW replaces the capacity with the name's length, so it has to be set afresh
        // on each pass.
        nameLength = ValueNameChars;
        DWORD wideSize = static_cast<DWORD>(bytes.size());
        error = RegEnumValueW(ToHkey(key), index, wideName.data(), &nameLength, nullptr, &storedType,
                              bytes.empty() ? nullptr : bytes.data(), &wideSize);
        if (error == ERROR_SUCCESS && (!bytes.empty() || wideSize == 0)) {
            bytes.resize(wideSize);
            break;
        }
        if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA)
            return error;
        bytes.resize(wideSize);
    }
    std::string stored = ProgramData(storedType, bytes);
    if (type != nullptr)
        *type = storedType;
    // The data's size is checked before the name is written, so too small a data buffer leaves the
    // name and its size untouched.
    if (data != nullptr && stored.size() > *dataSize) {
        *dataSize = static_cast<std::uint32_t>(stored.size());
        return RegistryError::MoreData;
    }
    error = GiveName(wideName.data(), nameLength, name, nameSize);
    if (error != RegistryError::Success)
        return error;
    return GiveData(stored, data, dataSize);
}

}  // namespace platform
