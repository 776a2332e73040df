#pragma once

#include <cstdint>

#include "foundation/FListTemp.h"
#include "foundation/FObject.h"
#include "foundation/FString.h"

// One entry of a folder listing. The date and time are the last-write time as
// the folder search reports it (UTC), field by field.
struct SFILEINFO {
    SFILEINFO() = default;
    // Each text made at its length in one step.
    SFILEINFO(const char* nameText, const char* pathText, const char* dateText, const char* timeText)
        : name(nameText), path(pathText), date(dateText), time(timeText)
    {
    }

    FString name;      // as the system reports it
    FString path;      // the listed folder, one backslash, the name
    FString date;      // "%04d/%02d/%02d"
    FString time;      // "%02d:%02d:%02d"
    int isFolder = 0;  // 1 for a folder
    uint32_t size = 0; // the low 32 bits of the size
    // 1 when the search reported the read-only attribute, so a walker need
    // not ask the disk again.
    int isReadOnly = 0;
    // 1 for a link or junction, to a folder or to a file (FindEntry::isLink).
    int isLink = 0;
};

// The entries of one folder, in the order of the system's search, without "."
// and "..". Hidden and system entries are listed like the others.
class FFileList : public FObject {
public:
    // Replaces the entries with those of folder matching pattern (the program
    // passes "*"). True when the search found at least its first entry.
    bool List(const char* folder, const char* pattern);

    // Exchanges the entries with other's (a listing taken earlier handed on).
    void Swap(FFileList& other) { entries.Swap(other.entries); }

    int Count() const { return entries.Count(); }
    // Null outside 0..Count()-1.
    SFILEINFO* GetAt(int i) const { return entries.GetAt(i); }

private:
    FListTemp<SFILEINFO> entries;
};
