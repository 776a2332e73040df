#include "foundation/FIniFile.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "foundation/FFile.h"
#include "platform/Folders.h"
#include "platform/Files.h"

namespace {

const char kLineEnd[] = "\r\n";

// Hash of the key as CompareNoCase sees it: ASCII letters upper-cased, every
// other byte (trail bytes of double-byte characters included) unchanged, so
// keys equal ignoring case hash alike. FNV-1a, then mixed so that the low bits
// used for the slot depend on every byte.
std::uint32_t HashKey(const char* key)
{
    std::uint32_t h = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key == nullptr ? "" : key); *p; ++p) {
        const unsigned char c = (*p >= 'a' && *p <= 'z') ? static_cast<unsigned char>(*p - 'a' + 'A') : *p;
        h = (h ^ c) * 16777619u;
    }
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

int LeadingBlanks(const FString& text)
{
    int n = 0;
    while (text.GetAt(n) == ' ')
        ++n;
    return n;
}

int TrailingBlanks(const FString& text)
{
    int n = 0;
    while (text.GetAt(text.Length() - 1 - n) == ' ')
        ++n;
    return n;
}

// Blanks are counted first and cut in one edit, so a line of a million blanks
// costs one copy, not a million.
void TrimLeadingBlanks(FString& text)
{
    const int n = LeadingBlanks(text);
    if (n > 0)
        text.KeepAfter(n - 1);
}

void TrimTrailingBlanks(FString& text)
{
    const int n = TrailingBlanks(text);
    if (n > 0)
        text.KeepBefore(text.Length() - n);
}

// Quoted also: a value holding a CR, which the line's end would lose, and one
// that would make "[key=value]" read back as a section header. None of the
// bytes looked for can be the second byte of a double-byte character, so a
// plain byte search finds what FString::Find would.
bool NeedsQuotes(const char* key, const char* value, std::size_t valueLength)
{
    return std::strcspn(value, " \";=\r") < valueLength ||
           (key[0] == '[' && valueLength > 0 && value[valueLength - 1] == ']');
}

// Whether text points into the block of s, so that assigning it to s would read
// from the block being replaced.
bool PointsInto(const char* text, const FString& s)
{
    std::less_equal<const char*> le;
    return text != nullptr && le(s.Text(), text) && le(text, s.Text() + s.Capacity());
}

}  // namespace

SINIVALUE* SINISECTION::FindValue(const char* key)
{
    IndexNewValues();
    if (slots.empty())
        return nullptr;
    const std::uint32_t hash = HashKey(key);
    const size_t mask = slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (slot.position < 0)
            return nullptr;
        if (slot.hash == hash) {
            SINIVALUE* value = values.GetAt(slot.position);
            if (value->key.CompareNoCase(key) == 0)
                return value;
        }
    }
}

void SINISECTION::IndexNewValues()
{
    if (values.Count() < indexedCount) {  // the list was cleared
        slots.clear();
        used = 0;
        indexedCount = 0;
    }
    for (; indexedCount < values.Count(); ++indexedCount) {
        const SINIVALUE* value = values.GetAt(indexedCount);
        if (value != nullptr)
            Insert(HashKey(value->key.Text()), indexedCount);
    }
}

// Adds the entry at position unless an earlier entry has the same key, which
// stays the one found.
void SINISECTION::Insert(std::uint32_t hash, int position)
{
    if (2 * (used + 1) > static_cast<int>(slots.size())) {
        const std::vector<Slot> old = std::move(slots);
        slots.assign(old.empty() ? 16 : 2 * old.size(), Slot{0, -1});
        const size_t mask = slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.position < 0)
                continue;
            size_t i = slot.hash & mask;
            while (slots[i].position >= 0)
                i = (i + 1) & mask;
            slots[i] = slot;
        }
    }
    const FString& key = values.GetAt(position)->key;
    const size_t mask = slots.size() - 1;
    size_t i = hash & mask;
    for (; slots[i].position >= 0; i = (i + 1) & mask) {
        if (slots[i].hash == hash && values.GetAt(slots[i].position)->key.CompareNoCase(key.Text()) == 0)
            return;
    }
    slots[i] = Slot{hash, position};
    ++used;
}

FIniFile::FIniFile(const char* path)
{
    Load(path);
}

FIniFile::FIniFile(const char* path, StartEmpty)
{
    Clear();
    this->path.Assign(path);
    lastLoad = LoadOutcome::Missing;
}

