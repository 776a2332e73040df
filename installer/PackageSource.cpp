#include "installer/PackageSource.h"

#include <string>
#include <vector>

#include "foundation/FileAttributes.h"
#include "foundation/Cp932.h"

namespace {

// The components of a relative path, split at '\' and '/' outside double-byte characters.
std::vector<std::string> Components(const char* path)
{
    std::vector<std::string> parts(1);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') {
            parts.emplace_back();
            continue;
        }
        parts.back() += static_cast<char>(*p);
        if (IsCp932LeadByte(*p) && p[1] != '\0')
            parts.back() += static_cast<char>(*++p);
    }
    return parts;
}

bool OnlyDotsAndBlanks(const std::string& part)
{
    return part.find_first_not_of(". ") == std::string::npos;
}

}  // namespace

bool IsInsidePackage(const char* packageDir, const char* source)
{
    std::vector<std::string> kept;
    for (const std::string& part : Components(source)) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (kept.empty())
                return false;
            kept.pop_back();
            continue;
        }
        if (OnlyDotsAndBlanks(part))
            return false;
        kept.push_back(part);
    }
    std::string folder(packageDir);  // joined as the copy joins it: no separator after it
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            folder += '\\';
        folder += kept[i];
        if (IsLink(folder.c_str()))
            return false;
    }
    return true;
}
