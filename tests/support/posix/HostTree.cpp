#include "tests/support/posix/HostTree.h"

#include <ftw.h>
#include <cstdio>

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

}  // namespace

void RemoveHostTree(const std::string& host)
{
    // FTW_DEPTH visits a folder after its contents, so remove finds it empty; FTW_PHYS does not
    // follow symbolic links.
    if (!host.empty())
        nftw(host.c_str(), RemoveEntry, 64, FTW_DEPTH | FTW_PHYS);
}
