#include "foundation/FIniFile.h"

#include <functional>
#include <string>
#include <utility>

#include "foundation/FFile.h"
#include "platform/Folders.h"
#include "platform/Files.h"

namespace {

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
// that would make "[key=value]" read back as a section header.
bool NeedsQuotes(const FString& key, const FString& value)
{
    return value.Find(' ') >= 0 || value.Find('"') >= 0 || value.Find(';') >= 0 || value.Find('=') >= 0 ||
           value.Find('\r') >= 0 || (key.FirstChar() == '[' && value.LastByte() == ']');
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
    int entries = 0;
    for (int i = 0; i < sections.Count(); ++i)
        entries += sections.GetAt(i)->values.Count();
    if (entries == 0)
        return SaveEmpty();

    if (path.Length() == 0)
        return false;
    const std::string temp = std::string(path.Text()) + SaveTempSuffix;
    FFile file;
    if (!file.Open(temp.c_str(), "wb"))
        return false;
    // The flush reports a failed write of the stream's last buffer.
    bool written = WriteSections(file) && file.Flush();
    written = file.Close() && written;
    if (!written || !platform::FileReplace(temp.c_str(), path.Text())) {
        RemoveFile(temp.c_str());
        return false;
    }
    changed = false;
    return true;
}

// A store without entries leaves no file. The temporary file is still created
// and deleted, so that a place that cannot be written fails here as it does
// with entries.
bool FIniFile::SaveEmpty()
{
    if (path.Length() == 0)
        return false;
    const std::string temp = std::string(path.Text()) + SaveTempSuffix;
    FFile probe;
    if (!probe.Open(temp.c_str(), "wb"))
        return false;
    probe.Close();
    RemoveFile(temp.c_str());
    if (!RemoveFile(path.Text()) && FileExists(path.Text()))
        return false;
    changed = false;
    return true;
}

bool FIniFile::WriteSections(FFile& file)
{
    for (int i = 0; i < sections.Count(); ++i) {
        const SINISECTION* section = sections.GetAt(i);
        if (section->values.Count() == 0)
            continue;
        // Only the unnamed first section goes without a header.
        if (section->name.Length() > 0 || i > 0) {
            if (!file.WriteString("[", false) || !file.WriteString(section->name.Text(), false) ||
                !file.WriteString("]", true))
                return false;
        }
        for (int j = 0; j < section->values.Count(); ++j) {
            const SINIVALUE* entry = section->values.GetAt(j);
            bool ok;
            if (entry->key.Length() == 0) {
                ok = file.WriteString(entry->value.Text(), true);
            } else {
                const bool quoted = NeedsQuotes(entry->key, entry->value);
                ok = file.WriteString(entry->key.Text(), false) &&
                     file.WriteString(quoted ? "=\"" : "=", false) &&
                     file.WriteString(entry->value.Text(), false) &&
                     (!quoted || file.WriteString("\"", false)) && file.WriteNewLine();
            }
            if (!ok)
                return false;
        }
    }
    return true;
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
