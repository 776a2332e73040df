/*
 * Keeps at most one registry key per object and turns the platform's error codes into plain
 * results: true or false, a default number or an empty text. The opening methods first let go of
 * the key held, then hand the outcome to Hold, which records the new key with its root and path. A
 * null parent key marks an attached root, which CloseKey forgets without closing. Values and
 * sub-keys are reached through the open key, so a key has to be opened or attached first.
 */
#include "foundation/FWinRegistry.h"

#include <cstring>

using platform::RegistryKey;

namespace {

constexpr std::uint32_t EnumNameSize = 2048;
const char sharedEmptyText[1] = "";

}  // namespace

FWinRegistry::FWinRegistry() : subKeyPath("")
{
}

FWinRegistry::~FWinRegistry()
{
    CloseKey();
}

bool FWinRegistry::OpenKey(RegistryKey root, const char* subKey)
{
    CloseKey();
    RegistryKey opened{};
    const bool succeeded = platform::RegistryKeyCreate(root, subKey, &opened) == platform::RegistryError::Success;
    return Hold(root, subKey, succeeded, opened);
}

bool FWinRegistry::OpenExistingKey(RegistryKey root, const char* subKey)
{
    CloseKey();
    RegistryKey opened{};
    const bool succeeded = platform::RegistryKeyOpen(root, subKey, &opened) == platform::RegistryError::Success;
    return Hold(root, subKey, succeeded, opened);
}

bool FWinRegistry::KeyMissing(RegistryKey root, const char* subKey)
{
    RegistryKey opened{};
    const long error = platform::RegistryKeyOpen(root, subKey, &opened);
    // The key was opened just for this look, so it is closed at once. Another error, such as
    // refused access, does not prove the key missing and gives false.
    if (error == platform::RegistryError::Success)
        platform::RegistryKeyClose(opened);
    return error == platform::RegistryError::FileNotFound;
}

// Keeps the key an open or create call gave, with where it was opened.
bool FWinRegistry::Hold(RegistryKey root, const char* subKey, bool succeeded, RegistryKey opened)
{
    if (!succeeded) {
        openKey = RegistryKey{};
        return false;
    }
    openKey = opened;
    parentKey = root;
    subKeyPath.Assign(subKey);
    return true;
}

bool FWinRegistry::OpenSubKey(FWinRegistry& other, const char* subKey)
{
    // OpenKey closes this object's key before it uses the root passed in, so other must be a
    // different object when it owns its key.
    return OpenKey(other.openKey, subKey);
}

bool FWinRegistry::AttachRoot(RegistryKey root)
{
    CloseKey();
    openKey = root;
    parentKey = RegistryKey{};
    subKeyPath.Assign("");
    return true;
}

bool FWinRegistry::CloseKey()
{
    if (parentKey != RegistryKey{} && openKey != RegistryKey{}) {
        if (platform::RegistryKeyClose(openKey) != platform::RegistryError::Success)
            return false;
    }
    openKey = RegistryKey{};
    subKeyPath.Assign("");
    return true;
}

// Works depth first, because the system refuses to delete a key that still has sub-keys: for A
// with sub-keys B and C it deletes A\B, then A\C, then A. The first failure stops the walk and
// leaves the rest in place.
bool FWinRegistry::DeleteKeyTree(const char* subKey, bool recursive)
{
    FWinRegistry child;
    FListTemp<FString> names;
    if (recursive) {
        // Opened without being made: a missing tree is deleted already, and
        // making it would make the keys above it too, of which only it would go.
        if (!child.OpenExistingKey(openKey, subKey))
            return KeyMissing(openKey, subKey);
        // The names are collected before the first deletion: deleting during the enumeration would
        // shift the indexes and skip keys.
        child.EnumSubKeys(names);
        for (int i = 0; i < names.Count(); ++i) {
            if (!child.DeleteKeyTree(names.GetAt(i)->Text(), true))
                return false;
        }
        // Closed first, so that this object has no handle open on the key about to be deleted.
        child.CloseKey();
    }
    return platform::RegistryKeyDelete(openKey, subKey) == platform::RegistryError::Success;
}

bool FWinRegistry::EnumSubKeys(FListTemp<FString>& list)
{
    list.Clear();
    char name[EnumNameSize];
    for (std::uint32_t index = 0;; ++index) {
        // Set again for each name, because the call replaces the buffer's size with the length of
        // the name it found.
        std::uint32_t size = EnumNameSize;
        if (platform::RegistryKeyEnum(openKey, index, name, &size) != platform::RegistryError::Success)
            break;
        if (std::strcmp(name, "*") != 0)
            list.Add(new FString(name));
    }
    return true;
}

bool FWinRegistry::DeleteValue(const char* name)
{
    return platform::RegistryValueDelete(openKey, name) == platform::RegistryError::Success;
}

bool FWinRegistry::WriteInt(const char* name, int value)
{
    if (openKey == RegistryKey{})
        return false;
    return platform::RegistryValueSet(openKey, name, platform::RegistryType::Dword, &value,
                                      sizeof value) == platform::RegistryError::Success;
}

int FWinRegistry::ReadInt(const char* name, int defaultValue)
{
    if (openKey == RegistryKey{})
        return defaultValue;
    // Starts at 0, so a stored value shorter than 4 bytes leaves the remaining bytes 0. A longer
    // one makes the query fail and gives the default.
    int value = 0;
    std::uint32_t size = sizeof value;
    if (platform::RegistryValueQuery(openKey, name, nullptr, &value, &size) != platform::RegistryError::Success)
        return defaultValue;
    return value;
}

bool FWinRegistry::WriteString(const char* name, const char* text)
{
    if (openKey == RegistryKey{})
        return false;
    if (text == nullptr)
        text = "";
    return platform::RegistryValueSet(openKey, name, platform::RegistryType::String, text,
                                      static_cast<std::uint32_t>(std::strlen(text))) ==
           platform::RegistryError::Success;
}

const char* FWinRegistry::ReadString(const char* name)
{
    if (openKey == RegistryKey{})
        return sharedEmptyText;
    std::uint32_t size = ReadBufferSize;
    // The query also fails for a value of more than ReadBufferSize bytes. The buffer is then
    // emptied, so no text of an earlier read shows through.
    if (platform::RegistryValueQuery(openKey, name, nullptr, readBuffer, &size) != platform::RegistryError::Success) {
        readBuffer[0] = '\0';
        return readBuffer;
    }
    // Strings are stored without their terminating zero, so one is added here.
    // A full buffer without a zero in it is a text too long for the buffer: it
    // reads as empty rather than cut short.
    if (size < ReadBufferSize)
        readBuffer[size] = '\0';
    else if (std::memchr(readBuffer, '\0', ReadBufferSize) == nullptr)
        readBuffer[0] = '\0';
    return readBuffer;
}
