#pragma once

#include <cstdint>
#include <string>

// Folders and the file operations beyond opening and deleting: folder search,
// folder creation and removal, the current folder, copying, attributes and short
// names. Paths are CP932 Windows paths; results are Windows results.
namespace platform {

// File attributes, by their Windows values.
enum : uint32_t {
    AttrReadOnly = 0x01,
    AttrHidden = 0x02,
    AttrSystem = 0x04,
    AttrDirectory = 0x10,
    AttrArchive = 0x20,
    AttrNormal = 0x80,
    AttrReparsePoint = 0x400,  // a link or junction (on the stand-in, a host link to a folder)
};
// What FileAttributesGet gives for a path that names nothing.
constexpr uint32_t AttrInvalid = 0xFFFFFFFF;

// One entry of a folder search, as FindFirstFile reports it.
struct FindEntry {
    std::string name;  // CP932; a character without a CP932 form reads '?'
    uint32_t attributes = 0;
    // Last-write time in coordinated universal time, field by field.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    uint32_t sizeLow = 0;  // the low 32 bits of the size
    // A symbolic link or junction, to a folder or to a file: on Windows what
    // AttrReparsePoint says; on the stand-in also a host link to a file, which
    // its attributes show as the file, as Wine does.
    bool isLink = false;
};

// A search in progress; opaque.
struct FindHandle;

// Starts a search for a pattern ("C:\dir\*", "C:\dir\*.txt", "C:\dir\name") and
// gives the first entry. Null when nothing matches (ERROR_FILE_NOT_FOUND) or
// the folder is missing (ERROR_PATH_NOT_FOUND).
// A folder other than a drive root reports "." and ".." as Windows does.
FindHandle* FolderFindFirst(const char* pattern, FindEntry& entry);
// The next entry; false at the end (ERROR_NO_MORE_FILES).
bool FolderFindNext(FindHandle* search, FindEntry& entry);
// Ends a search; null is allowed.
void FolderFindClose(FindHandle* search);

// Creates one folder (CreateDirectory): false when it exists (folder or file)
// or its parent is missing.
bool FolderCreate(const char* path);
// Removes one empty folder (RemoveDirectory): false when it holds anything,
// is missing, is a file, or is a drive root.
bool FolderRemove(const char* path);

// The process's current folder, without a trailing backslash except at a
// drive root ("C:\").
bool CurrentFolderGet(std::string& path);
// Makes an existing folder current (SetCurrentDirectory).
bool CurrentFolderSet(const char* path);

// What FileCopy does with a target that is there already.
enum class ExistingTarget {
    Keep,     // the copy fails (ERROR_FILE_EXISTS) and the target stays
    Replace,  // the target is overwritten
};

// Copies a file (CopyFile; Keep is its bFailIfExists). The
// copy keeps the source's last-write time; a new target takes the source's
// attributes, an existing one keeps its own. A read-only or in-use target
// fails, as does a folder on either side or a file copied onto itself.
bool FileCopy(const char* from, const char* to, ExistingTarget existing);

// The attributes of a file or folder (GetFileAttributes); AttrInvalid when the
// path names nothing. Files always carry AttrArchive.
uint32_t FileAttributesGet(const char* path);
// Sets a file's or folder's attributes (SetFileAttributes). The stand-in, like
// Wine, keeps only read-only, hidden and system, and no read-only flag on a
// folder; files there always read archive.
bool FileAttributesSet(const char* path, uint32_t attributes);

// The short (8.3) form of an existing path (GetShortPathName). Where the
// volume keeps no short names the path comes back as given.
bool ShortPathGet(const char* path, std::string& shortPath);

}  // namespace platform