FIniFile::~FIniFile()
{
    // Only a changed store is written back: an untouched store leaves its file
    // exactly as it was, even one it could not read.
    if (changed)
        Close();
}

void FIniFile::Clear()
{
    sections.Clear();
    dropped.Clear();
    sectionIndex.clear();
    current = new SINISECTION;
    AddSection(current);
    changed = true;
}

bool FIniFile::Load(const char* newPath)
{
    Clear();
    path.Assign(newPath);
    changed = false;

    FFile file;
    if (!file.Open(path.Text(), "rb")) {
        // Something there that cannot be opened is not the same as no file.
        const bool there = platform::FileAttributesGet(path.Text()) != platform::AttrInvalid;
        lastLoad = there ? LoadOutcome::Unreadable : LoadOutcome::Missing;
        return !there;
    }

    SINISECTION* reading = current;
    FString line;
    for (int number = 1; file.ReadLine(line); ++number) {
        TrimLeadingBlanks(line);

        if (line.Length() == 0 || line.FirstChar() == ';') {
            SINIVALUE* comment = new SINIVALUE;
            comment->value.Assign(line.Text());
            comment->line = number;
            reading->values.Add(comment);
            continue;
        }

        if (line.FirstChar() == '[' && line.LastByte() == ']') {
            SINISECTION* section = new SINISECTION;
            section->name.Assign(line.Text() + 1);
            section->name.DeleteLast();
            section->line = number;
            AddSection(section);
            reading = section;
            continue;
        }

        const int equals = line.Find('=');
        if (equals <= 0) {  // neither header, entry nor comment: dropped
            SINIVALUE* lost = new SINIVALUE;
            lost->value.Assign(line.Text());
            lost->line = number;
            dropped.Add(lost);
            continue;
        }

        SINIVALUE* entry = new SINIVALUE;
        entry->line = number;
        entry->key.Assign(line.Text());
        entry->key.KeepBefore(equals);
        TrimTrailingBlanks(entry->key);

        FString& value = entry->value;
        value.Assign(line.Text() + equals + 1);
        TrimLeadingBlanks(value);
        if (value.FirstChar() == '"') {
            value.DeleteFirst();
            const int quote = value.FindLast('"');
            if (quote < 0)
                value.Assign("");
            else
                value.KeepBefore(quote);
        }
        reading->values.Add(entry);
    }
    if (file.OverLimit()) {
        sections.Clear();
        dropped.Clear();
        sectionIndex.clear();
        current = new SINISECTION;
        AddSection(current);
        lastLoad = LoadOutcome::TooLarge;
        return false;
    }
    lastLoad = LoadOutcome::Read;
    return true;
}

bool FIniFile::Save()
{
    std::string text;
    AppendSections(text);
    if (!SaveText(path.Text(), text))
        return false;
    changed = false;
    return true;
}

void FIniFile::AppendHeader(std::string& text, const char* name)
{
    text.append("[").append(name).append("]").append(kLineEnd);
}

void FIniFile::AppendEntry(std::string& text, const char* key, const char* value)
{
    const std::size_t valueLength = std::strlen(value);
    const bool quoted = NeedsQuotes(key, value, valueLength);
    text.append(key).append(quoted ? "=\"" : "=");
    text.append(value, valueLength).append(quoted ? "\"" : "").append(kLineEnd);
}

bool FIniFile::SaveText(const char* path, const std::string& text)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    const std::string temp = std::string(path) + SaveTempSuffix;
    FFile file;
    if (!file.Open(temp.c_str(), "wb"))
        return false;
    // No text leaves no file. The temporary file is still created and
    // deleted, so that a place that cannot be written fails here as it does
    // with text.
    if (text.empty()) {
        file.Close();
        RemoveFile(temp.c_str());
        return RemoveFile(path) || !FileExists(path);
    }
    // Written in pieces smaller than the stream's buffer, which the C library
    // copies into it and reports a failed flush of: a single write larger
    // than the buffer goes past it, where some streams lose a failure. The
    // flush reports a failed write of the stream's last buffer.
    const std::size_t piece = 1024;
    bool written = true;
    for (std::size_t at = 0; written && at < text.size(); at += piece) {
        const int size = static_cast<int>(std::min(piece, text.size() - at));
        written = file.Write(text.data() + at, size) == size;
    }
    written = written && file.Flush();
    written = file.Close() && written;
    if (!written || !platform::FileReplace(temp.c_str(), path)) {
        RemoveFile(temp.c_str());
        return false;
    }
    return true;
}

