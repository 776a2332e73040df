/*
 * Carries out one run of the program, from the command line to an outcome and an exit code. Go
 * opens the log, lets Outcome pick help, install or uninstall in interactive or unattended form,
 * and turns exceptions into a failure; afterwards it destroys the windows and finishes the log.
 * Unattended runs share RunUnattended, which swaps in the fixed answers while the job runs. The
 * log pointer, the written head and the restart flag are shared by these steps, so the object
 * serves a single run.
 */
#include "ui/Program.h"

#include <exception>
#include <memory>
#include <string>

#include "foundation/FFile.h"
#include "foundation/FLog.h"
#include "foundation/FWinShell.h"
#include "foundation/LogHead.h"
#include "installer/Installer.h"
#include "ui/FixedAnswers.h"
#include "ui/HelpText.h"
#include "ui/InstallChoices.h"
#include "ui/Main.h"
#include "ui/ProgramWindows.h"
#include "ui/Status.h"
#include "ui/UnattendedRun.h"
#include "ui/WindowHost.h"
#include "uninstaller/Uninstaler.h"

namespace {

// One run of the program from its parsed command line to its outcome.
class Run {
public:
    // The arguments are kept as a pointer and references, not copied, so they must outlive the
    // run.
    Run(const char* commandLine, const CommandLine& line, const FrontEnd& frontEnd)
        : commandLine(commandLine), line(line), frontEnd(frontEnd), host(Host())
    {
    }

    ProgramRun Go()
    {
        ProgramRun run;
        run.mode = line.mode;
        run.switches = line.switches;
        if (line.log && !log.Open(line.log->c_str())) {
            // A log that was asked for but can't be opened stops the run before anything is
            // changed on the machine.
            run.outcome = RunOutcome::LogNotCreated;  // nothing else is done
        } else {
            if (log.IsOpen())
                logged = &log;
            try {
                run.outcome = Outcome();
            } catch (const std::exception& error) {
                LogFormat(logged, "exception: %s", error.what());
                // A silent run must not show a box, so the log is the only place where the error
                // text appears.
                if (line.mode != RunMode::Silent)
                    host.ShowException(error.what());
                run.outcome = RunOutcome::Failed;
            }
            // Comes before the log is closed, because the windows' jobs were given a pointer to
            // it. An unattended installation has called it once already, so it must bear a second
            // call.
            DestroyWindows();
        }
        // Without switches the exit code is 0 even after a failure; the outcome itself still tells
        // them apart.
        run.exitCode = line.switches ? WindowsExitCode(run.outcome) : 0;
        if (logged != nullptr) {
            // Writes a head only if the run ended before any step wrote one, so the end of the log
            // never stands without it.
            Head(false, "");
            WriteLogEnd(log, ExitCodeOf(run.outcome).meaning, run.exitCode, restartNeeded);
            log.Close();
        }
        return run;
    }

private:
    RunOutcome Outcome()
    {
        // The order matters: a faulty command line is refused even when it also asks for help, and
        // help wins over installing or uninstalling.
        if (!line.error.empty())
            return Refuse(line.error);
        if (line.help) {
            const std::string text = SwitchesHelpText();
            if (frontEnd.helpText)
                frontEnd.helpText(text.c_str());
            else
                ShowMessageBox(nullptr, text.c_str(), "セットアップ", MB_OK | MB_ICONINFORMATION);
            return RunOutcome::Done;
        }
        if (line.Uninstall())
            return line.mode == RunMode::Interactive ? UninstallInteractive() : UninstallUnattended();
        return line.mode == RunMode::Interactive ? InstallInteractive() : InstallUnattended();
    }

    // The first lines of the log, once.
    void Head(bool allUsers, const char* folder)
    {
        if (logged == nullptr || headWritten)
            return;
        // Later calls do nothing, so the first caller fixes the scope and the folder shown in the
        // head.
        headWritten = true;
        WriteLogHead(log, commandLine, allUsers, folder);
    }

    RunOutcome Refuse(const std::string& reason)
    {
        // A refusal may come before the usual head is written; the reason has to stand below one.
        Head(false, "");
        LogFormat(logged, "bad command line: %s", reason.c_str());
        if (line.mode == RunMode::Interactive) {
            const std::string text = "コマンドラインが正しくありません。\r\n" + reason;
            ShowMessageBox(nullptr, text.c_str(), "セットアップ", MB_OK | MB_ICONERROR);
        }
        return RunOutcome::BadCommandLine;
    }

