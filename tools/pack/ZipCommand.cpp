/*
 * Turns a package folder into a zip and, when asked, writes winget manifests that describe that
 * zip. The arguments are read and the package is checked first, so a refusal there comes before
 * any file is written. The zip follows, and its finished bytes are hashed for the manifests, whose
 * version and publisher are taken from the package's own script when no switch gave them. Without
 * a manifest folder the work ends at the zip.
 */
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "installer/ScriptNames.h"
#include "tools/pack/Check.h"
#include "tools/pack/Commands.h"
#include "tools/pack/Machine.h"
#include "tools/pack/Output.h"
#include "tools/pack/Package.h"
#include "tools/pack/Winget.h"
#include "tools/pack/Zip.h"

namespace pack {

bool CheckFolder(const std::string& host, std::string& label, std::vector<Finding>& findings, std::string& error);

namespace {

// The absolute form of a path whose folder exists.
std::string Absolute(const std::string& path)
{
    char real[PATH_MAX];
    // Only the folder part is resolved, since realpath needs an existing path and the output may
    // not exist yet. With /home/u as the current folder, out/a.zip becomes /home/u/out/a.zip if
    // out is a real folder there.
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (realpath(folder.c_str(), real) == nullptr)
        return path;
    // The root already ends in a slash, so /a.zip stays /a.zip and does not become //a.zip.
    return std::string(real) + (std::string(real) == "/" ? "" : "/") + name;
}

// A key of the script's [UNINSTALL] section, in UTF-8.
std::string UninstallValue(CInstaller& job, const char* keyName)
{
    job.Script->SelectSection(script::section::Uninstall);
    return Utf8(job.Script->ReadString(keyName, ""));
}

}  // namespace

int ZipCommand(const std::vector<std::string>& args)
{
    std::string folder = ".", output, wingetDir;
    WingetSource winget;
    winget.license = "Proprietary";
    bool folderGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string* value = arg == "-o" ? &output : arg == "--winget" ? &wingetDir : arg == "--id" ? &winget.id
                           : arg == "--url" ? &winget.url : arg == "--version" ? &winget.version
                           : arg == "--publisher" ? &winget.publisher : arg == "--license" ? &winget.license : nullptr;
        if (value != nullptr) {
            // The next argument is taken as the value whatever it starts with, so "-o --id" names
            // the output "--id"; a repeated option overwrites the earlier value.
            if (i + 1 == args.size())
                return Fail("zip: " + arg + " needs a value");
            *value = args[++i];
        } else if (!arg.empty() && arg[0] != '-' && !folderGiven) {
            folder = arg;
            folderGiven = true;
        } else {
            return Fail("zip: unexpected argument " + arg);
        }
    }
    if (output.empty())
        return Fail("zip: give the zip's path with -o FILE.zip");
    if (!wingetDir.empty() && (winget.id.empty() || winget.url.empty()))
        return Fail("zip: --winget needs --id PUBLISHER.NAME and --url URL");
    struct stat setup;
    if (!wingetDir.empty() && stat((folder + "/setup.exe").c_str(), &setup) != 0)
        return Fail("zip: --winget needs the package's setup.exe (the Windows build's), which winget starts");

    std::string label, error;
    std::vector<Finding> findings;
    if (!CheckFolder(folder, label, findings, error))
        return Fail(error);
    bool errors = false;
    // Findings that are not errors do not stop the zip.
    for (const Finding& f : findings)
        errors = errors || f.error;
    if (errors) {
        std::fputs(FindingsText(label, findings).c_str(), stderr);
        std::fputs("tavrin-pack: zip: the check found errors; nothing was written\n", stderr);
        return ExitErrors;
    }

    char real[PATH_MAX];
    if (realpath(folder.c_str(), real) == nullptr)
        return Fail("zip: cannot read " + folder);
    const std::string zipPath = Absolute(output);
    // The skip paths are absolute, like real, so that a zip or manifest folder placed inside the
    // tree can be recognized and left out.
    std::vector<std::string> skip = {zipPath, zipPath + ".tmp"};
    if (!wingetDir.empty()) {
        // mkdir makes only the last level, and its result is not looked at, so a folder that
        // exists already is fine.
        mkdir(wingetDir.c_str(), 0777);
        skip.push_back(Absolute(wingetDir));
    }
    std::vector<std::string> names;
    if (!ListTree(real, skip, names, error)) {
        std::fprintf(stderr, "tavrin-pack: zip: %s\n", error.c_str());
        return ExitErrors;
    }
    if (!WriteZip(real, names, zipPath, error))
        return Fail("zip: " + error);
    if (wingetDir.empty())
        return ExitClean;

    Package package;
    if (!OpenPackage(folder, package, error))
        return Fail(error);
    // The hash must be that of the finished file, so this has to stay after WriteZip.
    winget.sha256 = FileSha256(zipPath);
    if (winget.version.empty())
        winget.version = UninstallValue(*package.job, script::key::Version);
    if (winget.publisher.empty())
        winget.publisher = UninstallValue(*package.job, script::key::Publisher);
    if (winget.version.empty() || winget.publisher.empty())
        return Fail("zip: winget needs the version and publisher: [UNINSTALL] Version= and Publisher=, or "
                    "--version and --publisher");
    if (!WriteWingetManifests(*package.job, winget, wingetDir, error))
        return Fail("zip: " + error);
    return ExitClean;
}

}  // namespace pack
