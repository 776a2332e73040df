#pragma once

#include <cstdint>
#include <vector>

#include "foundation/FObject.h"

// A text of a listing entry, held in its listing's one block of texts.
class ListedText {
public:
    const char* Text() const { return text; }

private:
    friend class FFileList;
    const char* text = "";
};

// A listing entry's date ("%04d/%02d/%02d") or time ("%02d:%02d:%02d"), as
// the search reported its fields; written out only when asked, as few
// callers ever look at it.
class ListedStamp {
public:
    const char* Text() const;

private:
    friend class FFileList;
    int first = 0, second = 0, third = 0;  // year, month, day or hour, minute, second
    bool isDate = false;
    mutable char text[40] = {};
};

// One entry of a folder listing. The date and time are the last-write time as
// the folder search reports it (UTC), field by field.
struct SFILEINFO {
    ListedText name;    // as the system reports it
    ListedText path;    // the listed folder, one backslash, the name
    ListedStamp date;   // "%04d/%02d/%02d"
    ListedStamp time;   // "%02d:%02d:%02d"
    int isFolder = 0;   // 1 for a folder
    uint32_t size = 0;  // the low 32 bits of the size
    // 1 when the search reported the read-only attribute, so a walker need
    // not ask the disk again.
    int isReadOnly = 0;
    // 1 for a link or junction, to a folder or to a file (FindEntry::isLink).
    int isLink = 0;
};

// The entries of one folder, in the order of the system's search, without "."
// and "..". Hidden and system entries are listed like the others. The entries
// and their texts are held in two blocks for the whole listing, so a folder
// of many files costs no allocation per file.
class FFileList : public FObject {
public:
    // Replaces the entries with those of folder matching pattern (the program
    // passes "*"). True when the search found at least its first entry.
    bool List(const char* folder, const char* pattern);

    // Exchanges the entries with other's (a listing taken earlier handed on);
    // the entries keep their places, so pointers to them stay good.
    void Swap(FFileList& other)
    {
        entries.swap(other.entries);
        texts.swap(other.texts);
    }

    int Count() const { return static_cast<int>(entries.size()); }
    // Null outside 0..Count()-1.
    const SFILEINFO* GetAt(int i) const
    {
        return i >= 0 && i < Count() ? &entries[static_cast<std::size_t>(i)] : nullptr;
    }

private:
    std::vector<SFILEINFO> entries;
    // Each entry's path and its terminator, one after the other; the name is
    // the path's end.
    std::vector<char> texts;
};
