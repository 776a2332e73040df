#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/FListTemp.h"
#include "foundation/FObject.h"
#include "foundation/FString.h"

class FFile;

// One entry of a section. A kept comment or blank line has an empty key and the
// whole line as its value.
struct SINIVALUE {
    FString key;
    FString value;
    int line = 0;  // where it was read (1 for the file's first line); 0 when added since
};

// One section: its name (empty for the unnamed first section) and its entries
// in file order.
struct SINISECTION {
    FString name;
    FListTemp<SINIVALUE> values;
    int line = 0;  // of its header; 0 for the unnamed first section and one added since

    // The first entry whose key equals key ignoring ASCII letter case
    // (CompareNoCase), or null. Looked up in an index of the keys, which picks
    // up entries appended to values since the last lookup; entries are only
    // ever appended and their keys are never changed in place.
    SINIVALUE* FindValue(const char* key);

private:
    struct Slot {
        std::uint32_t hash;
        int position;  // in values; -1 for a free slot
    };

    void IndexNewValues();
    void Insert(std::uint32_t hash, int position);

    // Open-addressing table over the distinct keys: the hash of the folded key
    // and the position in values of the first entry with that key. Compact, so
    // that a section of a hundred thousand keys stays cheap to search.
    std::vector<Slot> slots;  // empty or a power of two long, at most half used
    int used = 0;
    int indexedCount = 0;  // entries of values already looked at
};

// A whole INI file held in memory: sections and entries in file order, comments
// and blank lines kept in place. Section names match exactly, keys ignoring
// ASCII letter case; the first of several equal names wins.
class FIniFile : public FObject {
public:
    // Loads the file; a missing or unreadable file gives an empty store.
    explicit FIniFile(const char* path);
    // A store that starts empty and is saved to path, whatever the file holds
    // now: for a file that is written afresh, so its old text is not read.
    struct StartEmpty {};
    FIniFile(const char* path, StartEmpty);
    // Saves through Close() only when the store was changed since it was loaded
    // or last saved, so a file that was merely read is never rewritten (and a
    // file that could not be read is never deleted).
    ~FIniFile() override;

    // Replaces the content with the file's. True also when there is no file;
    // false when something is there that cannot be opened or read whole.
    bool Load(const char* path);

    // How the last Load ended: the file read, no file there, a file there
    // that cannot be opened (a folder, a device, no access), or one beyond
    // FFile::MaxTextBytes. The store is empty unless it was read.
    enum class LoadOutcome { Read, Missing, Unreadable, TooLarge };
    LoadOutcome LastLoad() const { return lastLoad; }
    // Writes every section to the path, even when nothing changed. A store
    // without entries deletes the file instead. The file is never left
    // half-written: the text goes to path + SaveTempSuffix, which then replaces
    // the file; on any failure the old file stays as it was and the result is
    // false.
    bool Save();
    // Save(); on success the path is emptied, so later saves write nothing.
    bool Close();
    // Empties the store, keeping its path: the next save replaces the file
    // with what is written from now on, and until then the file stays as it is.
    void Clear();

    SINISECTION* FindSection(const char* name);
    // Makes the first section of that name current, appending a new empty one
    // when there is none. Always true.
    bool SelectSection(const char* name);

    // Key operations act on the current section.
    SINIVALUE* FindKey(const char* key);
    bool AddKey(const char* key, const char* value);
    const char* ReadString(const char* key, const char* defaultValue);
    bool WriteString(const char* key, const char* value);
    int ReadInt(const char* key, int defaultValue);
    bool WriteInt(const char* key, int value);
    bool ReadBool(const char* key, bool defaultValue);
    bool WriteBool(const char* key, bool flag);

    // Every section in file order, repeated names included (lookups find the first).
    int SectionCount() const { return sections.Count(); }
    SINISECTION* SectionAt(int index) { return sections.GetAt(index); }
    // The lines the last load dropped (neither header, entry nor comment), as
    // their text with their line number; never saved.
    const FListTemp<SINIVALUE>& DroppedLines() const { return dropped; }

    static constexpr const char* SaveTempSuffix = ".~tmp";

    // The bytes a save writes, piece by piece, for a writer that makes the
    // same file without a store (FIniWriter).
    static void AppendHeader(std::string& text, const char* name);
    static void AppendEntry(std::string& text, const char* key, const char* value);
    // Saves text to path as Save() does (through the temporary file; no text
    // deletes the file). False when path is empty or the text is not saved.
    static bool SaveText(const char* path, const std::string& text);

private:
    void AddSection(SINISECTION* section);
    void AppendSections(std::string& text) const;

    FString path;
    FListTemp<SINISECTION> sections;
    FListTemp<SINIVALUE> dropped;
    // Section name (exact) -> the first section of that name.
    std::unordered_map<std::string, SINISECTION*> sectionIndex;
    SINISECTION* current = nullptr;
    bool changed = false;  // a key was added or written since the last load or save
    LoadOutcome lastLoad = LoadOutcome::Missing;
};

// Writes an INI file afresh, in the bytes FIniFile would save for the same
// calls, without a store: each key is appended to its section's text with no
// lookup, so the caller gives a key at most once per section. Sections are
// found by exact name and written in the order they were first selected; the
// unnamed one ("") comes first, without a header. Like a store started empty,
// it saves through Close() on destruction unless saved since the last change.
class FIniWriter {
public:
    explicit FIniWriter(const char* path);
    ~FIniWriter();
    FIniWriter(const FIniWriter&) = delete;
    FIniWriter& operator=(const FIniWriter&) = delete;

    // Makes the first section of that name current, adding it when there is none.
    void SelectSection(const char* name);
    // Appends a key to the current section.
    void AddKey(const char* key, const char* value);
    // As FIniFile::Save and FIniFile::Close.
    bool Save();
    bool Close();

private:
    struct Section {
        std::string name;
        std::string text;  // its entries' lines
    };

    std::string path;
    std::vector<Section> sections;
    std::unordered_map<std::string, std::size_t> index;  // name -> position in sections
    std::size_t current = 0;
    bool changed = true;  // the file is replaced, whatever it holds
};
