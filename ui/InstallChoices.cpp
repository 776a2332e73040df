/*
 * Turns the script's defaults, the switches and an answers file into one checked set of choices
 * for the install job. ScriptChoices must fill the set first; ApplyGivenChoices then overwrites
 * only what was given and checks the result, and HandChoicesToJob passes it on before the job
 * runs. SaveAnswersFile writes the same keys that ReadAnswersFile reads, so the two must change
 * together. A refusal comes back as false with a reason text.
 */
#include "ui/InstallChoices.h"

#include "foundation/FFile.h"
#include "foundation/FIniFile.h"
#include "foundation/FString.h"
#include "installer/Installer.h"
#include "ui/ChoiceChecks.h"

namespace {

constexpr const char* kAnswersSection = "Choices";

// A flag the script may not let the user change is accepted only as its own value.
bool FlagAllowed(const std::optional<bool>& given, bool selectable, bool scriptValue, const char* name,
                 bool& choice, std::string& reason)
{
    // Not given: the choice keeps the value the caller put there.
    if (!given)
        return true;
    // With a locked script value of 1, a given 1 passes and a given 0 is refused with "(its value
    // is 1)" in the reason.
    if (!selectable && *given != scriptValue) {
        reason = std::string(name) + ": the script does not let this choice be changed (its value is " +
                 (scriptValue ? "1" : "0") + ")";
        return false;
    }
    choice = *given;
    return true;
}

bool ReadAnswerFlag(FIniFile& file, const char* key, std::optional<bool>& flag, std::string& reason)
{
    // A missing key leaves the flag unset rather than false, so it overrides nothing later.
    if (file.FindKey(key) == nullptr)
        return true;
    const std::string value = file.ReadString(key, "");
    if (value != "0" && value != "1") {
        reason = std::string("answers file: ") + key + "=" + value + ": the value must be 0 or 1";
        return false;
    }
    flag = value == "1";
    return true;
}

}  // namespace

bool ScriptFound(CInstaller& job)
{
    FString path;
    path.Format("%ssetup.ini", job.SourceDir.Text());
    if (FileExists(path.Text()))
        return true;
    path.Format("%sFILES\\setup.ini", job.SourceDir.Text());
    return FileExists(path.Text());
}

InstallChoices ScriptChoices(CInstaller& job)
{
    InstallChoices choices;
    // One buffer serves both calls; each value is copied into choices before the next call refills
    // it.
    FString text;
    job.GetDefaultFolder(text);
    choices.folder = text.Text();
    job.GetGroupName(text);
    choices.group = text.Text();
    choices.allUsers = job.IsAllUsersDefault();
    choices.startup = job.IsStartupDefault();
    choices.desktop = job.IsDesktopDefault();
    choices.fileTypes = job.IsFileTypeDefault();
    choices.autoRun = job.IsAutoRunDefault();
    return choices;
}

bool ApplyGivenChoices(CInstaller& job, const GivenChoices& given, InstallChoices& choices, std::string& reason)
{
    // The script's values are read afresh, because choices is overwritten as flags are accepted.
    // The chain stops at the first refusal, so after false the choices may be partly changed and
    // must not be used.
    const InstallChoices own = ScriptChoices(job);
    if (!FlagAllowed(given.allUsers, job.IsAllUsersSelectable(), own.allUsers,
                     given.allUsers && *given.allUsers ? "/allusers" : "/currentuser", choices.allUsers, reason) ||
        !FlagAllowed(given.startup, job.IsStartupSelectable(), own.startup, "/startup", choices.startup, reason) ||
        !FlagAllowed(given.desktop, job.IsDesktopSelectable(), own.desktop, "/desktop", choices.desktop, reason) ||
        !FlagAllowed(given.fileTypes, job.IsFileTypeSelectable(), own.fileTypes, "/filetypes", choices.fileTypes,
                     reason) ||
        !FlagAllowed(given.autoRun, job.IsAutoRunSelectable(), own.autoRun, "/autorun", choices.autoRun, reason))
        return false;
    if (given.folder)
        choices.folder = *given.folder;
    if (given.group)
        choices.group = *given.group;
    // Checked even when no folder was given, so an unacceptable default of the script is refused
    // as well; the same holds for the group below.
    if (!IsInstallFolderAcceptable(choices.folder.c_str())) {
        reason = "the installation folder is not acceptable: " + choices.folder;
        return false;
    }
    if (!IsGroupNameAcceptable(choices.group.c_str())) {
        reason = "the group name is not acceptable: " + choices.group;
        return false;
    }
    return true;
}

void HandChoicesToJob(CInstaller& job, const InstallChoices& choices)
{
    job.GroupName.Assign(choices.group.c_str());
    job.InstallDir.Assign(choices.folder.c_str());
    job.SetAllUsers(choices.allUsers ? 1 : 0);
    job.SetUseDesktop(choices.desktop ? 1 : 0);
    job.SetUseStartup(choices.startup ? 1 : 0);
    job.SetUseFileTypes(choices.fileTypes ? 1 : 0);
    job.SetUseAutoRun(choices.autoRun ? 1 : 0);
}

// The folder and the group are taken as they stand and are checked only in ApplyGivenChoices.
// After false, given may be partly filled.
bool ReadAnswersFile(const char* path, GivenChoices& given, std::string& reason)
{
    if (!FileExists(path)) {
        reason = std::string("the answers file does not exist: ") + path;
        return false;
    }
    FIniFile file(path);
    if (file.FindSection(kAnswersSection) == nullptr) {
        reason = std::string("the answers file has no [Choices] section: ") + path;
        return false;
    }
    file.SelectSection(kAnswersSection);
    if (file.FindKey("folder") != nullptr)
        given.folder = file.ReadString("folder", "");
    if (file.FindKey("group") != nullptr)
        given.group = file.ReadString("group", "");
    if (file.FindKey("scope") != nullptr) {
        const std::string scope = file.ReadString("scope", "");
        // The comparison is exact, so "AllUsers" is refused.
        if (scope != "allusers" && scope != "currentuser") {
            reason = "answers file: scope=" + scope + ": the value must be allusers or currentuser";
            return false;
        }
        given.allUsers = scope == "allusers";
    }
    return ReadAnswerFlag(file, "startup", given.startup, reason) &&
           ReadAnswerFlag(file, "desktop", given.desktop, reason) &&
           ReadAnswerFlag(file, "filetypes", given.fileTypes, reason) &&
           ReadAnswerFlag(file, "autorun", given.autoRun, reason);
}

bool SaveAnswersFile(const char* path, const InstallChoices& choices)
{
    FIniFile file(path);  // other sections of an existing file stay
    file.SelectSection(kAnswersSection);
    file.WriteString("folder", choices.folder.c_str());
    file.WriteString("group", choices.group.c_str());
    file.WriteString("scope", choices.allUsers ? "allusers" : "currentuser");
    file.WriteString("startup", choices.startup ? "1" : "0");
    file.WriteString("desktop", choices.desktop ? "1" : "0");
    file.WriteString("filetypes", choices.fileTypes ? "1" : "0");
    file.WriteString("autorun", choices.autoRun ? "1" : "0");
    // Close reports for all the writes above.
    return file.Close();
}
