/*
 * Implements the platform's file calls over a map from path to bytes, so code that uses them runs
 * without a disk. FileOpen wraps an entry in a Cursor and hands it to fopencookie, whose stream
 * then reads, writes and seeks through the Cursor functions. Paths are compared byte for byte, so
 * case and separators matter. The map is shared by all calls and keeps its entries until they are
 * deleted or Clear is called.
 */
#include "fuzz/MemoryFiles.h"

#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "platform/Files.h"
#include "platform/Folders.h"

namespace {

std::map<std::string, std::shared_ptr<std::string>> files;

// An open file: the shared bytes and a position.
struct Cursor {
    // Shared with the map, so an open stream keeps its bytes after the path is deleted, replaced
    // or cleared.
    std::shared_ptr<std::string> bytes;
    size_t at = 0;
};

ssize_t CursorRead(void* cookie, char* buffer, size_t size)
{
    Cursor& cursor = *static_cast<Cursor*>(cookie);
    size_t n = cursor.at < cursor.bytes->size() ? std::min(size, cursor.bytes->size() - cursor.at) : 0;
    std::memcpy(buffer, cursor.bytes->data() + cursor.at, n);
    cursor.at += n;
    return static_cast<ssize_t>(n);
}

ssize_t CursorWrite(void* cookie, const char* buffer, size_t size)
{
    Cursor& cursor = *static_cast<Cursor*>(cookie);
    // A seek may have gone past the end: with 3 bytes held and at 5, writing 2 grows the string to
    // 7 and leaves bytes 3 and 4 zero.
    if (cursor.bytes->size() < cursor.at + size)
        cursor.bytes->resize(cursor.at + size);
    std::memcpy(&(*cursor.bytes)[cursor.at], buffer, size);
    cursor.at += size;
    return static_cast<ssize_t>(size);
}

int CursorSeek(void* cookie, off64_t* position, int whence)
{
    Cursor& cursor = *static_cast<Cursor*>(cookie);
    off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off64_t>(cursor.at)
                                                                : static_cast<off64_t>(cursor.bytes->size());
    // A position before the start fails and leaves the cursor where it was; one past the end is
    // accepted.
    if (base + *position < 0)
        return -1;
    cursor.at = static_cast<size_t>(base + *position);
    *position = static_cast<off64_t>(cursor.at);
    return 0;
}

int CursorClose(void* cookie)
{
    delete static_cast<Cursor*>(cookie);
    return 0;
}

}  // namespace

namespace memory_files {

void Put(const std::string& path, const std::string& bytes) { files[path] = std::make_shared<std::string>(bytes); }

bool Get(const std::string& path, std::string& bytes)
{
    auto found = files.find(path);
    if (found == files.end())
        return false;
    bytes = *found->second;
    return true;
}

void Clear() { files.clear(); }

}  // namespace memory_files

namespace platform {

std::FILE* FileOpen(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr || (mode[0] != 'r' && mode[0] != 'w'))
        return nullptr;
    auto found = files.find(path);
    if (mode[0] == 'r' && found == files.end())
        return nullptr;
    // Writing starts on a new empty string instead of clearing the old one, so streams already
    // open on this path still read the former bytes.
    if (mode[0] == 'w')
        found = files.insert_or_assign(path, std::make_shared<std::string>()).first;
    Cursor* cursor = new Cursor{found->second, 0};
    std::FILE* file = fopencookie(cursor, mode, {CursorRead, CursorWrite, CursorSeek, CursorClose});
    // Without a stream CursorClose will never run, so the cursor is freed here.
    if (file == nullptr)
        delete cursor;
    return file;
}

// A file kept here reads as a plain file; anything else names nothing.
uint32_t FileAttributesGet(const char* path)
{
    return path != nullptr && files.count(path) > 0 ? uint32_t{AttrNormal} : AttrInvalid;
}

bool FileDelete(const char* path) { return path != nullptr && files.erase(path) > 0; }

bool FileReplace(const char* from, const char* to)
{
    auto found = files.find(from);
    if (found == files.end())
        return false;
    // Held before the erase, which would otherwise drop the map's reference; this order also keeps
    // the file when from and to are equal.
    std::shared_ptr<std::string> bytes = found->second;
    files.erase(found);
    files[to] = bytes;
    return true;
}

}  // namespace platform
