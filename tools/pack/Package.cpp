#include "tools/pack/Package.h"

#include <sys/stat.h>

#include "foundation/FFile.h"
#include "foundation/FileOperations.h"
#include "tools/pack/Machine.h"

namespace pack {

bool OpenPackage(const std::string& host, Package& package, std::string& error)
{
    struct stat st;
    if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "not a folder: " + host;
        return false;
    }
    package.host = host;
    if (!HostFolderToWindows(host, package.windows) || !SetCurrentDir(package.windows.c_str())) {
        error = "the folder has no Windows path: " + host;
        return false;
    }
    package.job = std::make_unique<CInstaller>();
    package.hasScript = FileExists(package.job->ScriptPath.Text());
    const std::string folder = host == "." ? std::string() : host + (host.back() == '/' ? "" : "/");
    const bool inFiles = !FileExists("setup.ini");
    package.scriptLabel = folder + (inFiles ? "FILES/setup.ini" : "setup.ini");
    return true;
}

void TakeDefaultChoices(CInstaller& job)
{
    FString folder;
    job.GetDefaultFolder(folder);
    job.InstallDir.Assign(folder.Text());
    job.GetGroupName(job.GroupName);
    job.SetAllUsers(job.IsAllUsersDefault() ? 1 : 0);
    job.SetUseStartup(job.IsStartupDefault() ? 1 : 0);
    job.SetUseDesktop(job.IsDesktopDefault() ? 1 : 0);
    job.SetUseFileTypes(job.IsFileTypeDefault() ? 1 : 0);
    job.SetUseAutoRun(job.IsAutoRunDefault() ? 1 : 0);
}

}  // namespace pack
