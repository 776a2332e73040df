/*
 * Picks the machine's folder, accepts it when a machine is already there and otherwise tries to
 * make one; line is filled on success and failure alike.
 */
#include "ui/console/DefaultMachine.h"

#include "platform/posix/base/Prefix.h"
#include "platform/posix/machine/MachineFolder.h"

bool SelectMachine(std::string& line)
{
    using namespace platform::posix;
    const std::string prefix = MachineSelect();
    if (MachineFolderCheck() == MachineFolderState::Machine) {
        line = "tavrin: machine " + prefix;
        return true;
    }
    std::string reason;
    if (!MachineMake(reason)) {
        line = "tavrin: " + reason + " (TAVRIN_PREFIX chooses the machine's folder)";
        return false;
    }
    line = "tavrin: machine " + PrefixDir() + " (made now)";
    return true;
}
