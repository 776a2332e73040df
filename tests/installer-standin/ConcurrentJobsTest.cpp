// Only one install or uninstall job of a machine runs at a time, and no
// SharedDLLs change is lost when several processes make them at once. Stand-in
// scenes: the second process is the job runner fixture.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FJobLock.h"
#include "foundation/FWinShell.h"
#include "installer/Installer.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestMachine.h"
#include "uninstaller/Uninstaler.h"

extern char** environ;

namespace {

const char* const kWaitingText = "他のセットアップの終了を待っています...";
constexpr int kSharedFiles = 20;

// A job runner process on this machine (TAVRIN_PREFIX is inherited).
pid_t StartRunner(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words{TAVRIN_JOB_RUNNER};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, TAVRIN_JOB_RUNNER, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

int ExitCode(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string SharedName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "Jobs\\lib%02d.dll", i);
    return name;
}

// A package whose COMMONFILES are the shared files every such package installs.
void MakePackage(TestPackage& package, const std::string& name)
{
    std::string script = "[LOCALFILES]\nSource=app\n[COMMONFILES]\nSource=common\n";
    for (int i = 0; i < kSharedFiles; ++i) {
        script += "Share" + std::to_string(i) + "=" + SharedName(i) + "\n";
        ASSERT_TRUE(package.File("common\\" + SharedName(i), "shared " + std::to_string(i)));
    }
    script += "[UNINSTALL]\nName=" + name + "\nDispText=" + name + "\n";
    ASSERT_TRUE(package.ScriptLines(script));
    ASSERT_TRUE(package.File("app\\" + name + ".txt", name));
}

std::string CommonFile(int i)
{
    FWinShell shell;
    return JoinPath(shell.GetCommonFilesDir(), SharedName(i));
}

// -1 for a counter that is not there.
int Counter(const std::string& file)
{
    std::uint32_t value = 0;
    return RegistryDword(platform::RegistryLocalMachine, kSharedDllsKey, file, value) ? static_cast<int>(value) : -1;
}

// Starts the runners while this process holds the job lock, waits until each
// says its job waits for the lock, then lets them all go at once. Each run's
// arguments end in its report file. True when every runner exited with 0.
bool RunTogether(const std::vector<std::vector<std::string>>& runs)
{
    std::vector<pid_t> pids;
    {
        FJobLock held;
        EXPECT_TRUE(held.TryAcquire());
        for (const std::vector<std::string>& run : runs)
            pids.push_back(StartRunner(run));
        for (const std::vector<std::string>& run : runs)
            EXPECT_TRUE(WaitForFile(run.back() + ".waiting")) << run.back();
    }
    bool completed = true;
    for (size_t i = 0; i < pids.size(); ++i) {
        int code = pids[i] > 0 ? ExitCode(pids[i]) : -1;
        EXPECT_EQ(code, 0) << ReadBytes(runs[i].back());
        completed = completed && code == 0;
    }
    return completed;
}

}  // namespace

TEST(ConcurrentJobs, TwoInstallsAndTwoUninstallsAtOnceKeepEveryCounter)
{
    constexpr int kTrials = 20;
    int trialsWithLostCounts = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        TestMachine machine;
        TestPackage packageA, packageB;
        MakePackage(packageA, "JobsA");
        MakePackage(packageB, "JobsB");
        ScratchDir installA, installB, reports;

        ASSERT_TRUE(RunTogether({{"install", packageA.Path(), installA.Path(), reports / "installA"},
                                 {"install", packageB.Path(), installB.Path(), reports / "installB"}}));
        bool lost = false;
        for (int i = 0; i < kSharedFiles; ++i) {
            EXPECT_EQ(Counter(CommonFile(i)), 2) << CommonFile(i);
            lost = lost || Counter(CommonFile(i)) != 2;
            EXPECT_FALSE(FileMissing(CommonFile(i)));
        }
        trialsWithLostCounts += lost ? 1 : 0;

        ASSERT_TRUE(RunTogether({{"uninstall", installA / "_tavrinuninst0644.dat", reports / "uninstallA"},
                                 {"uninstall", installB / "_tavrinuninst0644.dat", reports / "uninstallB"}}));
        for (int i = 0; i < kSharedFiles; ++i) {
            EXPECT_EQ(Counter(CommonFile(i)), -1) << CommonFile(i);
            EXPECT_TRUE(FileMissing(CommonFile(i))) << CommonFile(i);
        }
        EXPECT_TRUE(FileMissing(installA / "JobsA.txt"));
        EXPECT_TRUE(FileMissing(installB / "JobsB.txt"));
    }
    std::printf("concurrent install trials: %d, with lost counts: %d\n", kTrials, trialsWithLostCounts);
    EXPECT_EQ(trialsWithLostCounts, 0);
}

