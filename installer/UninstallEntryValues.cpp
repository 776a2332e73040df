/*
 * Builds the extra values of an Uninstall entry as a list, then writes that list to the registry.
 * Building touches no registry key, so the same list can be shown without installing. The writer
 * first finds the main program on disk, because its version resource fills in what the script
 * leaves out. The functions share the script's selected section, and each selects its own before
 * reading.
 */
#include "installer/UninstallEntryValues.h"

#include "foundation/FDateTime.h"
#include "foundation/FFile.h"
#include "foundation/FWinRegistry.h"
#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "foundation/WindowsPath.h"
#include "installer/Installer.h"
#include "installer/InstallerPaths.h"
#include "installer/ScriptNames.h"

using namespace script;

// Leaves AUTORUN or STARTMENU0 selected in the script, so a caller must select its own section
// again before reading further keys.
std::string MainProgramName(FIniFile& script)
{
    script.SelectSection(section::AutoRun);
    std::string relative = script.ReadString(key::Command, "");
    if (!relative.empty())
        return relative;
    FString first;
    first.Format(section::StartMenuN, 0);
    script.SelectSection(first.Text());
    // An empty Name means there is no first shortcut, so its File is not used even when one is
    // set.
    if (*script.ReadString(key::Name, "") == '\0')
        return "";
    return script.ReadString(key::File, "");
}

std::vector<UninstallEntryValue> UninstallEntryValues(FIniFile& script, const std::string& installDir,
                                                      const std::string& mainProgram,
                                                      unsigned long long copiedBytes, const std::string& uninstaller,
                                                      const std::string& recordPath)
{
    std::vector<UninstallEntryValue> values;
    auto text = [&values](const char* name, const std::string& value) { values.push_back({name, value}); };
    auto number = [&values](const char* name, std::uint32_t value) { values.push_back({name, "", true, value}); };

    FString productVersion, fileVersion, company;
    const bool versioned =
        !mainProgram.empty() && GetFileVersion(mainProgram.c_str(), productVersion, fileVersion);
    script.SelectSection(section::Uninstall);
    std::string version = script.ReadString(key::Version, "");
    std::string publisher = script.ReadString(key::Publisher, "");
    // The script's own values win; the version resource only fills gaps. The company name is tried
    // only when the file's version could be read.
    if (version.empty() && versioned)
        version = productVersion.Text();
    if (publisher.empty() && versioned && GetFileCompanyName(mainProgram.c_str(), company))
        publisher = company.Text();
    if (!version.empty())
        text("DisplayVersion", version);
    if (!publisher.empty())
        text("Publisher", publisher);
    text("InstallLocation", installDir);
    // Whole kilobytes, rounded up: 1024 bytes give 1, 1025 give 2, and 0 stays 0.
    number("EstimatedSize", static_cast<std::uint32_t>((copiedBytes + 1023) / 1024));
    FDateTime today;
    today.Now();
    text("InstallDate", today.FormatDate("%04d%02d%02d"));
    number("NoModify", 1);
    number("NoRepair", 1);
    // mainProgram only decides whether there is an icon. The path is built from installDir, since
    // for a plan mainProgram lies in the package and not where the icon will be.
    if (!mainProgram.empty()) {
        FString program;
        JoinName(program, installDir.c_str(), MainProgramName(script).c_str());
        text("DisplayIcon", program.Text());
    }
    text("QuietUninstallString", "\"" + uninstaller + "\" /silent " + recordPath);
    return values;
}

void CInstaller::WriteUninstallEntryValues(const char* entryName, const char* uninstaller, const char* recordPath,
                                           bool allUsers)
{
    FWinShell shell;
    FWinRegistry key;
    if (!shell.OpenUninstallEntry(entryName, allUsers, key))
        return;
    // The version comes from the program as installed (a newer one kept counts).
    const std::string main = MainProgramName(*Script);
    FString program, resolved;
    JoinName(program, InstallDir.Text(), main.c_str());
    // With an empty name the joined path would not name a program, hence the first test. When any
    // test fails, an empty path is passed on, which drops the icon and the version fallback.
    const bool present = !main.empty() && ResolveWindowsPath(program.Text(), resolved) && FileExists(program.Text());
    for (const UninstallEntryValue& value : UninstallEntryValues(*Script, InstallDir.Text(),
                                                                 present ? program.Text() : "", CopiedBytes,
                                                                 uninstaller, recordPath)) {
        // Only values that were really written reach the log, and a failed write does not stop the
        // ones after it.
        if (value.isNumber ? key.WriteInt(value.name, static_cast<int>(value.number))
                           : key.WriteString(value.name, value.text.c_str())) {
            if (value.isNumber)
                LogFormat(Log, "registry: Uninstall\\%s\\%s = %u (DWORD)", entryName, value.name,
                          static_cast<unsigned>(value.number));
            else
                LogFormat(Log, "registry: Uninstall\\%s\\%s = %s", entryName, value.name, value.text.c_str());
        }
    }
}
