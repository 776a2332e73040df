/*
 * Joins Windows paths and host entries to the record store, which keeps attributes and in-use
 * marks. Changes by Windows path go through ChangeRecord, which finds the entry, edits a copy of
 * its record and stores it with the inode. The inode ties a record to one file, so lookups must
 * pass the one the entry has now. Listings use FolderRecords, which fetches a folder's rows once
 * and answers from them.
 */
#include "platform/posix/files/Attributes.h"

#include <sys/stat.h>

#include "platform/Folders.h"
#include "platform/posix/paths/HostPath.h"

namespace platform::posix {
namespace {

// The directory and archive bits are left out because WindowsAttributes derives them from the host
// entry.
constexpr uint32_t kKeptAttributes = AttrReadOnly | AttrHidden | AttrSystem;

// The host path and inode of an existing entry named by a Windows path (a
// host link stands for what it points to).
bool ExistingEntry(const char* path, std::string& host, struct stat& st)
{
    return ToHostPath(path, host) && stat(host.c_str(), &st) == 0;
}

// Applies change to the record of an existing entry; change says false to refuse.
template <class Change>
bool ChangeRecord(const char* path, Change change)
{
    std::string host;
    struct stat st;
    if (!ExistingEntry(path, host, st))
        return false;
    // Starting from the stored record lets an attribute change keep the held mark, and a hold keep
    // the attributes.
    FileRecord record = RecordOf(host, st.st_ino);
    // The record is a local copy, so a refused change leaves the store untouched.
    if (!change(record, S_ISDIR(st.st_mode)))
        return false;
    return RecordSet(host, st.st_ino, record);
}

}  // namespace

FileRecord RecordOf(const std::string& host, ino_t inode)
{
    return RecordStoreLookup(host, inode);
}

uint32_t WindowsAttributes(bool isFolder, const FileRecord& record, bool isLink)
{
    uint32_t kind = isFolder ? AttrDirectory : AttrArchive;
    if (isFolder && isLink)
        kind |= AttrReparsePoint;
    return kind | record.attributes;
}

FolderRecords::FolderRecords(const std::string& hostFolder)
    : rows(RecordStoreFolder(hostFolder))
{
}

FileRecord FolderRecords::Of(const std::string& name, ino_t inode) const
{
    // Spares the case folding of each name in a folder without records.
    if (rows.empty())
        return {};
    auto row = rows.find(FoldCase(name));
    // The same name with another inode is a different file, so it gets an empty record rather than
    // its predecessor's.
    if (row == rows.end() || row->second.inode != inode)
        return {};
    return row->second.record;
}

bool RecordSet(const std::string& host, ino_t inode, const FileRecord& record)
{
    return RecordStorePut(RecordKeyOf(host), inode, record);
}

void RecordMoved(const std::string& hostFrom, const std::string& hostTo)
{
    RecordStoreMove(RecordKeyOf(hostFrom), RecordKeyOf(hostTo));
}

void RecordDropped(const std::string& host)
{
    RecordStoreDrop(RecordKeyOf(host));
}

bool AttributesSet(const char* path, uint32_t attributes)
{
    return ChangeRecord(path, [attributes](FileRecord& record, bool isFolder) {
        // For a folder, read-only plus hidden leaves just hidden; for a file, both stay.
        record.attributes = attributes & kKeptAttributes & (isFolder ? ~uint32_t{AttrReadOnly} : ~0u);
        return true;
    });
}

bool InUseHold(const char* path)
{
    return ChangeRecord(path, [](FileRecord& record, bool isFolder) {
        record.held = true;
        // A folder is refused here, after the copy was marked, and so nothing is stored for it.
        return !isFolder;
    });
}

bool InUseRelease(const char* path)
{
    return ChangeRecord(path, [](FileRecord& record, bool isFolder) {
        record.held = false;
        return !isFolder;
    });
}

std::vector<RecordEntry> AllRecords()
{
    return RecordStoreAll();
}

}  // namespace platform::posix
