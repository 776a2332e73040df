#pragma once

#include <string>
#include <vector>

#include "foundation/FIniFile.h"

// A record an installation was still writing when it stopped (killed, or
// failed and being undone) is a journal: one section INSTALLING of lines
// "section=value" in the order the job listed them, with the Uninstall entry
// as ENTRY and ALLUSER, the files it replaced as REPLACED, a file listed
// before its copy that the copy then found there as FOUND, and a shared-file
// counter about to be raised as RAISING ("counter before:path"). Completing it
// writes the record's usual sections into the store, so the uninstall job
// walks it like any other.
struct RecordCompletion {
    bool journal = false;    // the record was a journal
    bool entryListed = false;
    // Files the installation replaced: their earlier versions are gone, so
    // they are left in place.
    std::vector<std::string> replaced;
};

// file is the store's file, read to drop a last line that a killed job left
// half-written.
RecordCompletion CompleteRecord(FIniFile& record, const char* file);
