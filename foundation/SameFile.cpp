/*
 * Compares two files from cheap to costly: Describe looks both up and turns down links and
 * folders, SameTimeAndSize drops pairs whose folder entries differ, and only then are the contents
 * read in step, chunk by chunk.
 */
#include "foundation/SameFile.h"

#include <cstring>
#include <memory>

#include "foundation/FFile.h"
#include "platform/Folders.h"

namespace {

bool Describe(const char* path, platform::FindEntry& entry)
{
    platform::FindHandle* search = platform::FolderFindFirst(path, entry);
    if (search == nullptr)
        return false;
    platform::FolderFindClose(search);
    return !entry.isLink && (entry.attributes & platform::AttrDirectory) == 0;
}

bool SameTimeAndSize(const platform::FindEntry& a, const platform::FindEntry& b)
{
    return a.sizeLow == b.sizeLow && a.year == b.year && a.month == b.month && a.day == b.day &&
           a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}

}  // namespace

bool SameFileContent(const char* source, const char* target)
{
    platform::FindEntry from, to;
    if (source == nullptr || target == nullptr || !Describe(source, from) || !Describe(target, to) ||
        !SameTimeAndSize(from, to))
        return false;
    FFile a, b;
    if (!a.Open(source, "rb") || !b.Open(target, "rb"))
        return false;
    constexpr int kChunk = 64 * 1024;
    std::unique_ptr<char[]> left(new char[kChunk]), right(new char[kChunk]);
    for (;;) {
        const int got = a.Read(left.get(), kChunk);
        if (got < 0 || b.Read(right.get(), kChunk) != got ||
            std::memcmp(left.get(), right.get(), static_cast<size_t>(got)) != 0)
            return false;
        // A short read means source has ended. A source of exactly 65536 bytes fills the first
        // round, then reads 0 in the second and ends here; the extra one-byte read confirms that
        // target has nothing left either.
        if (got < kChunk)
            return b.Read(right.get(), 1) == 0;  // both end here
    }
}
