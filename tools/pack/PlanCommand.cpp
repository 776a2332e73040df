/*
 * Runs the plan command: it sorts the arguments, opens the package, puts the choices into its job,
 * and prints the resulting plan as text or JSON. A failing step ends the command before anything
 * reaches stdout.
 */
#include <cstdio>

#include "installer/InstallPlan.h"
#include "tools/pack/Commands.h"
#include "tools/pack/Machine.h"
#include "tools/pack/Output.h"
#include "tools/pack/Package.h"
#include "tools/pack/Switches.h"

namespace pack {

int PlanCommand(const std::vector<std::string>& args)
{
    bool json = false, folderGiven = false;
    std::string folder = ".", error;
    std::vector<std::string> switches;
    for (const std::string& arg : args) {
        if (arg == "--json")
            json = true;
        // A switch's name holds no second slash; a host path's does.
        else if (!arg.empty() && arg[0] == '/' && arg.substr(1, arg.find('=') - 1).find('/') == std::string::npos)
            switches.push_back(arg);
        else if (!arg.empty() && arg[0] != '-' && !folderGiven)
            folder = arg, folderGiven = true;
        else
            return Fail("plan: unexpected argument " + arg);
    }
    if (!SelectMachine(true, error))
        return Fail(error);
    Package package;
    if (!OpenPackage(folder, package, error))
        return Fail(error);
    TakeDefaultChoices(*package.job);
    if (!ApplySwitches(switches, *package.job, error))
        return Fail("plan: " + error);
    InstallPlan plan;
    // The plan is made from the job, so the choices must be in it by now.
    MakeInstallPlan(*package.job, plan);
    const std::string out = json ? PlanJson(*package.job, plan) : PlanText(*package.job, plan);
    std::fputs(out.c_str(), stdout);
    return ExitClean;
}

}  // namespace pack