    // The choices of the switches and the answers file over the script's.
    bool ResolveChoices(CInstaller& job, InstallChoices& choices, std::string& reason)
    {
        GivenChoices given = line.choices;
        if (line.answers) {
            GivenChoices fromFile;
            if (!ReadAnswersFile(line.answers->c_str(), fromFile, reason))
                return false;
            given.FillFrom(fromFile);
        }
        // Has to come before ApplyGivenChoices, which overwrites only the given values and checks
        // the whole set.
        choices = ScriptChoices(job);
        return ApplyGivenChoices(job, given, choices, reason);
    }

    RunOutcome InstallInteractive()
    {
        // Creating the windows also creates the install job, so MainForm->InstallJob can be used
        // only after this.
        CreateInstallWindows();
        CInstaller& job = *MainForm->InstallJob;
        job.Log = logged;
        if (line.choices.Any() || line.answers) {
            InstallChoices choices;
            std::string reason;
            if (!ResolveChoices(job, choices, reason))
                return Refuse(reason);
            // The dialog still opens with these values, and the user may change them before
            // starting.
            MainForm->Preset(choices);
        }
        if (line.saveAnswers)
            MainForm->SaveAnswersTo = *line.saveAnswers;
        Head(job.IsAllUsersDefault(), job.SourceDir.Text());
        host.Run(*MainForm);

        const int progress = MainForm->ProgressResult;
        // The progress window was never shown. The dialog doesn't start without a script, so a
        // missing one is reported as the cause rather than a cancellation.
        if (progress == mrNone)
            return ScriptFound(job) ? RunOutcome::Cancelled : RunOutcome::NoScript;
        restartNeeded = job.RestartNeeded != 0;
        if (progress == mrAbort || job.GetResult() != 0)
            return RunOutcome::Failed;
        // The user wanted the restart; if it could not be started it is still pending.
        if (progress == mrCancel)
            return MainForm->RestartStarted ? RunOutcome::RestartStarted : RunOutcome::RestartPending;
        return restartNeeded ? RunOutcome::RestartPending : RunOutcome::Done;
    }

    RunOutcome UninstallInteractive()
    {
        // Looked up before the job runs, so nothing the job does to the file can change how Ended
        // reads a failure.
        const bool recordExists = FileExists(line.recordPath.c_str());
        CreateUninstallWindow(line.recordPath.c_str());
        StatusForm->Job->Log = logged;
        Head(false, line.recordPath.c_str());
        host.Run(*StatusForm);
        if (StatusForm->StartFailed)
            return RunOutcome::Failed;
        if (!StatusForm->JobStarted)
            return RunOutcome::Cancelled;  // No to the confirmation
        return Ended(*StatusForm->Job, recordExists, StatusForm->RestartStarted);
    }

    RunOutcome InstallUnattended()
    {
        std::unique_ptr<CInstaller> job(new CInstaller());
        job->Log = logged;
        // Tested before the choices are resolved, since without a script there are no proper
        // defaults to check them against.
        if (!ScriptFound(*job)) {
            Head(false, job->SourceDir.Text());
            LogFormat(logged, "no setup script (setup.ini) in %s", job->SourceDir.Text());
            return RunOutcome::NoScript;
        }
        InstallChoices choices;
        std::string reason;
        if (!ResolveChoices(*job, choices, reason))
            return Refuse(reason);
        Head(choices.allUsers, job->SourceDir.Text());
        LogFormat(logged, "choices: folder %s, group %s, %s, startup %d, desktop %d, file types %d, autorun %d",
                  choices.folder.c_str(), choices.group.c_str(), choices.allUsers ? "all users" : "current user",
                  choices.startup, choices.desktop, choices.fileTypes, choices.autoRun);
        // Unlike in the dialog, a failed write ends the run here, before the job has been given
        // anything.
        if (line.saveAnswers && !SaveAnswersFile(line.saveAnswers->c_str(), choices))
            return Refuse("the answers file cannot be written: " + *line.saveAnswers);
        HandChoicesToJob(*job, choices);
        if (!MachineIsFree())
            return Busy();
        const RunOutcome outcome = RunUnattended(*job, false);
        // The program isn't started when Windows is already restarting, but a restart that is
        // merely pending doesn't hold it back.
        if (outcome == RunOutcome::Done || outcome == RunOutcome::RestartPending)
            job->RunAutoRun();
        // The job is deleted on return, so waiting for the call in Go would leave the window
        // pointing at a dead job.
        DestroyWindows();  // the progress window before the job it shows
        return outcome;
    }