// Without any job lock: each change is one transaction of the registry store.
TEST(ConcurrentJobs, CountersRaisedByProcessesAtOnceAreExact)
{
    TestMachine machine;
    const std::string file = "C:\\Program Files\\Common Files\\Jobs\\counted.dll";
    constexpr int kProcesses = 3, kTimes = 300;
    std::vector<pid_t> pids;
    for (int i = 0; i < kProcesses; ++i)
        pids.push_back(StartRunner({"count", file, std::to_string(kTimes)}));
    for (pid_t pid : pids)
        EXPECT_EQ(ExitCode(pid), 0);
    EXPECT_EQ(Counter(file), kProcesses * kTimes);
}

// A job started while another holds the lock says that it waits, and completes
// once the other has ended, with its own status texts as if it had not waited.
TEST(ConcurrentJobs, SecondJobWaitsWithItsStatusTextThenCompletes)
{
    TestMachine machine;
    TestPackage package;
    MakePackage(package, "JobsWait");
    ScratchDir install;

    // Runs a job while a thread of this process holds the lock, letting go once
    // the job's status says it waits. The statuses seen, in order, without repeats.
    auto runWhileHeld = [](auto& job) {
        std::vector<std::string> seen;
        std::atomic<bool> held{false};
        std::thread holder([&] {
            FJobLock lock;
            held = lock.TryAcquire();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            FString status;
            do {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                job.GetStatus(status);
            } while (status.Text() != std::string(kWaitingText) && std::chrono::steady_clock::now() < deadline);
        });
        while (!held)
            std::this_thread::yield();
        job.OwnerWindow = kProgressWindow;
        EXPECT_TRUE(job.Start());
        FString status;
        for (bool running = true; running;) {
            running = job.IsRunning();
            job.GetStatus(status);
            if (seen.empty() || seen.back() != status.Text())
                seen.push_back(status.Text());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        holder.join();
        return seen;
    };

    PackageJob installer(package.Path());
    installer->InstallDir.Assign(install.Path().c_str());
    installer->GroupName.Assign("JobsWait");
    std::vector<std::string> seen = runWhileHeld(*installer);
    EXPECT_EQ(installer->GetResult(), 0);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[1], kWaitingText);  // after the empty text the job starts with
    EXPECT_EQ(seen.back(), "セットアップは正常に終了しました。");
    EXPECT_EQ(Counter(CommonFile(0)), 1);

    CUninstaller uninstaller((install / "_tavrinuninst0644.dat").c_str());
    seen = runWhileHeld(uninstaller);
    EXPECT_EQ(uninstaller.GetResult(), 0);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[1], kWaitingText);
    EXPECT_EQ(seen.back(), "アンインストールは正常に終了しました。");
    EXPECT_EQ(Counter(CommonFile(0)), -1);
    EXPECT_TRUE(FileMissing(CommonFile(0)));
}

TEST(ConcurrentJobs, LockOfAKilledJobIsFree)
{
    TestMachine machine;
    ScratchDir scratch;
    pid_t holder = StartRunner({"hold", scratch / "held"});
    ASSERT_GT(holder, 0);
    ASSERT_TRUE(WaitForFile(scratch / "held"));
    {
        FJobLock lock;
        EXPECT_FALSE(lock.TryAcquire());
    }
    kill(holder, SIGKILL);
    EXPECT_EQ(ExitCode(holder), 128 + SIGKILL);

    TestPackage package;
    MakePackage(package, "JobsAfterKill");
    ScratchDir install;
    PackageJob job(package.Path());
    job->InstallDir.Assign(install.Path().c_str());
    job->GroupName.Assign("JobsAfterKill");
    InstallOutcome outcome = job.Run();
    EXPECT_EQ(outcome.result, 0);
    for (const std::string& status : outcome.statusesSeen)
        EXPECT_NE(status, kWaitingText);
}

TEST(ConcurrentJobs, AJobStartedByTheHolderGoesOnInsteadOfWaitingForIt)
{
    // A package command that runs another installation while its own job holds
    // the lock and waits for it: the inner job must not wait for the outer one.
    TestMachine machine;
    TestPackage package;
    MakePackage(package, "JobsInner");
    ScratchDir scratch;
    const std::string report = scratch / "report.txt";
    FJobLock held;
    ASSERT_TRUE(held.TryAcquire());
    const std::string command = "\"" + HostToWinPath(TAVRIN_JOB_RUNNER) + "\" install \"" + package.Path() + "\" \"" +
                                (scratch / "App") + "\" \"" + report + "\"";
    FWinShell shell;
    ASSERT_EQ(shell.RunProgram(command.c_str(), true, 1), 1);
    EXPECT_TRUE(WaitForFile(report));
    EXPECT_TRUE(FileMissing(report + ".waiting"));
    EXPECT_EQ(Counter(CommonFile(0)), 1);
}
