// The INI store: load any text, apply edits, save, load again.
// Input: the file's text, optionally followed by "\0EDITS\0" and edits, each
// "section\x01key\x01value" and ended by '\x02'.
// Checks: nothing crashes; saving always succeeds; a saved store, loaded and
// saved again, is a fixed point from the second round on; and when the first
// saved text reads back as it was written, every edit reads back as written.
// Both exclude texts with a line "[key=value]" (see HasHeaderLikeEntry); the
// fixed point also texts with a CR or LF inside a line.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/FIniFile.h"
#include "fuzz/MemoryFiles.h"

namespace {

const char kPath[] = "C:\\fuzz\\store.ini";
const char kMarker[] = "\0EDITS\0";
constexpr size_t kMarkerSize = sizeof kMarker - 1;

struct Edit {
    std::string section, key, value;
};

std::vector<Edit> ParseEdits(const char* data, size_t size)
{
    std::vector<Edit> edits;
    std::string fields[3];
    int field = 0;
    for (size_t i = 0; i < size && edits.size() < 16; ++i) {
        const char c = data[i];
        if (c == '\x01' && field < 2) {
            ++field;
        } else if (c == '\x02') {
            edits.push_back({fields[0], fields[1], fields[2]});
            fields[0].clear(), fields[1].clear(), fields[2].clear();
            field = 0;
        } else {
            fields[field] += c;
        }
    }
    return edits;
}

bool HasLineBreak(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

// An entry the file format can hold as itself: its line is read back as the
// same key and value.
bool Representable(const Edit& edit)
{
    const std::string& key = edit.key;
    return !HasLineBreak(edit.section) && !HasLineBreak(key) && !HasLineBreak(edit.value) && !key.empty() &&
           key.find('=') == std::string::npos && key[0] != ' ' && key[0] != ';' && key[0] != '[' &&
           key.back() != ' ';
}

std::string Upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// A line "[key=value]" may have been written for an entry whose key begins
// with '[' and whose value ends with ']', and is read back as a header: the
// format cannot tell them apart, so such a text makes no promise for edits.
bool HasHeaderLikeEntry(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']' && line.find('=') != std::string::npos)
            return true;
        start = end + 2;
    }
    return false;
}

// A CR or LF that does not end a line: a value holding one cannot be written
// as one line (a trailing CR, for one, is read back as part of the line end).
bool HasStrayLineBreak(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return true;
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return true;
    }
    return false;
}

std::string SaveOf(FIniFile& store)
{
    if (!store.Save())
        std::abort();  // memory files cannot fail
    std::string bytes;
    memory_files::Get(kPath, bytes);  // no file: a store without entries
    return bytes;
}

// Loads text, saves it and returns what was written.
std::string RoundOf(const std::string& text)
{
    memory_files::Put(kPath, text);
    FIniFile store(kPath);
    return SaveOf(store);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* marker = memmem(bytes, size, kMarker, kMarkerSize);
    const size_t textSize = marker == nullptr ? size : static_cast<size_t>(static_cast<const char*>(marker) - bytes);
    const std::string text(bytes, textSize);
    const std::vector<Edit> edits = marker == nullptr ? std::vector<Edit>()
                                                      : ParseEdits(bytes + textSize + kMarkerSize,
                                                                   size - textSize - kMarkerSize);

    memory_files::Clear();
    memory_files::Put(kPath, text);
    std::string first;
    // section -> folded key -> value last written, for the edits the format holds
    std::map<std::string, std::map<std::string, std::string>> expected;
    {
        FIniFile store(kPath);
        for (const Edit& edit : edits) {
            store.SelectSection(edit.section.c_str());
            store.WriteString(edit.key.c_str(), edit.value.c_str());
            if (std::strcmp(store.ReadString(edit.key.c_str(), "\x01missing"), edit.value.c_str()) != 0)
                std::abort();  // what was written is read at once
            if (Representable(edit))
                expected[edit.section][Upper(edit.key)] = edit.value;
            else
                expected.clear(), expected[std::string("\x01")];  // no promise once a line cannot be held
        }
        first = SaveOf(store);
    }

    const std::string second = RoundOf(first);
    // When second equals first, a third round is second again by itself.
    if (second != first && !HasHeaderLikeEntry(second) && !HasStrayLineBreak(second) && RoundOf(second) != second)
        std::abort();  // a saved store read and saved again must not change any more

    if (!expected.empty() && second == first && expected.count(std::string("\x01")) == 0 &&
        !HasHeaderLikeEntry(first)) {
        memory_files::Put(kPath, first);
        FIniFile reread(kPath);
        for (const auto& section : expected) {
            reread.SelectSection(section.first.c_str());
            for (const auto& entry : section.second) {
                if (std::strcmp(reread.ReadString(entry.first.c_str(), "\x01missing"), entry.second.c_str()) != 0)
                    std::abort();  // an edit was lost or changed by the round trip
            }
        }
    }
    return 0;
}
