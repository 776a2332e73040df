/*
 * Checks one package folder and prints the findings as text or JSON. CheckCommand reads the
 * options and calls CheckFolder, which selects a machine, opens the package, builds its plan and
 * collects the findings. The exit code then follows from the gravest finding, while a package that
 * cannot be read ends with ExitUsage and no report.
 */
#include <cstdio>

#include "installer/InstallPlan.h"
#include "tools/pack/Check.h"
#include "tools/pack/Commands.h"
#include "tools/pack/Machine.h"
#include "tools/pack/Output.h"
#include "tools/pack/Package.h"

namespace pack {

int Fail(const std::string& text)
{
    std::fprintf(stderr, "tavrin-pack: %s\n", text.c_str());
    return ExitUsage;
}

// The findings of the package at host, its plan made with the script's defaults
// on a fresh machine of the tool's own. False when the package cannot be read.
bool CheckFolder(const std::string& host, std::string& label, std::vector<Finding>& findings, std::string& error)
{
    if (!SelectMachine(false, error))
        return false;
    Package package;
    if (!OpenPackage(host, package, error))
        return false;
    label = package.scriptLabel;
    // Without a script there is no plan to check, so this one finding is the whole result. It
    // still returns true, since the package was read, and as an error it leads to ExitErrors.
    if (!package.hasScript) {
        findings.push_back({1, true, "package-no-script",
                            "no setup.ini in the package folder or its FILES folder: the installer shows an empty "
                            "dialog and installs nothing"});
        return true;
    }
    // The choices must be set before the plan is made, because the plan is built from the job.
    TakeDefaultChoices(*package.job);
    InstallPlan plan;
    MakeInstallPlan(*package.job, plan);
    findings = CheckPackage(*package.job, plan);
    return true;
}

int CheckCommand(const std::vector<std::string>& args)
{
    bool json = false, strict = false;
    std::string folder = ".";
    bool folderGiven = false;
    for (const std::string& arg : args) {
        if (arg == "--json")
            json = true;
        else if (arg == "--strict")
            strict = true;
        else if (!arg.empty() && arg[0] != '-' && !folderGiven)
            folder = arg, folderGiven = true;
        else
            return Fail("check: unexpected argument " + arg);
    }
    std::string label, error;
    std::vector<Finding> findings;
    if (!CheckFolder(folder, label, findings, error))
        return Fail(error);
    const std::string out = json ? FindingsJson(label, findings) : FindingsText(label, findings);
    std::fputs(out.c_str(), stdout);
    bool errors = false, warnings = false;
    for (const Finding& f : findings)
        (f.error ? errors : warnings) = true;
    if (errors)
        return ExitErrors;
    // Warnings alone change the exit code only with --strict.
    return strict && warnings ? ExitWarnings : ExitClean;
}

}  // namespace pack
