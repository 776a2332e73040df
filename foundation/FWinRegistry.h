#pragma once

#include "foundation/FListTemp.h"
#include "foundation/FObject.h"
#include "foundation/FString.h"
#include "platform/Registry.h"

// One open registry key. Keys are opened with full access, creating what is
// missing; values are 32-bit integers and strings; no operation reports why it
// failed. The roots are platform::RegistryLocalMachine, RegistryCurrentUser and
// RegistryClassesRoot.
class FWinRegistry : public FObject {
public:
    static constexpr int ReadBufferSize = 1000;

    FWinRegistry();
    ~FWinRegistry() override;  // CloseKey()

    // Opens root\subKey, creating every missing key of the path. The key held
    // before is closed first. On failure the object holds no key.
    bool OpenKey(platform::RegistryKey root, const char* subKey);
    // Opens root\subKey only when it exists, creating nothing: for looking at a
    // machine without changing it.
    bool OpenExistingKey(platform::RegistryKey root, const char* subKey);
    // Whether there is no key at that path (as opening it says), made nowhere.
    static bool KeyMissing(platform::RegistryKey root, const char* subKey);
    // OpenKey below the other object's open key; the other keeps its key.
    bool OpenSubKey(FWinRegistry& other, const char* subKey);
    // Holds a predefined root without owning it (never closed). Always true.
    bool AttachRoot(platform::RegistryKey root);
    // Closes an owned key; an attached root is only forgotten. False (object
    // unchanged) when the system refuses to close the key.
    bool CloseKey();

    // Deletes the sub-key below the open key. With recursive set its sub-keys go
    // first, except one named "*"; the sub-key is opened (so created when missing)
    // to list them.
    bool DeleteKeyTree(const char* subKey, bool recursive);
    // Fills list with the names of the open key's sub-keys, skipping one named
    // "*". Always true.
    bool EnumSubKeys(FListTemp<FString>& list);

    bool DeleteValue(const char* name);
    // REG_DWORD, 4 bytes.
    bool WriteInt(const char* name, int value);
    // The value's first 4 bytes whatever its type; defaultValue when it is
    // missing, longer than 4 bytes, or there is no open key.
    int ReadInt(const char* name, int defaultValue);
    // REG_SZ of the text's bytes without the terminating zero. An empty name is
    // the key's default value.
    bool WriteString(const char* name, const char* text);
    // The value's bytes whatever its type, read into the object's buffer and
    // valid until the next ReadString. Empty when the value is missing or does
    // not fit the buffer with a terminating zero: ReadBufferSize bytes without a
    // zero among them count as too long, never as a text cut short. With no open
    // key the result is a shared empty text, not the buffer.
    const char* ReadString(const char* name);

private:
    bool Hold(platform::RegistryKey root, const char* subKey, bool succeeded, platform::RegistryKey opened);

    platform::RegistryKey openKey{};
    FString subKeyPath;
    platform::RegistryKey parentKey{};
    char readBuffer[ReadBufferSize];
};
