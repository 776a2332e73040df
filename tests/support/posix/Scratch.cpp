/*
 * Keeps a scratch folder under the temp folder of the prefix's drive C:, known by both its host
 * path and its Windows path.
 */
#include "tests/support/Scratch.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "platform/posix/paths/HostPath.h"
#include "platform/posix/base/Prefix.h"
#include "tests/support/posix/HostTree.h"

using namespace platform::posix;

ScratchDir::ScratchDir()
{
    std::string temp = DriveCDir() + "/temp";
    mkdir(temp.c_str(), 0777);
    std::string pattern = temp + "/scratch-XXXXXX";
    // mkdtemp writes the name it chose into pattern. If it fails, both paths stay empty and the
    // destructor removes nothing.
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    hostPath = pattern;
    WinPath win;
    if (FromHostPath(hostPath, win))
        FormatWinPath(win, path);
}

bool ScratchDir::HostNamedFile(const std::string& utf8Name) const
{
    FILE* file = std::fopen((hostPath + "/" + utf8Name).c_str(), "wb");
    return file != nullptr && std::fclose(file) == 0;
}

ScratchDir::~ScratchDir()
{
    RemoveHostTree(hostPath);
}
