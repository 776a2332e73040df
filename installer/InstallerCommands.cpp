/*
 * Runs the programs the setup script names and logs each start through CommandLog. RunPreCommands
 * and RunEndCommands share one loop over numbered sections; they differ in the working folder and
 * in whether failures get message lines. RunAutoRun builds its command line from a single section
 * and does not wait for the program. It and RunEndCommands make InstallDir the current folder
 * while they start programs, then put the former one back.
 */
#include <cstdint>

#include "foundation/CommandLog.h"
#include "foundation/FWinShell.h"
#include "foundation/FailureCause.h"
#include "foundation/FileOperations.h"
#include "foundation/InstallationNames.h"
#include "foundation/WindowsPath.h"
#include "installer/Installer.h"
#include "installer/InstallerPaths.h"
#include "installer/ScriptNames.h"

using namespace script;

// The package's own programs: PRECOMMAND%d before the copy, ENDCOMMAND%d after
// the uninstall record, AUTORUN after the progress window has closed.

bool CInstaller::RunCommandSections(const char* sectionFormat, bool namesFailures)
{
    bool result = true;
    FWinShell shell;
    // Numbering starts at 0 and the first section without a Command ends the loop, so with
    // sections 0, 1 and 3, number 3 is not reached.
    for (int n = 0;; ++n) {
        FString section, command, line;
        section.Format(sectionFormat, n);
        Script->SelectSection(section.Text());
        command.Assign(Script->ReadString(key::Command, ""));
        if (command.Length() == 0)
            break;
        SetStatus(Script->ReadString(key::Message, ""));
        // Only the program is quoted, so its path may hold spaces while Option can carry several
        // arguments: my tool.exe with /a /b becomes "my tool.exe" /a /b.
        line.Format("\"%s\" %s", command.Text(), Script->ReadString(key::Option, ""));
        bool wait = Script->ReadBool(key::Wait, false);
        // Set to 0 anew for each program, so an earlier program's code cannot count against this
        // one.
        std::uint32_t exitCode = 0;
        CommandLog logged(Log);
        const bool started = shell.RunProgram(line.Text(), wait, kShowCommand, &exitCode) != 0;
        logged.Finish(line.Text(), started, wait, exitCode);
        if (!started || exitCode != 0)
            result = false;  // the remaining commands still run
        if (namesFailures && !started) {
            FString message;
            message.Format("エラー:プログラムが起動できませんでした。%s(%s)", FailureCause(), line.Text());
            AddMessage(message.Text());
        } else if (namesFailures && exitCode != 0) {
            FString message;
            message.Format("エラー:プログラムが終了コード%uで終了しました(%s)", static_cast<unsigned>(exitCode), line.Text());
            AddMessage(message.Text());
        }
    }
    return result;
}

bool CInstaller::RunPreCommands()
{
    // The job stops when one fails, so each failure is named.
    return RunCommandSections(section::PreCommandN, true);
}

bool CInstaller::RunEndCommands()
{
    FString remembered;
    // The current folder belongs to the whole process, so it is remembered here and restored once
    // the commands have been started.
    GetCurrentDir(remembered);
    SetCurrentDir(InstallDir.Text());
    // With false, a failing command shows in the result and gets no message line.
    bool result = RunCommandSections(section::EndCommandN, false);
    SetCurrentDir(remembered.Text());
    return result;
}

bool CInstaller::RunAutoRun()
{
    // An unchosen option and an empty Command both count as success, as there is nothing to start.
    if (!UseAutoRun)
        return true;
    Script->SelectSection(section::AutoRun);
    FString command(Script->ReadString(key::Command, ""));
    if (command.Length() == 0)
        return true;
    // The program lies in the installation folder; a path that Windows would
    // resolve elsewhere ("..", blank components) is not started.
    FString program, resolved;
    // The joined path is what gets checked, and it is also what is started; resolved only receives
    // the check's output.
    JoinName(program, InstallDir.Text(), command.Text());
    if (!ResolveWindowsPath(program.Text(), resolved))
        return false;
    FString line("\"");
    line.Append(program.Text());
    line.Append("\" ");
    line.Append(Script->ReadString(key::Option, ""));

    FString remembered;
    GetCurrentDir(remembered);
    SetCurrentDir(InstallDir.Text());
    FWinShell shell;
    // Without waiting there is no exit code to fetch, hence the null pointer and the 0 given to
    // the log. The result says only whether the program started.
    bool started = shell.RunProgram(line.Text(), false, kShowCommand, nullptr) != 0;
    CommandLog(Log).Finish(line.Text(), started, false, 0);
    SetCurrentDir(remembered.Text());
    return started;
}
