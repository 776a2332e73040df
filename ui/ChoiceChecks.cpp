#include "ui/ChoiceChecks.h"

#include <cstring>

#include "foundation/Cp932.h"
#include "foundation/FString.h"
#include "foundation/WindowsPath.h"
#include "uninstaller/SafeRemoval.h"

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

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsInstallFolderAcceptable(const char* folder)
{
    const bool drivePath = IsAsciiLetter(folder[0]) && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/');
    const bool networkPath = (folder[0] == '\\' && folder[1] == '\\') || (folder[0] == '/' && folder[1] == '/');
    if (!drivePath && !networkPath)
        return false;
    if (!HoldsOnlyPathCharacters(folder, drivePath ? folder + 1 : nullptr))
        return false;
    FString resolved;
    if (!ResolveWindowsPath(folder, resolved))
        return false;
    // Drive roots and network shares count among the machine's own folders.
    MachineFolders machine;
    return !machine.Contains(resolved.Text());
}

bool IsGroupNameAcceptable(const char* group)
{
    if (*group == '\0')
        return true;
    if (group[0] == '\\' || group[0] == '/' || !HoldsOnlyPathCharacters(group, nullptr))
        return false;
    FString resolved;
    return ResolveWindowsPath(group, resolved);
}
