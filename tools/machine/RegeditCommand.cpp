/*
 * Writes the text exported for one registry key to standard output, byte for byte.
 */
#include <cstdio>

#include "tools/machine/Commands.h"
#include "tools/machine/StandIn.h"
#include "tools/machine/Terminal.h"

namespace machinetool {

int RegeditCommand(const Arguments& args)
{
    if (args.size() > 1)
        return UsageError("regedit takes at most one key");
    std::string key = args.empty() ? "" : args[0];
    std::string text;
    if (!platform::posix::RegistryExport(key, text)) {
        // The failed export does not say why, so the store itself is probed to choose between an
        // unreadable registry and a missing key.
        if (!platform::posix::RegistryStoreOpen())
            return Fail("cannot read the registry " + platform::posix::RegistryStorePath());
        return Fail("no such key: " + key);
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

}  // namespace machinetool
