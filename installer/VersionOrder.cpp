/*
 * Splits version texts into four numbers and compares them from the left; the first difference
 * decides.
 */
#include "installer/VersionOrder.h"

namespace {

struct Version {
    unsigned parts[4] = {0, 0, 0, 0};
};

Version ParseVersion(const char* text)
{
    Version version;
    int part = 0;
    for (const char* p = text; *p != '\0' && part < 4; ++p) {
        if (*p == '.')
            ++part;
        else if (*p >= '0' && *p <= '9')
            version.parts[part] = version.parts[part] * 10 + static_cast<unsigned>(*p - '0');
    }
    return version;
}

}  // namespace

int CompareVersions(const char* a, const char* b)
{
    Version left = ParseVersion(a), right = ParseVersion(b);
    for (int i = 0; i < 4; ++i)
        if (left.parts[i] != right.parts[i])
            return left.parts[i] > right.parts[i] ? 1 : -1;
    return 0;
}
