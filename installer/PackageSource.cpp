#include "installer/PackageSource.h"

#include <string>
#include <vector>

#include "foundation/ParsedPath.h"

bool IsInsidePackage(const char* packageDir, const char* source)
{
    // Read as the copy reads it: the package folder and the source joined.
    const std::size_t depth = ParsedPath(packageDir).Components().size();
    const ParsedPath joined((std::string(packageDir) + source).c_str());
    const std::vector<ParsedPath::Component>& parts = joined.Components();
    if (parts.size() < depth)
        return false;
    // The source's components, "." staying and ".." going up.
    std::vector<const std::string*> kept;
    for (std::size_t i = depth; i < parts.size(); ++i) {
        const ParsedPath::Component& part = parts[i];
        if (part.written == ".")
            continue;
        if (part.written == "..") {
            if (kept.empty())
                return false;
            kept.pop_back();
            continue;
        }
        if (part.name.empty())
            return false;  // only dots and blanks
        kept.push_back(&part.name);
    }
    // No folder of the source below the package folder may be a link.
    std::string folder = joined.Prefix(depth);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0 || depth > 0 || joined.IsFull())
            folder += '\\';
        folder += *kept[i];
    }
    return !ParsedPath(folder.c_str()).FindLinkOnTheWay(depth, true);
}
