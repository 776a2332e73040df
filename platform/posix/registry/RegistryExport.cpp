/*
 * Writes the stored registry out as REGEDIT4 text, and connects to, closes and locates the store.
 * RegistryExport locks the database mutex, calls Use(), resolves the UTF-8 path to a key id and
 * walks down from there. ExportKey appends a key's heading and values to one shared string, then
 * recurses into the sub-keys. The helpers run under that one lock and must not take it again,
 * since a std::mutex cannot be locked twice by the same thread. The first database error ends the
 * export.
 */
#include <cstdio>

#include "platform/Registry.h"
#include "platform/posix/base/Encoding.h"
#include "platform/posix/registry/RegistryDatabase.h"
#include "platform/posix/registry/RegistryNames.h"
#include "platform/posix/registry/RegistryStore.h"

namespace platform::posix {
namespace {

// Where regedit breaks long hex lines.
constexpr size_t HexLineWidth = 77;

// Takes UTF-8, where no byte of a longer character can look like a backslash or quote; raw CP932
// would break here, as its second bytes include 0x5C. Example: C:\a becomes "C:\\a".
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// A string value's text in UTF-8, when it is one: CP932 without zeros except a
// final terminator.
bool StringText(const std::string& data, std::string& utf8)
{
    // Only one terminator is dropped, so data ending in two zeros still contains one and is
    // refused, which sends the value to the hex form with all its bytes kept.
    std::string text = data;
    if (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text.find('\0') == std::string::npos && Cp932ToUtf8(text, utf8);
}

void AppendHex(std::string& line, const char* prefix, const std::string& data, std::string& out)
{
    line += prefix;
    for (size_t i = 0; i < data.size(); ++i) {
        char byte[4];
        // Without the unsigned cast a byte such as 0xff could be sign-extended and no longer print
        // as two digits.
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(data[i]));
        bool last = i + 1 == data.size();
        // A byte takes three characters with its comma, the last one two. A continuation line
        // therefore holds 25 bytes: 2 spaces + 25 * 3 = 77. The closing backslash is not counted
        // in the width.
        if (line.size() + (last ? 2 : 3) > HexLineWidth) {
            out += line + "\\\n";
            line = "  ";
        }
        line += byte;
        if (!last)
            line += ',';
    }
    out += line + '\n';
}

void AppendValue(const StoredValue& value, std::string& out)
{
    std::string line = value.name.empty() ? "@=" : Quoted(value.name) + "=";
    std::string text;
    // The readable forms are used only when they lose nothing: a string that is not clean text, or
    // a dword that is not four bytes long, falls through to the last branch, which writes the type
    // number and the raw bytes.
    if (value.type == RegistryType::String && StringText(value.data, text)) {
        out += line + Quoted(text) + '\n';
    } else if (value.type == RegistryType::Dword && value.data.size() == 4) {
        unsigned dword = 0;
        // Stored dwords are little-endian, so the bytes are taken from the last to the first: 78
        // 56 34 12 gives dword:12345678 on any host.
        for (int i = 3; i >= 0; --i)
            dword = (dword << 8) | static_cast<unsigned char>(value.data[i]);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08x", dword);
        out += line + "dword:" + digits + '\n';
    } else if (value.type == RegistryType::Binary) {
        AppendHex(line, "hex:", value.data, out);
    } else {
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
        AppendHex(line, prefix, value.data, out);
    }
}

// Writes the key before its sub-keys, so parents precede children in the text. NoMoreItems is the
// normal end of both loops; any other error is handed up through the recursion, leaving out partly
// filled.
long ExportKey(RegistryDatabase& db, KeyId key, const std::string& path, std::string& out)
{
    out += "[" + path + "]\n";
    EnumCursor cursor;
    StoredValue value;
    long error;
    for (std::uint32_t i = 0; (error = db.ValueAt(key, i, cursor, value)) == RegistryError::Success; ++i)
        AppendValue(value, out);
    if (error != RegistryError::NoMoreItems)
        return error;
    out += '\n';
    // The cursor still marks a place among the values; sub-keys are a different enumeration and
    // must start from a fresh one.
    cursor = EnumCursor{};
    std::string name;
    for (std::uint32_t i = 0; (error = db.SubKeyAt(key, i, cursor, name)) == RegistryError::Success; ++i) {
        KeyId child;
        error = db.FindPath(key, {name}, child);
        if (error == RegistryError::Success)
            error = ExportKey(db, child, path + "\\" + name, out);
        if (error != RegistryError::Success)
            return error;
    }
    return error == RegistryError::NoMoreItems ? RegistryError::Success : error;
}

// The root's key id and the names below it, from a UTF-8 path.
bool ParseExportPath(const std::string& keyPath, KeyId& root, std::vector<std::string>& names)
{
    names.clear();
    size_t start = 0;
    while (start <= keyPath.size()) {
        size_t end = keyPath.find('\\', start);
        if (end == std::string::npos)
            end = keyPath.size();
        if (end > start)
            names.push_back(keyPath.substr(start, end - start));
        start = end + 1;
    }
    if (names.empty())
        return false;
    std::string first = FoldRegistryName(names.front());
    names.erase(names.begin());
    if (first == "hkey_local_machine" || first == "hklm") {
        root = LocalMachineKeyId;
    } else if (first == "hkey_current_user" || first == "hkcu") {
        root = CurrentUserKeyId;
    } else if (first == "hkey_classes_root" || first == "hkcr") {
        // The classes root has no key of its own here: HKCR\.txt is looked up as
        // Software\Classes\.txt under the local machine root.
        root = LocalMachineKeyId;
        names.insert(names.begin(), {"Software", "Classes"});
    } else {
        return false;
    }
    return true;
}

std::string JoinPath(const std::vector<std::string>& names)
{
    std::string path;
    for (const std::string& name : names)
        path += (path.empty() ? "" : "\\") + name;
    return path;
}

}  // namespace

std::string RegistryStorePath()
{
    return RegistryDatabase::Instance().FilePath();
}

bool RegistryStoreOpen()
{
    // Use() creates and seeds a missing database, so asking whether the store opens can also bring
    // it into being.
    RegistryDatabase& db = RegistryDatabase::Instance();
    std::lock_guard<std::mutex> hold(db.Mutex());
    return db.Use() == RegistryError::Success;
}

void RegistryStoreClose()
{
    RegistryDatabase& db = RegistryDatabase::Instance();
    std::lock_guard<std::mutex> hold(db.Mutex());
    db.Close();
}

bool RegistryExport(const std::string& keyPath, std::string& text)
{
    // Text is filled only at the very end, so a failed export leaves it empty rather than cut
    // short.
    text.clear();
    RegistryDatabase& db = RegistryDatabase::Instance();
    std::lock_guard<std::mutex> hold(db.Mutex());
    if (db.Use() != RegistryError::Success)
        return false;
    std::string out = "REGEDIT4\n\n";
    std::vector<KeyId> keys;
    if (keyPath.empty()) {
        keys = {LocalMachineKeyId, CurrentUserKeyId};
    } else {
        KeyId root, key;
        std::vector<std::string> names;
        // A path naming just a root leaves names empty, for which FindPath gives the root itself.
        // A path of backslashes alone is refused, unlike an empty one, which exports both roots.
        if (!ParseExportPath(keyPath, root, names) || db.FindPath(root, names, key) != RegistryError::Success)
            return false;
        keys = {key};
    }
    for (KeyId key : keys) {
        std::vector<std::string> names;
        // Headings are built from the stored names, not from keyPath, so a path given as
        // hklm\software still appears with the full root name and the stored letter case.
        if (db.KeyPathNames(key, names) != RegistryError::Success ||
            ExportKey(db, key, JoinPath(names), out) != RegistryError::Success)
            return false;
    }
    text = std::move(out);
    return true;
}

}  // namespace platform::posix
