/*
 * Looks up registry keys and values for checks, opening the key anew for each call and closing it
 * through OpenKey when the call ends. RegistryText and RegistryDword fetch raw data and type from
 * RegistryBytes, then check the type before decoding. They set their result only on success.
 */
#include "tests/support/RegistryReads.h"

namespace {

// The key opened for reading, closed at the end of the scope.
class OpenKey {
public:
    OpenKey(platform::RegistryKey root, const std::string& path)
        : opened(platform::RegistryKeyOpen(root, path.c_str(), &key) == platform::RegistryError::Success)
    {
    }
    ~OpenKey()
    {
        if (opened)
            platform::RegistryKeyClose(key);
    }
    // A copy would close the same key a second time.
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    // Must stay declared before opened: members are initialised in this order, and the initialiser
    // of opened writes the handle into key.
    platform::RegistryKey key{};
    bool opened;
};

}  // namespace

bool RegistryKeyPresent(platform::RegistryKey root, const std::string& key)
{
    // The temporary lives until the end of the return expression, so opened is read before the key
    // is closed.
    return OpenKey(root, key).opened;
}

bool RegistryValuePresent(platform::RegistryKey root, const std::string& key, const std::string& name)
{
    OpenKey open(root, key);
    std::uint32_t size = 0;
    return open.opened && platform::RegistryValueQuery(open.key, name.c_str(), nullptr, nullptr, &size) ==
                              platform::RegistryError::Success;
}

bool RegistryBytes(platform::RegistryKey root, const std::string& key, const std::string& name, std::string& bytes,
                   std::uint32_t* type)
{
    OpenKey open(root, key);
    if (!open.opened)
        return false;
    std::uint32_t size = 0;
    // The first query passes no buffer and only learns the size; the second fills a buffer of that
    // size.
    if (platform::RegistryValueQuery(open.key, name.c_str(), type, nullptr, &size) != platform::RegistryError::Success)
        return false;
    bytes.assign(size, '\0');
    if (platform::RegistryValueQuery(open.key, name.c_str(), type, bytes.data(), &size) !=
        platform::RegistryError::Success)
        return false;
    // Keeps just the length that the second query reported.
    bytes.resize(size);
    return true;
}

bool RegistryText(platform::RegistryKey root, const std::string& key, const std::string& name, std::string& text)
{
    std::uint32_t type = 0;
    std::string bytes;
    if (!RegistryBytes(root, key, name, bytes, &type) || type != platform::RegistryType::String)
        return false;
    // Only zeros at the end are dropped; one inside the text stays.
    while (!bytes.empty() && bytes.back() == '\0')
        bytes.pop_back();
    text = bytes;
    return true;
}

bool RegistryDword(platform::RegistryKey root, const std::string& key, const std::string& name,
                   std::uint32_t& value)
{
    std::uint32_t type = 0;
    std::string bytes;
    if (!RegistryBytes(root, key, name, bytes, &type) || type != platform::RegistryType::Dword || bytes.size() != 4)
        return false;
    value = 0;
    // The data is stored low byte first, so it is read from the end: 78 56 34 12 gives 0x12345678.
    // The cast keeps bytes above 0x7F from being sign-extended.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return true;
}
