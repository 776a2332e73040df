#include "ui/ChoiceChecks.h"

#include <cstring>

#include "foundation/Cp932.h"
#include "foundation/FileAttributes.h"
#include "foundation/MachineFolders.h"
#include "foundation/ParsedPath.h"

namespace {


// No control byte and none of < > " | ? * outside double-byte characters (whose
// second byte may be 0x7C, '|'); a colon only where allowedColon points.
bool HoldsOnlyPathCharacters(const char* text, const char* allowedColon)
{
    for (const char* p = text; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (IsCp932LeadByte(c) && p[1] != '\0') {
            ++p;
            continue;
        }
        if (c < 0x20 || c == 0x7F || std::strchr("<>\"|?*", c) != nullptr)
            return false;
        if (c == ':' && p != allowedColon)
            return false;
    }
    return true;
}

}  // namespace

bool IsInstallFolderAcceptable(const char* folder)
{
    const ParsedPath path(folder);
    const bool drivePath = path.GetKind() == ParsedPath::Kind::Drive && folder[2] != '\0';
    if (!drivePath && path.GetKind() != ParsedPath::Kind::Network)
        return false;
    if (!HoldsOnlyPathCharacters(folder, drivePath ? folder + 1 : nullptr))
        return false;
    if (!path.Resolves() || path.HasDoubledSeparator())
        return false;
    // A drive the machine does not have can hold no folder.
    const char root[] = {folder[0], ':', '\\', '\0'};
    if (drivePath && !IsFolder(root))
        return false;
    // Drive roots and network shares count among the machine's own folders.
    MachineFolders machine;
    return !machine.Contains(path);
}

bool IsGroupNameAcceptable(const char* group)
{
    if (*group == '\0')
        return true;
    const ParsedPath path(group);
    if (path.GetKind() != ParsedPath::Kind::Relative || !HoldsOnlyPathCharacters(group, nullptr))
        return false;
    return path.Resolves() && !path.HasDoubledSeparator();
}
