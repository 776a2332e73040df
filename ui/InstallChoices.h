#pragma once

#include <string>

#include "ui/CommandLine.h"

class CInstaller;

// The dialog's choices, complete: what "実行する" hands to the install job.
struct InstallChoices {
    std::string folder;
    std::string group;
    bool allUsers = false;
    bool startup = false;
    bool desktop = false;
    bool fileTypes = false;
    bool autoRun = false;
};

// The script is where the job looks for it: the package folder or its FILES folder.
bool ScriptFound(CInstaller& job);

// What the dialog proposes when it opens: the script's defaults, its folder
// and its group.
InstallChoices ScriptChoices(CInstaller& job);

// Puts the given choices over the script's. A choice the script does not make
// selectable is refused unless it equals the script's own value; the folder
// and the group must pass the checks of "実行する". False with the reason when
// something is refused.
bool ApplyGivenChoices(CInstaller& job, const GivenChoices& given, InstallChoices& choices, std::string& reason);

// Hands the choices to the job, as "実行する" does.
void HandChoicesToJob(CInstaller& job, const InstallChoices& choices);

// The choices of an answers file: an INI file whose [Choices] section has
// the switches' names as keys (folder, group, scope = allusers | currentuser,
// startup, desktop, filetypes, autorun, the last four 0 or 1); a key that is
// missing is not given. False with the reason when the file is missing or a
// value is bad.
bool ReadAnswersFile(const char* path, GivenChoices& given, std::string& reason);
// Writes every choice in that form; false when the file cannot be written.
bool SaveAnswersFile(const char* path, const InstallChoices& choices);
