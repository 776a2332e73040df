/*
 * Checks a folder path in two passes: its form first, then the existing folders along it for
 * links. A malformed path is refused before any link search.
 */
#include "installer/TargetFolder.h"

#include <string>

#include "foundation/ParsedPath.h"

TargetFolderState JudgeTargetFolder(const char* folder, const char* trustedRoot, FString& link)
{
    const ParsedPath path(folder);
    if (!path.Resolves() || path.HasDoubledSeparator())
        return TargetFolderState::Refused;

    // The trusted folder's components are passed over when it begins the path.
    std::size_t trusted = 0;
    // The root counts only as a whole leading run of components: C:\Prog does not cover
    // C:\Programs\App. Otherwise trusted stays 0 and the search skips nothing.
    if (trustedRoot != nullptr && *trustedRoot != '\0') {
        const ParsedPath root(trustedRoot);
        const std::size_t depth = root.Components().size();
        if (root.Resolves() && !root.HasDoubledSeparator() && depth <= path.Components().size() &&
            path.PrefixKey(depth) == root.Key())
            trusted = depth;
    }

    std::string found;
    if (path.FindLinkOnTheWay(trusted, true, &found)) {
        link.Assign(found.c_str());
        return TargetFolderState::ThroughLink;
    }
    return TargetFolderState::Usable;
}
