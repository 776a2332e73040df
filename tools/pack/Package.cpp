/*
 * Enters a package folder, makes its install job there, and can hand that job the script's own
 * starting choices.
 */
#include "tools/pack/Package.h"

#include <sys/stat.h>

#include "foundation/FFile.h"
#include "foundation/FileOperations.h"
#include "tools/pack/Machine.h"
#include "ui/InstallChoices.h"

namespace pack {

bool OpenPackage(const std::string& host, Package& package, std::string& error)
{
    struct stat st;
    if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "not a folder: " + host;
        return false;
    }
    package.host = host;
    // The job's script path and the "setup.ini" test below are looked up from the current folder,
    // so this must come first.
    if (!HostFolderToWindows(host, package.windows) || !SetCurrentDir(package.windows.c_str())) {
        error = "the folder has no Windows path: " + host;
        return false;
    }
    package.job = std::make_unique<CInstaller>();
    package.hasScript = FileExists(package.job->ScriptPath.Text());
    // stat has already refused an empty host, so back() is valid; "pkg" and "pkg/" both give
    // "pkg/setup.ini".
    const std::string folder = host == "." ? std::string() : host + (host.back() == '/' ? "" : "/");
    const bool inFiles = !FileExists("setup.ini");
    package.scriptLabel = folder + (inFiles ? "FILES/setup.ini" : "setup.ini");
    return true;
}

void TakeDefaultChoices(CInstaller& job)
{
    HandChoicesToJob(job, ScriptChoices(job));
}

}  // namespace pack
