#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix/files/RecordStore.h"

// The machine's face of its file records (files/RecordStore.h): the
// read-only, hidden and system attributes (root writes through any host mode
// bits) and files held "in use" as a running program holds its image, kept in
// the prefix so a companion command can set attributes and hold files for the
// program's next run, or while it runs.
//
// A record is made for one host file (its inode) at one path; renames and
// deletions made through the machine carry or drop it. A record whose path now
// names another file (replaced from outside the machine) is ignored.
namespace platform::posix {

// The record of the host entry at host with the given inode (empty when none).
FileRecord RecordOf(const std::string& host, ino_t inode);

// The attributes Windows reports for a host entry with this record: a folder
// is AttrDirectory, a file always AttrArchive, plus the record's. A host link
// to a folder is also AttrReparsePoint, as Wine shows it; a link to a file is
// just the file.
uint32_t WindowsAttributes(bool isFolder, const FileRecord& record, bool isLink = false);

// The records of the entries of one host folder, for a listing: fetched once,
// then looked up by name.
class FolderRecords {
public:
    explicit FolderRecords(const std::string& hostFolder);
    FileRecord Of(const std::string& name, ino_t inode) const;

    using Row = RecordRow;
    using Rows = RecordRows;  // folded name -> record

private:
    Rows rows;
};

// Records the machine's own changes (host paths). False when the record
// could not be written.
bool RecordSet(const std::string& host, ino_t inode, const FileRecord& record);
// A renamed file's record follows it; the record of a replaced target goes.
void RecordMoved(const std::string& hostFrom, const std::string& hostTo);
// A deleted file's or folder's record goes.
void RecordDropped(const std::string& host);

// The machine's interface for its companion command (Windows paths, CP932).
// AttributesSet keeps read-only, hidden and system (read-only only for files).
bool AttributesSet(const char* path, uint32_t attributes);
bool InUseHold(const char* path);
bool InUseRelease(const char* path);

// Every record, with its path as "C:\FOLDER\NAME" (letters upper-cased, UTF-8).
std::vector<RecordEntry> AllRecords();

}  // namespace platform::posix
