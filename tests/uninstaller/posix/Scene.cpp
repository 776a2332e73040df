/*
 * Sets up file states for the tests by calling the posix machine directly, and turns its answers
 * into plain success or failure.
 */
#include "tests/uninstaller/Scene.h"

#include <unistd.h>

#include "platform/posix/files/Attributes.h"
#include "platform/posix/paths/FolderIndex.h"
#include "platform/posix/paths/HostPath.h"
#include "platform/posix/machine/Restart.h"

using namespace platform::posix;

bool HoldInUse(const std::string& path) { return InUseHold(path.c_str()); }

void ReleaseInUse(const std::string& path) { InUseRelease(path.c_str()); }

bool RestartMachine() { return MachineRestart() == 0; }

// A host symbolic link, which the machine shows as a link (reparse point).
bool MakeFolderLink(const std::string& link, const std::string& target)
{
    std::string hostLink, hostTarget;
    if (!ToHostPath(link.c_str(), hostLink) || !ToHostPath(target.c_str(), hostTarget) ||
        symlink(hostTarget.c_str(), hostLink.c_str()) != 0)
        return false;
    // symlink works on the host file system directly, so the machine is told of the new entry, by
    // its host path.
    NoteCreated(hostLink);
    return true;
}
