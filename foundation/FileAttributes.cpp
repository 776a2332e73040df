/*
 * Answers questions about a path from one attribute query, with AttrInvalid standing for a failed
 * query.
 */
#include "foundation/FileAttributes.h"

#include <cstdint>

#include "platform/Folders.h"

namespace {

bool HasAttribute(const char* path, uint32_t attribute)
{
    uint32_t attributes = platform::FileAttributesGet(path);
    // The failure value has all bits set on Windows, so without the first test a missing path
    // would pass as both link and folder.
    return attributes != platform::AttrInvalid && (attributes & attribute) != 0;
}

}  // namespace

bool PathNamesEntry(const char* path)
{
    return path != nullptr && platform::FileAttributesGet(path) != platform::AttrInvalid;
}

bool ClearReadOnly(const char* path)
{
    uint32_t attributes = platform::FileAttributesGet(path);
    if (attributes == platform::AttrInvalid)
        return false;
    if ((attributes & platform::AttrReadOnly) == 0)
        return true;
    // Setting replaces the whole attribute word: 0x21 (archive, read-only) goes back as 0x20.
    return platform::FileAttributesSet(path, attributes & ~static_cast<uint32_t>(platform::AttrReadOnly));
}

bool IsLink(const char* path)
{
    return HasAttribute(path, platform::AttrReparsePoint);
}

bool IsFolder(const char* path)
{
    return HasAttribute(path, platform::AttrDirectory);
}
