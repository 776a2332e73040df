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

// The values of the Uninstall entry that deployment tools and the system's
// list of programs read: version, publisher, place, size, date, the icon and
// the command that removes the installation without a window.

namespace {

// The package's main program: the AUTORUN program, else the first Start-menu
// shortcut's target; empty when the script names neither or the path would
// leave the installation folder.
void FindMainProgram(FIniFile& script, const char* installDir, FString& program)
{
    program.Assign("");
    script.SelectSection(section::AutoRun);
    FString relative(script.ReadString(key::Command, ""));
    if (relative.Length() == 0) {
        FString first;
        first.Format(section::StartMenuN, 0);
        script.SelectSection(first.Text());
        if (*script.ReadString(key::Name, "") != '\0')
            relative.Assign(script.ReadString(key::File, ""));
    }
    FString joined, resolved;
    if (relative.Length() == 0)
        return;
    JoinName(joined, installDir, relative.Text());
    if (ResolveWindowsPath(joined.Text(), resolved) && FileExists(joined.Text()))
        program.Assign(joined.Text());
}

}  // namespace

void CInstaller::WriteUninstallEntryValues(const char* entryName, const char* uninstaller, const char* recordPath,
                                           bool allUsers)
{
    FWinShell shell;
    FWinRegistry key;
    if (!shell.OpenUninstallEntry(entryName, allUsers, key))
        return;
    auto text = [&](const char* name, const char* value) {
        if (key.WriteString(name, value))
            LogFormat(Log, "registry: Uninstall\\%s\\%s = %s", entryName, name, value);
    };
    auto number = [&](const char* name, unsigned value) {
        if (key.WriteInt(name, static_cast<int>(value)))
            LogFormat(Log, "registry: Uninstall\\%s\\%s = %u (DWORD)", entryName, name, value);
    };
    LogFormat(Log, "registry: Uninstall\\%s (%s)", entryName, allUsers ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER");

    FString mainProgram, productVersion, fileVersion;
    FindMainProgram(*Script, InstallDir.Text(), mainProgram);
    const bool versioned =
        mainProgram.Length() > 0 && GetFileVersion(mainProgram.Text(), productVersion, fileVersion);
    Script->SelectSection(section::Uninstall);
    FString version(Script->ReadString(key::Version, ""));
    FString publisher(Script->ReadString(key::Publisher, ""));
    if (version.Length() == 0 && versioned)
        version.Assign(productVersion.Text());
    if (publisher.Length() == 0 && versioned)
        GetFileCompanyName(mainProgram.Text(), publisher);
    if (version.Length() > 0)
        text("DisplayVersion", version.Text());
    if (publisher.Length() > 0)
        text("Publisher", publisher.Text());
    text("InstallLocation", InstallDir.Text());
    number("EstimatedSize", static_cast<unsigned>((CopiedBytes + 1023) / 1024));
    FDateTime today;
    today.Now();
    text("InstallDate", today.FormatDate("%04d%02d%02d"));
    number("NoModify", 1);
    number("NoRepair", 1);
    if (mainProgram.Length() > 0)
        text("DisplayIcon", mainProgram.Text());
    FString quiet;
    quiet.Format("\"%s\" /silent %s", uninstaller, recordPath);
    text("QuietUninstallString", quiet.Text());
}
