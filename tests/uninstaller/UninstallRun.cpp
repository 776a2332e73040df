/*
 * Runs the install and uninstall jobs for the tests and gathers what they report. A run fills in
 * the job's fields, calls Start and hands the job to Finish, which polls until the job ends and
 * copies its result, status and messages into a JobOutcome. The other helpers build the paths,
 * names and record files that a test sets up around such a run.
 */
#include "tests/uninstaller/UninstallRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "installer/Installer.h"
#include "uninstaller/Uninstaler.h"

namespace {

// Polls a started job as the progress window's timer does, until it ends.
template <class Job>
JobOutcome Finish(Job& job)
{
    JobOutcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    FString status;
    while (job.IsRunning()) {
        job.GetStatus(status);
        if (std::chrono::steady_clock::now() > deadline) {
            // A job that never ends cannot be destroyed safely.
            std::fprintf(stderr, "the job did not end; last status: %s\n", status.Text());
            std::abort();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Read only after the loop, when the job has ended. The status is fetched again because the
    // last poll may have seen an earlier text.
    outcome.result = job.GetResult();
    job.GetStatus(status);
    outcome.status = status.Text();
    outcome.restartNeeded = job.RestartNeeded;
    for (int i = 0; i < job.Messages.Count(); ++i)
        outcome.messages.push_back(job.Messages.GetAt(i)->Text());
    return outcome;
}

const WindowHandle kProgressWindow = reinterpret_cast<WindowHandle>(static_cast<std::uintptr_t>(0x5A5A));

}  // namespace

JobOutcome RunUninstall(const std::string& recordPath, FLog* log)
{
    CUninstaller job(recordPath.c_str());
    job.Log = log;
    job.OwnerWindow = kProgressWindow;
    if (!job.Start()) {
        ADD_FAILURE() << "the uninstall job did not start";
        // -2 marks a job that never ran, and the test is already failed at this point.
        return JobOutcome{-2, "", {}, 0};
    }
    return Finish(job);
}

JobOutcome InstallPackage(const TestPackage& package, const InstallChoices& choices)
{
    // The current folder belongs to the whole process, so it is put back below, once the inner
    // block has destroyed the job.
    FString previous;
    GetCurrentDir(previous);
    EXPECT_TRUE(SetCurrentDir(package.Path().c_str())) << package.Path();
    JobOutcome outcome{-2, "", {}, 0};
    {
        CInstaller job;
        job.InstallDir.Assign(choices.installDir.c_str());
        job.GroupName.Assign(choices.groupName.c_str());
        job.SetAllUsers(choices.allUsers);
        job.SetUseStartup(choices.useStartup);
        job.SetUseDesktop(choices.useDesktop);
        job.SetUseFileTypes(choices.useFileTypes);
        job.Log = choices.log;
        job.OwnerWindow = kProgressWindow;
        if (job.Start())
            outcome = Finish(job);
        else
            ADD_FAILURE() << "the install job did not start";
    }
    SetCurrentDir(previous.Text());
    return outcome;
}

std::string WindowsDir()
{
    FWinShell shell;
    return shell.GetWindowsDir();
}

std::string ProgramFilesDir()
{
    FWinShell shell;
    return shell.GetProgramFilesDir();
}

std::string WorkingCopyPath() { return WindowsDir() + "\\_tavrinuninst0644.dat.tmp"; }

std::string RecordPathIn(const std::string& installDir) { return JoinPath(installDir, "_tavrinuninst0644.dat"); }

bool WriteRecord(const std::string& path, const std::string& text)
{
    std::string crlf;
    // Each "\n" gains a "\r", so the text must not bring its own: "\r\n" would become "\r\r\n".
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return WriteBytes(path, crlf);
}

std::string UniqueName(const std::string& stem)
{
    // The serial keeps names within one process apart even when the clock gives the same value
    // twice: stem "tvr" may give "tvr123456789-1", then "tvr987654321-2".
    static int serial = 0;
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return stem + std::to_string(now % 1000000000) + "-" + std::to_string(++serial);
}

std::string FixtureBytes(const char* hostPath)
{
    std::string path = HostToWinPath(hostPath);
    // A missing fixture gives an empty string, the same as an empty file.
    return FileMissing(path) ? std::string() : ReadBytes(path);
}

bool FolderPresent(const std::string& path) { return DirExists(path.c_str()); }
