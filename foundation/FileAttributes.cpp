#include "foundation/FileAttributes.h"

#include <cstdint>

#include "foundation/FString.h"
#include "platform/Folders.h"

namespace {

// FILE_ATTRIBUTE_REPARSE_POINT: a symbolic link or junction.
constexpr uint32_t kReparsePoint = 0x400;

bool HasAttribute(const char* path, uint32_t attribute)
{
    uint32_t attributes = platform::FileAttributesGet(path);
    return attributes != platform::AttrInvalid && (attributes & attribute) != 0;
}

}  // namespace

bool ClearReadOnly(const char* path)
{
    uint32_t attributes = platform::FileAttributesGet(path);
    if (attributes == platform::AttrInvalid)
        return false;
    return platform::FileAttributesSet(path, attributes & ~static_cast<uint32_t>(platform::AttrReadOnly));
}

bool IsLink(const char* path)
{
    return HasAttribute(path, kReparsePoint);
}

bool PathPassesThroughLink(const char* path)
{
    FString whole(path);
    FString prefix;
    for (int i = 0; i <= whole.Length(); ++i) {
        // Every folder on the way (a backslash that is not half of a
        // double-byte character), then the path itself.
        if (i < whole.Length() && whole.GetCharAt(i) != '\\')
            continue;
        prefix.Assign(path);
        prefix.KeepBefore(i);
        if (prefix.Length() > 0 && prefix.LastByte() != ':' && IsLink(prefix.Text()))
            return true;
    }
    return false;
}
