#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The store of what the stand-in machine keeps about its files beyond what
// the host holds: files.sqlite3 in the prefix, one row per file with its
// read-only, hidden and system attributes and whether it is held in use. One
// connection per process with every row held in memory; another process's
// changes (the companion command's) are noticed through the connection's data
// version, checked once per operation, and the file is made on the first write.
//
// Rows are keyed by the folded Windows form of a path split into folder and
// name ("C:\TEMP" and "A.TXT"); a file reached through Z:\...\drive_c is still
// keyed under C:. A row holds the inode it was made for.
namespace platform::posix {

struct FileRecord {
    uint32_t attributes = 0;  // AttrReadOnly | AttrHidden | AttrSystem
    bool held = false;        // in use: readable and movable, never written, replaced or deleted
};

struct RecordRow {
    ino_t inode = 0;
    FileRecord record;
};
using RecordRows = std::unordered_map<std::string, RecordRow>;  // folded name -> row

// A record with its path as "C:\FOLDER\NAME" (letters upper-cased, UTF-8).
struct RecordEntry {
    std::string path;
    FileRecord record;
};

struct RecordKey {
    std::string folder;
    std::string name;
};
RecordKey RecordKeyOf(const std::string& host);
std::string RecordFolderKey(const std::string& hostFolder);

// The record of host when its row holds this inode, else an empty one.
FileRecord RecordStoreLookup(const std::string& host, ino_t inode);
// The rows of one host folder.
RecordRows RecordStoreFolder(const std::string& hostFolder);
// Stores a row, or drops it for an empty record. False when it could not be written.
bool RecordStorePut(const RecordKey& key, ino_t inode, const FileRecord& record);
// The row of from moves to to, replacing to's.
void RecordStoreMove(const RecordKey& from, const RecordKey& to);
void RecordStoreDrop(const RecordKey& key);
std::vector<RecordEntry> RecordStoreAll();

// A primitive holds a CallScope (base/CallScope.h) for the whole of its call:
// the store is brought up to date with other processes' changes once in the
// call, not at each of the call's looks at it.

}  // namespace platform::posix
