#include "tools/machine/Commands.h"
#include "tools/machine/StandIn.h"
#include "tools/machine/Terminal.h"

namespace machinetool {

// Makes every part of a machine that is missing; an existing machine is kept
// as it is, so init may be run again.
int InitCommand(const Arguments& args)
{
    using namespace platform::posix;
    if (!args.empty())
        return UsageError("init takes no arguments");
    std::string reason;
    if (!MachineMake(reason))
        return Fail(reason);
    PrintLine(PrefixDir());
    return 0;
}

}  // namespace machinetool
