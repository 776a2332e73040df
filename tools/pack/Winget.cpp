/*
 * Builds winget's version, locale and installer manifests as YAML in memory, then saves them one
 * after another. Names and description come from the job's script, the rest from the caller's
 * source or from fixed values. The manifests share Head and Tail, so identifier, version and
 * manifest version agree among them. Nothing is written for a script without an Uninstall name.
 */
#include "tools/pack/Winget.h"

#include <yaml-cpp/yaml.h>

#include <fstream>

#include "installer/Installer.h"
#include "installer/ScriptNames.h"
#include "tools/pack/Machine.h"

namespace pack {
namespace {

using namespace script;

// Save spells this version again in the schema line, so the two must change together.
constexpr const char* kManifestVersion = "1.10.0";
// Serves as DefaultLocale, as PackageLocale and in the locale file's name, which must agree for
// winget to find the default locale.
constexpr const char* kLocale = "ja-JP";

bool Save(const std::string& path, const YAML::Emitter& yaml, const char* schema, std::string& error)
{
    std::ofstream file(path, std::ios::binary);
    file << "# yaml-language-server: $schema=https://aka.ms/winget-manifest." << schema << ".1.10.0.schema.json\n"
         << yaml.c_str() << "\n";
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Expects the caller to have opened the map. The version is quoted so that YAML readers keep it as
// text: a bare 1.10 could be read as the number 1.1.
void Head(YAML::Emitter& yaml, const WingetSource& source)
{
    yaml << YAML::Key << "PackageIdentifier" << YAML::Value << source.id;
    yaml << YAML::Key << "PackageVersion" << YAML::Value << YAML::DoubleQuoted << source.version;
}

// Closes the map the caller opened, so it must be the last thing emitted to a manifest.
void Tail(YAML::Emitter& yaml, const char* type)
{
    yaml << YAML::Key << "ManifestType" << YAML::Value << type;
    yaml << YAML::Key << "ManifestVersion" << YAML::Value << kManifestVersion;
    yaml << YAML::EndMap;
}

// Selects the section on each call, so callers can read from different sections in any order. The
// text is converted because the manifests are UTF-8.
std::string ScriptText(CInstaller& job, const char* sectionName, const char* keyName)
{
    job.Script->SelectSection(sectionName);
    return Utf8(job.Script->ReadString(keyName, ""));
}

}  // namespace

bool WriteWingetManifests(CInstaller& job, const WingetSource& source, const std::string& folder,
                          std::string& error)
{
    // Ends up as ProductCode, by which winget ties the package to its entry among the installed
    // programs.
    const std::string entryName = ScriptText(job, section::Uninstall, key::Name);
    const std::string displayName = ScriptText(job, section::Uninstall, key::DispText);
    if (entryName.empty()) {
        error = "the package makes no Uninstall entry ([UNINSTALL] Name), so winget cannot find its installation";
        return false;
    }
    // Falls back from the setup title to the display name, then to the entry name, which is known
    // not to be empty here; so name never is either.
    std::string name = ScriptText(job, section::Setup, key::Title);
    if (name.empty())
        name = displayName.empty() ? entryName : displayName;
    // A missing or very short text gives way to the name, so ShortDescription is never empty.
    std::string description = ScriptText(job, section::Setup, key::Text);
    if (description.size() < 3)
        description = name;

    YAML::Emitter version;
    version << YAML::BeginMap;
    Head(version, source);
    version << YAML::Key << "DefaultLocale" << YAML::Value << kLocale;
    Tail(version, "version");

    YAML::Emitter locale;
    locale << YAML::BeginMap;
    Head(locale, source);
    locale << YAML::Key << "PackageLocale" << YAML::Value << kLocale;
    locale << YAML::Key << "Publisher" << YAML::Value << source.publisher;
    locale << YAML::Key << "PackageName" << YAML::Value << name;
    locale << YAML::Key << "License" << YAML::Value << source.license;
    locale << YAML::Key << "ShortDescription" << YAML::Value << description;
    Tail(locale, "defaultLocale");

    // Tavrin writes into the Windows folder whatever the scope, so it always
    // runs elevated; the scope is the one the dialog proposes.
    YAML::Emitter installer;
    installer << YAML::BeginMap;
    Head(installer, source);
    // winget unpacks the zip and runs the nested file. RelativeFilePath is counted from the zip's
    // root, so setup.exe must lie there, not in a subfolder.
    installer << YAML::Key << "InstallerType" << YAML::Value << "zip";
    installer << YAML::Key << "NestedInstallerType" << YAML::Value << "exe";
    installer << YAML::Key << "NestedInstallerFiles" << YAML::Value << YAML::BeginSeq << YAML::BeginMap
              << YAML::Key << "RelativeFilePath" << YAML::Value << "setup.exe" << YAML::EndMap << YAML::EndSeq;
    installer << YAML::Key << "Scope" << YAML::Value << (job.IsAllUsersDefault() ? "machine" : "user");
    installer << YAML::Key << "ElevationRequirement" << YAML::Value << "elevationRequired";
    installer << YAML::Key << "InstallModes" << YAML::Value << YAML::Flow << YAML::BeginSeq << "interactive"
              << "silent" << "silentWithProgress" << YAML::EndSeq;
    // winget puts real paths in place of <INSTALLPATH> and <LOGPATH>; the quotes keep a path with
    // spaces in one argument.
    installer << YAML::Key << "InstallerSwitches" << YAML::Value << YAML::BeginMap;
    installer << YAML::Key << "Silent" << YAML::Value << "/silent";
    installer << YAML::Key << "SilentWithProgress" << YAML::Value << "/passive";
    installer << YAML::Key << "InstallLocation" << YAML::Value << "/folder=\"<INSTALLPATH>\"";
    installer << YAML::Key << "Log" << YAML::Value << "/log=\"<LOGPATH>\"";
    installer << YAML::EndMap;
    // winget takes 0 as success by itself; these are further codes to accept. A code listed here
    // must not appear in the table below too, as winget rejects duplicates.
    installer << YAML::Key << "InstallerSuccessCodes" << YAML::Value << YAML::Flow << YAML::BeginSeq << 3010 << 1641
              << YAML::EndSeq;
    const struct {
        int code;
        const char* response;
    } expected[] = {{1602, "cancelledByUser"}, {1603, "contactSupport"}, {1618, "installInProgress"},
                    {1620, "contactSupport"},  {1622, "contactSupport"}, {1639, "invalidParameter"}};
    installer << YAML::Key << "ExpectedReturnCodes" << YAML::Value << YAML::BeginSeq;
    for (const auto& e : expected)
        installer << YAML::BeginMap << YAML::Key << "InstallerReturnCode" << YAML::Value << e.code << YAML::Key
                  << "ReturnResponse" << YAML::Value << e.response << YAML::EndMap;
    installer << YAML::EndSeq;
    // An install beside an old one would make a second Uninstall entry.
    installer << YAML::Key << "UpgradeBehavior" << YAML::Value << "uninstallPrevious";
    // winget compares these with the installed entry to recognise the package and its version, so
    // they must match what the installation registers.
    installer << YAML::Key << "AppsAndFeaturesEntries" << YAML::Value << YAML::BeginSeq << YAML::BeginMap;
    installer << YAML::Key << "DisplayName" << YAML::Value << displayName;
    installer << YAML::Key << "Publisher" << YAML::Value << source.publisher;
    installer << YAML::Key << "DisplayVersion" << YAML::Value << YAML::DoubleQuoted << source.version;
    installer << YAML::Key << "ProductCode" << YAML::Value << entryName;
    installer << YAML::EndMap << YAML::EndSeq;
    // A single installer; the settings given above at the top level apply to it.
    installer << YAML::Key << "Installers" << YAML::Value << YAML::BeginSeq << YAML::BeginMap;
    installer << YAML::Key << "Architecture" << YAML::Value << "x64";
    installer << YAML::Key << "InstallerUrl" << YAML::Value << source.url;
    installer << YAML::Key << "InstallerSha256" << YAML::Value << source.sha256;
    installer << YAML::EndMap << YAML::EndSeq;
    Tail(installer, "installer");

    // Saving stops at the first failure, and manifests written before it stay on disk. The folder
    // must exist, since opening a file does not create it.
    const std::string base = folder + "/" + source.id;
    return Save(base + ".yaml", version, "version", error) &&
           Save(base + ".locale." + kLocale + ".yaml", locale, "defaultLocale", error) &&
           Save(base + ".installer.yaml", installer, "installer", error);
}

}  // namespace pack
