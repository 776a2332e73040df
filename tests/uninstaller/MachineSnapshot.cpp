/*
 * Walks drive C: and three registry subtrees and flattens what it finds into one sorted map from a
 * prefixed path to a text form of the content. Folders and keys hold an empty string, so they can
 * only appear or vanish, while files and values hold text that also shows a change. Take runs the
 * walks one after another into the same map. Differences then merges two such maps in one pass,
 * relying on their common key order. What cannot be opened or listed is passed over and has no
 * entries below it.
 */
#include "tests/uninstaller/MachineSnapshot.h"

#include <cstdint>
#include <cstdio>

#include "platform/Folders.h"
#include "platform/Registry.h"

namespace {

constexpr std::uint32_t kReparsePoint = 0x400;  // FILE_ATTRIBUTE_REPARSE_POINT

void AddFolder(const std::string& folder, MachineSnapshot& snapshot)
{
    platform::FindEntry entry;
    platform::FindHandle* search = platform::FolderFindFirst((folder + "\\*").c_str(), entry);
    if (search == nullptr)
        return;
    do {
        // These two names lead back to this folder and its parent; following them would make the
        // recursion endless.
        if (entry.name == "." || entry.name == "..")
            continue;
        std::string path = folder + "\\" + entry.name;
        if (entry.attributes & platform::AttrDirectory) {
            snapshot.entries["folder " + path] = "";
            // A link's target may lie above the link itself, so entering it could loop or list the
            // same files twice.
            if (!(entry.attributes & kReparsePoint))
                AddFolder(path, snapshot);
        } else {
            char held[96];
            std::snprintf(held, sizeof held, "%u bytes, %04d-%02d-%02d %02d:%02d:%02d", entry.sizeLow, entry.year,
                          entry.month, entry.day, entry.hour, entry.minute, entry.second);
            snapshot.entries["file " + path] = held;
        }
    } while (platform::FolderFindNext(search, entry));
    platform::FolderFindClose(search);
}

std::string FoldedName(std::string name)
{
    // Only ASCII letters change, so "Classes" and "classes" both become "CLASSES" and other bytes
    // pass through.
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Unsigned, because a negative char would index outside the digits; byte 0xAF gives "af".
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// depth: how many levels of sub-keys to descend into; -1 for all.
void AddKey(platform::RegistryKey key, const std::string& path, int depth, MachineSnapshot& snapshot)
{
    snapshot.entries["key " + path] = "";
    std::vector<char> name(16384);
    for (std::uint32_t i = 0;; ++i) {
        // The call replaces nameSize with the length of the name found, so the full buffer size is
        // set again each round.
        std::uint32_t nameSize = static_cast<std::uint32_t>(name.size());
        std::uint32_t type = 0, dataSize = 0;
        if (platform::RegistryValueEnum(key, i, name.data(), &nameSize, &type, nullptr, &dataSize) !=
            platform::RegistryError::Success)
            break;
        std::string valueName(name.data(), nameSize);
        // If the query below fails, the data stays as dataSize zero bytes, so type and length
        // still count in the comparison.
        std::string data(dataSize, '\0');
        std::uint32_t size = dataSize;
        if (platform::RegistryValueQuery(key, valueName.c_str(), &type, data.data(), &size) ==
            platform::RegistryError::Success)
            data.resize(size);
        // Type 4 with the bytes 01 00 00 00 is kept as "4:01000000".
        snapshot.entries["value " + path + "\\" + valueName] = std::to_string(type) + ":" + Hex(data);
    }
    std::vector<std::string> subKeys;
    for (std::uint32_t i = 0;; ++i) {
        std::uint32_t nameSize = static_cast<std::uint32_t>(name.size());
        if (platform::RegistryKeyEnum(key, i, name.data(), &nameSize) != platform::RegistryError::Success)
            break;
        subKeys.emplace_back(name.data(), nameSize);
    }
    for (const std::string& subKey : subKeys) {
        std::string subPath = path + "\\" + subKey;
        // At depth 0 a sub-key is listed by name only; its values are not read.
        if (depth == 0) {
            snapshot.entries["key " + subPath] = "";
            continue;
        }
        platform::RegistryKey open{};
        if (platform::RegistryKeyOpen(key, subKey.c_str(), &open) != platform::RegistryError::Success)
            continue;
        // The file classes are many (Wine has tens of thousands of keys
        // there): a package adds and removes whole classes and extensions,
        // so their own keys and values suffice.
        int below = depth > 0 ? depth - 1 : FoldedName(subKey) == "CLASSES" ? 1 : -1;
        // Below Classes, reached with depth -1, an extension key is entered with depth 0: its
        // values are read and its sub-keys just named.
        AddKey(open, subPath, below, snapshot);
        platform::RegistryKeyClose(open);
    }
}

void AddRegistry(platform::RegistryKey root, const char* rootName, const char* subKey, MachineSnapshot& snapshot)
{
    platform::RegistryKey open{};
    if (platform::RegistryKeyOpen(root, subKey, &open) != platform::RegistryError::Success)
        return;
    AddKey(open, std::string(rootName) + "\\" + subKey, -1, snapshot);
    platform::RegistryKeyClose(open);
}

}  // namespace

MachineSnapshot MachineSnapshot::Take()
{
    MachineSnapshot snapshot;
    AddFolder("C:", snapshot);
    AddRegistry(platform::RegistryLocalMachine, "HKLM", "Software", snapshot);
    AddRegistry(platform::RegistryCurrentUser, "HKCU", "Software", snapshot);
    AddRegistry(platform::RegistryLocalMachine, "HKLM", "SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                snapshot);
    return snapshot;
}

std::vector<std::string> MachineSnapshot::Differences(const MachineSnapshot& before, const MachineSnapshot& after)
{
    std::vector<std::string> lines;
    auto b = before.entries.begin();
    auto a = after.entries.begin();
    while (b != before.entries.end() || a != after.entries.end()) {
        // The order of the tests keeps an end iterator from being dereferenced. With a and b
        // before, b and c after, this yields "- a", compares b, then yields "+ c".
        if (a == after.entries.end() || (b != before.entries.end() && b->first < a->first)) {
            lines.push_back("- " + b->first);
            ++b;
        } else if (b == before.entries.end() || a->first < b->first) {
            lines.push_back("+ " + a->first);
            ++a;
        } else {
            if (a->second != b->second)
                lines.push_back("~ " + a->first + " (" + b->second + " -> " + a->second + ")");
            ++a;
            ++b;
        }
    }
    return lines;
}
