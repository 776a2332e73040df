#include <sys/stat.h>

#include "tools/machine/Commands.h"
#include "tools/machine/Prefix.h"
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
    // A folder already holding other things is not turned into a machine by mistake.
    if (!PrefixHoldsMachine() && !PrefixIsEmpty())
        return Fail(PrefixPath() + " holds other files and no machine; give an empty or new folder");
    if (!PrefixMake())
        return Fail("cannot make the folder " + PrefixPath());
    SettingsRead();  // writes the settings file with the defaults when missing
    LayoutEnsure();
    struct stat st;
    if (stat(ToHostPath(SystemFolder()).c_str(), &st) != 0 || stat(SettingsPath().c_str(), &st) != 0)
        return Fail("cannot make the machine's folders in " + PrefixPath());
    if (!RegistryStoreOpen())
        return Fail("cannot make the registry " + RegistryStorePath());
    RegistryStoreClose();
    PrintLine(PrefixPath());
    return 0;
}

}  // namespace machinetool