void FIniFile::AppendSections(std::string& text) const
{
    for (int i = 0; i < sections.Count(); ++i) {
        const SINISECTION* section = sections.GetAt(i);
        if (section->values.Count() == 0)
            continue;
        // Only the unnamed first section goes without a header.
        if (section->name.Length() > 0 || i > 0)
            AppendHeader(text, section->name.Text());
        for (int j = 0; j < section->values.Count(); ++j) {
            const SINIVALUE* entry = section->values.GetAt(j);
            if (entry->key.Length() == 0)
                text.append(entry->value.Text()).append(kLineEnd);
            else
                AppendEntry(text, entry->key.Text(), entry->value.Text());
        }
    }
}

bool FIniFile::Close()
{
    if (!Save())
        return false;
    path.Assign("");
    return true;
}

SINISECTION* FIniFile::FindSection(const char* name)
{
    auto found = sectionIndex.find(name != nullptr ? name : "");
    return found == sectionIndex.end() ? nullptr : found->second;
}

void FIniFile::AddSection(SINISECTION* section)
{
    sections.Add(section);
    sectionIndex.emplace(section->name.Text(), section);  // the first of a name wins
}

bool FIniFile::SelectSection(const char* name)
{
    SINISECTION* section = FindSection(name);
    if (section == nullptr) {
        section = new SINISECTION;
        section->name.Assign(name);
        AddSection(section);
    }
    current = section;
    return true;
}

SINIVALUE* FIniFile::FindKey(const char* key)
{
    return current->FindValue(key);
}

bool FIniFile::AddKey(const char* key, const char* value)
{
    SINIVALUE* entry = new SINIVALUE;
    entry->key.Assign(key);
    entry->value.Assign(value);
    current->values.Add(entry);
    changed = true;
    return true;
}

const char* FIniFile::ReadString(const char* key, const char* defaultValue)
{
    const SINIVALUE* entry = FindKey(key);
    return entry == nullptr ? defaultValue : entry->value.Text();
}

bool FIniFile::WriteString(const char* key, const char* value)
{
    SINIVALUE* entry = FindKey(key);
    if (entry == nullptr)
        return AddKey(key, value);
    if (PointsInto(value, entry->value)) {
        const std::string copy(value);
        entry->value.Assign(copy.c_str());
    } else {
        entry->value.Assign(value);
    }
    changed = true;
    return true;
}

int FIniFile::ReadInt(const char* key, int defaultValue)
{
    const SINIVALUE* entry = FindKey(key);
    return entry == nullptr ? defaultValue : entry->value.ToInt();
}

bool FIniFile::WriteInt(const char* key, int value)
{
    FString text;
    text.Format("%d", value);
    return WriteString(key, text.Text());
}

bool FIniFile::ReadBool(const char* key, bool defaultValue)
{
    const SINIVALUE* entry = FindKey(key);
    return entry == nullptr ? defaultValue : entry->value.CompareNoCase("true") == 0;
}

bool FIniFile::WriteBool(const char* key, bool flag)
{
    return WriteString(key, flag ? "true" : "false");
}

FIniWriter::FIniWriter(const char* path) : path(path != nullptr ? path : "")
{
    sections.push_back(Section{});
    index.emplace("", 0);
}

FIniWriter::~FIniWriter()
{
    if (changed)
        Close();
}

void FIniWriter::SelectSection(const char* name)
{
    if (name == nullptr)
        name = "";
    if (sections[current].name == name)
        return;
    auto found = index.emplace(name, sections.size());
    if (found.second)
        sections.push_back(Section{name, std::string()});
    current = found.first->second;
}

void FIniWriter::AddKey(const char* key, const char* value)
{
    FIniFile::AppendEntry(sections[current].text, key != nullptr ? key : "", value != nullptr ? value : "");
    changed = true;
}

bool FIniWriter::Save()
{
    std::size_t size = 0;
    for (const Section& section : sections)
        size += section.text.size() + section.name.size() + 4;
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (sections[i].text.empty())
            continue;
        if (i > 0)
            FIniFile::AppendHeader(text, sections[i].name.c_str());
        text.append(sections[i].text);
    }
    if (!FIniFile::SaveText(path.c_str(), text))
        return false;
    changed = false;
    return true;
}

bool FIniWriter::Close()
{
    if (!Save())
        return false;
    path.clear();
    return true;
}
