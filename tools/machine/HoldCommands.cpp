/*
 * Marks one existing file as in use, or ends that state, through a single routine for both
 * commands, so they share the same checks and differ only in the machine call and the wording.
 */
#include <sys/stat.h>

#include "tools/machine/Commands.h"
#include "tools/machine/PathArgument.h"
#include "tools/machine/StandIn.h"
#include "tools/machine/Terminal.h"

namespace machinetool {
namespace {

// hold and release: one existing file.
int ChangeHold(const Arguments& args, bool hold)
{
    const char* name = hold ? "hold" : "release";
    if (args.size() != 1)
        return UsageError(std::string(name) + " takes one PATH");
    MachinePath path;
    std::string error;
    if (!PathArgument(args[0], path, error))
        return Fail(error);
    std::string shown = ForTerminal(path.windows);
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as existing, and a
    // link to a folder is not turned away as a folder below.
    if (lstat(path.host.c_str(), &st) != 0)
        return Fail("no such file: " + shown);
    if (S_ISDIR(st.st_mode))
        return Fail("a folder cannot be held in use: " + shown);
    bool done = hold ? platform::posix::InUseHold(path.windows.c_str())
                     : platform::posix::InUseRelease(path.windows.c_str());
    if (!done)
        return Fail(std::string("cannot ") + name + " " + shown);
    PrintLine((hold ? "held " : "released ") + shown);
    return 0;
}

}  // namespace

int HoldCommand(const Arguments& args) { return ChangeHold(args, true); }
int ReleaseCommand(const Arguments& args) { return ChangeHold(args, false); }

}  // namespace machinetool