    RunOutcome UninstallUnattended()
    {
        const bool recordExists = FileExists(line.recordPath.c_str());
        Head(false, line.recordPath.c_str());
        if (!MachineIsFree())
            return Busy();
        auto* job = new CUninstaller(line.recordPath.c_str());
        job->Log = logged;
        std::unique_ptr<CUninstaller> owned(job);
        // The condition must match the one in RunUnattended: where a window is used it owns the
        // job, otherwise this function deletes it. If they differed, the job would leak or be
        // deleted twice.
        if (line.mode == RunMode::Passive && !frontEnd.statusLine)
            owned.release();  // the progress window takes it
        return RunUnattended(*job, true, recordExists);
    }

    RunOutcome Busy()
    {
        LogLine(logged, "another install or uninstall job holds the machine; nothing was done");
        return RunOutcome::MachineBusy;
    }

    // Runs the job with the fixed answers: in the progress window, which
    // closes itself (a passive run where the front end shows windows), or
    // with no window at all.
    RunOutcome RunUnattended(FJob& job, bool uninstall, bool recordExists = true)
    {
        // The answers object lives on this stack frame, so the previous interface has to be back
        // in place before the function returns.
        FUserInterface* previous = GetUserInterface();
        FixedAnswers answers(logged);
        SetUserInterface(&answers);
        bool started = true;
        if (line.mode == RunMode::Passive && !frontEnd.statusLine) {
            StatusForm = new TStatusForm();
            StatusForm->Create();
            if (uninstall)
                StatusForm->SetUninstallJob(&job);
            else
                StatusForm->SetInstallJob(&job);
            // Set before Run, because nobody is there to close the window and Run would otherwise
            // wait for a user.
            StatusForm->ClosesItself = true;
            host.Run(*StatusForm);
            started = StatusForm->JobStarted;
        } else {
            // A silent run passes no status line even if the front end offers one.
            started = RunJobWithoutWindow(job, line.mode == RunMode::Passive ? frontEnd.statusLine : nullptr);
        }
        SetUserInterface(previous);
        if (!started) {
            LogLine(logged, "the job could not be started");
            return RunOutcome::Failed;
        }
        bool restartStarted = false;
        // Restarts only if the switch allows it, the job needs it and the job succeeded. If the
        // restart fails, the outcome becomes RestartPending.
        if (line.restart && job.RestartNeeded && job.GetResult() == 0) {
            FWinShell shell;
            restartStarted = shell.RebootWindows();
            LogLine(logged, restartStarted ? "the restart of Windows was started"
                                           : "the restart of Windows failed; restart it by hand");
        }
        return Ended(job, recordExists, restartStarted);
    }

    // The outcome of a job that ran.
    RunOutcome Ended(FJob& job, bool recordExists, bool restartStarted)
    {
        restartNeeded = job.RestartNeeded != 0;
        // A failure is blamed on the record only when it was missing beforehand; installations
        // pass true by default and so get Failed. With result 0, nothing left unfinished, a
        // restart needed and none started, the outcome is RestartPending.
        if (job.GetResult() != 0)
            return recordExists ? RunOutcome::Failed : RunOutcome::RecordNotFound;
        if (job.LeftUnfinished())
            return RunOutcome::Failed;
        if (restartStarted)
            return RunOutcome::RestartStarted;
        return restartNeeded ? RunOutcome::RestartPending : RunOutcome::Done;
    }

    const char* commandLine;
    const CommandLine& line;
    const FrontEnd& frontEnd;
    WindowHost& host;
    FLog log;
    // Null unless the log is open; this pointer, not log itself, is what the jobs receive.
    FLog* logged = nullptr;
    bool headWritten = false;
    bool restartNeeded = false;
};

}  // namespace

ProgramRun RunProgramWith(const char* commandLine, const FrontEnd& frontEnd)
{
    Host().SetApplicationTitle("セットアップ");
    // A local that lives until Go returns, as Run keeps only a reference to it.
    const CommandLine line = ParseCommandLine(commandLine);
    return Run(commandLine, line, frontEnd).Go();
}

int RunProgram(const char* commandLine) { return RunProgramWith(commandLine, FrontEnd()).exitCode; }
