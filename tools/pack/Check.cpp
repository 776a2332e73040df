/*
 * Runs the parts of the package check one after another into a single list of findings.
 */
#include "tools/pack/Check.h"

#include <algorithm>

namespace pack {

std::vector<Finding> CheckPackage(CInstaller& job, const InstallPlan& plan)
{
    std::vector<Finding> findings;
    CheckEncoding(job, findings);
    CheckSyntaxAndNames(job, findings);
    CheckFiles(job, plan, findings);
    CheckItemNames(job, findings);
    CheckUninstallEntry(job, findings);
    // Stable, so findings at the same line keep the order of the calls above.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return findings;
}

}  // namespace pack
