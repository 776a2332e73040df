#pragma once

#include <string>
#include <vector>

class CInstaller;
struct InstallPlan;

namespace pack {

// One problem of a package, at a line of its script (1 when it belongs to no
// line). Texts are UTF-8.
struct Finding {
    int line;
    bool error;  // else a warning
    std::string code;
    std::string text;
};

// Every problem of the package the job has loaded, whose plan (made with the
// script's defaults) is given. Sorted by line.
std::vector<Finding> CheckPackage(CInstaller& job, const InstallPlan& plan);

// The parts of the check, each adding what it finds.
void CheckEncoding(CInstaller& job, std::vector<Finding>& findings);
void CheckSyntaxAndNames(CInstaller& job, std::vector<Finding>& findings);
void CheckFiles(CInstaller& job, const InstallPlan& plan, std::vector<Finding>& findings);
void CheckItemNames(CInstaller& job, std::vector<Finding>& findings);
void CheckUninstallEntry(CInstaller& job, std::vector<Finding>& findings);

// Whether a host file can register itself: a PE file, or a stand-in machine's
// shared library, that exports DllRegisterServer.
bool ExportsRegistration(const char* windowsPath);

}  // namespace pack
