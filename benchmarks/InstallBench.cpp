// Installing a generated package on the stand-in machine: a LOCALFILES tree of
// files of 1 to 16 KiB spread over 100 folders, copied by the install job and
// written into its uninstall record. Each iteration also times `cp -r` of the
// same tree on the same host (the two take turns to go first), so the counters
// show the job against a plain copy in the same run: vs_cp_r is the median of
// the rounds' ratios, with their minimum and maximum beside it; peak_rss_MiB
// is the process's peak resident memory so far. With the second argument 1
// each iteration also installs the package through the program `tavrin` (its
// answers the target folder and two empty lines, for 実行する and the end,
// its output a pipe), taking turns with the job
// alone: tavrin_vs_job is the front end's cost, and tavrin_vs_cp_r the whole
// process against the plain copy, each round's pair started after a sync (the
// median of the rounds' ratios, with their minimum and maximum).
//
// SilentInstall installs the 10,000-file package three ways in each round,
// taking turns to go first: the install job alone, `tavrin /silent` and
// `tavrin /silent /log=FILE`. silent_vs_job is the median of the rounds'
// silent/job ratios, log_vs_silent of the logged/silent ones.
//
// UninstallPackage removes an installation of the same package through its
// record, against `rm -rf` of a copy of the installed tree, in the same way.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "installer/Installer.h"
#include "uninstaller/Uninstaler.h"
#include "benchmarks/support/BenchPackage.h"
#include "tests/support/posix/HostTree.h"

namespace {

using Clock = std::chrono::steady_clock;

// The package of n files as C:\bench\pkg<n> (host folder returned through hostPackage).
bool MakePackage(int files, std::string& winPackage, std::string& hostPackage)
{
    return MakeBenchPackage(files, "[LOCALFILES]\r\nSource=local\r\n[UNINSTALL]\r\nName=TavrinBench\r\nDispText=Bench\r\n",
                            winPackage, hostPackage);
}

// The built tavrin: TAVRIN_CONSOLE, else ui/console/tavrin of this build folder.
std::string ConsoleProgram() { return BuildProgram("TAVRIN_CONSOLE", "ui/console/tavrin"); }

// Runs tavrin in the package folder with the given answers and arguments, its
// output read and dropped as a pipe's reader would; true when it ended with 0.
bool RunConsole(const std::string& program, const std::string& hostPackage, const std::string& answers,
                const std::vector<std::string>& arguments = {})
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        if (chdir(hostPackage.c_str()) == 0)
            execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    const bool written = write(in[1], answers.data(), answers.size()) == static_cast<ssize_t>(answers.size());
    close(in[1]);
    char buffer[65536];
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The minimum, median and maximum of the rounds' ratios as counters name_min,
// name and name_max.
void ReportRatios(benchmark::State& state, const std::string& name, std::vector<double> ratios)
{
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    const double median = n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    state.counters[name + "_min"] = ratios.front();
    state.counters[name] = median;
    state.counters[name + "_max"] = ratios.back();
}

// Installs the package at winPackage into C:\bench\TARGET; true when the job succeeded.
bool RunInstallJob(const std::string& winPackage, const std::string& target)
{
    FString previous;
    GetCurrentDir(previous);
    SetCurrentDir(winPackage.c_str());
    CInstaller job;
    job.InstallDir.Assign(("C:\\bench\\" + target).c_str());
    const int result = job.Run();
    SetCurrentDir(previous.Text());
    return result == 0;
}

// The process's user and system CPU time so far.
void CpuSeconds(double& user, double& system)
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    user = seconds(usage.ru_utime);
    system = seconds(usage.ru_stime);
}

void InstallPackage(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    const bool throughConsole = state.range(1) != 0;
    const std::string console = ConsoleProgram();
    struct stat consoleStat;
    if (throughConsole && stat(console.c_str(), &consoleStat) != 0) {
        state.SkipWithError("tavrin is not built (set TAVRIN_CONSOLE)");
        return;
    }
    std::string winPackage, hostPackage;
    if (!MakePackage(files, winPackage, hostPackage)) {
        state.SkipWithError("the package could not be made");
        return;
    }
    const std::string hostCopy = BenchDriveC() + "/bench/cp-copy";
    double cpSeconds = 0, installSeconds = 0, userSeconds = 0, systemSeconds = 0, consoleSeconds = 0;
    std::vector<double> ratios, consoleRatios;
    double roundCp = 0, roundInstall = 0, roundConsole = 0;
    int round = 0;
    for (auto _ : state) {
        const std::string target = "install" + std::to_string(files) + "-" + std::to_string(round++);

        // The plain copy of the same tree, for comparison. Each timed copy
        // starts with nothing left to write back, and the two take turns to
        // go first, so neither always runs on a file system the other has just
        // filled. What the last round made is removed before this round, for
        // all of them alike.
        auto copyWithCp = [&]() {
            sync();
            const std::string command = "cp -r '" + hostPackage + "/local' '" + hostCopy + "'";
            auto cpStart = Clock::now();
            bool ok = std::system(command.c_str()) == 0;
            roundCp = Seconds(Clock::now() - cpStart);
            cpSeconds += roundCp;
            return ok;
        };
        auto install = [&]() {
            sync();
            double user0, system0, user1, system1;
            CpuSeconds(user0, system0);
            auto start = Clock::now();
            const bool ok = RunInstallJob(winPackage, target);
            const double elapsed = Seconds(Clock::now() - start);
            CpuSeconds(user1, system1);
            userSeconds += user1 - user0;
            systemSeconds += system1 - system0;
            installSeconds += elapsed;
            roundInstall = elapsed;
            state.SetIterationTime(elapsed);
            return ok;
        };
        // The same installation through the program, into a folder of its own.
        auto installWithConsole = [&]() {
            if (!throughConsole)
                return true;
            sync();
            auto start = Clock::now();
            bool ok = RunConsole(console, hostPackage, "folder=C:\\bench\\" + target + "-tavrin\n\n");
            roundConsole = Seconds(Clock::now() - start);
            consoleSeconds += roundConsole;
            return ok;
        };
        bool cpFirst = round % 2 == 1;  // round was counted up above
        bool consoleFirst = (round / 2) % 2 == 1;
        if (cpFirst && !copyWithCp()) {
            state.SkipWithError("cp -r failed");
            break;
        }
        if (consoleFirst && !installWithConsole()) {
            state.SkipWithError("the installation through tavrin failed");
            break;
        }
        if (!install()) {
            state.SkipWithError("the installation failed");
            break;
        }
        if (!consoleFirst && !installWithConsole()) {
            state.SkipWithError("the installation through tavrin failed");
            break;
        }
        if (!cpFirst && !copyWithCp()) {
            state.SkipWithError("cp -r failed");
            break;
        }

        ratios.push_back(roundCp > 0 ? roundInstall / roundCp : 0);
        if (throughConsole)
            consoleRatios.push_back(roundCp > 0 ? roundConsole / roundCp : 0);
        state.PauseTiming();
        RemoveHostTree(hostCopy);
        RemoveHostTree(BenchDriveC() + "/bench/" + target);
        RemoveHostTree(BenchDriveC() + "/bench/" + target + "-tavrin");
        FWinShell shell;
        shell.DeleteUninstallEntry("TavrinBench", false);
        shell.DeleteUninstallEntry("TavrinBench(1)", false);
        state.ResumeTiming();
    }
    RemoveHostTree(hostCopy);
    RemoveHostTree(hostPackage);
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["cp_r_s"] = cpSeconds / std::max(round, 1);
    state.counters["install_s"] = installSeconds / std::max(round, 1);
    // Where the installation's time goes: the program's own work and the system's.
    state.counters["install_user_s"] = userSeconds / std::max(round, 1);
    state.counters["install_sys_s"] = systemSeconds / std::max(round, 1);
    ReportRatios(state, "vs_cp_r", ratios);
    if (throughConsole) {
        state.counters["tavrin_s"] = consoleSeconds / std::max(round, 1);
        state.counters["tavrin_vs_job"] = installSeconds > 0 ? consoleSeconds / installSeconds : 0;
        ReportRatios(state, "tavrin_vs_cp_r", consoleRatios);
    }
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * files);
}

void SilentInstall(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    const std::string console = ConsoleProgram();
    struct stat consoleStat;
    if (stat(console.c_str(), &consoleStat) != 0) {
        state.SkipWithError("tavrin is not built (set TAVRIN_CONSOLE)");
        return;
    }
    std::string winPackage, hostPackage;
    if (!MakePackage(files, winPackage, hostPackage)) {
        state.SkipWithError("the package could not be made");
        return;
    }
    double totals[3] = {0, 0, 0};
    std::vector<double> silentVsJob, logVsSilent;
    int round = 0;
    for (auto _ : state) {
        const std::string target = "silent" + std::to_string(files) + "-" + std::to_string(round);
        const std::string folders[3] = {target + "-job", target + "-silent", target + "-log"};
        double seconds[3] = {0, 0, 0};
        bool ok = true;
        auto run = [&](int way) {
            sync();
            const std::string folder = "/folder=C:\\bench\\" + folders[way];
            auto start = Clock::now();
            if (way == 0)
                ok = RunInstallJob(winPackage, folders[way]) && ok;
            else if (way == 1)
                ok = RunConsole(console, hostPackage, "", {"/silent", folder}) && ok;
            else
                ok = RunConsole(console, hostPackage, "",
                                {"/silent", folder, "/log=C:\\bench\\" + folders[way] + ".log"}) && ok;
            seconds[way] = Seconds(Clock::now() - start);
        };
        for (int i = 0; i < 3; ++i)
            run((round + i) % 3);
        ++round;
        if (!ok) {
            state.SkipWithError("a silent installation failed");
            break;
        }
        state.SetIterationTime(seconds[2]);
        for (int way = 0; way < 3; ++way)
            totals[way] += seconds[way];
        silentVsJob.push_back(seconds[1] / seconds[0]);
        logVsSilent.push_back(seconds[2] / seconds[1]);
        state.PauseTiming();
        for (const std::string& folder : folders)
            RemoveHostTree(BenchDriveC() + "/bench/" + folder);
        std::remove((BenchDriveC() + "/bench/" + folders[2] + ".log").c_str());
        FWinShell shell;
        for (const char* entry : {"TavrinBench", "TavrinBench(1)", "TavrinBench(2)"})
            shell.DeleteUninstallEntry(entry, false);
        state.ResumeTiming();
    }
    RemoveHostTree(hostPackage);
    state.counters["job_s"] = totals[0] / std::max(round, 1);
    state.counters["silent_s"] = totals[1] / std::max(round, 1);
    state.counters["silent_log_s"] = totals[2] / std::max(round, 1);
    ReportRatios(state, "silent_vs_job", silentVsJob);
    ReportRatios(state, "log_vs_silent", logVsSilent);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * files);
}

// Removes an installation of the n-file package through its record, against
// rm -rf of a copy of the installed tree; each round installs afresh, untimed.
void UninstallPackage(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    std::string winPackage, hostPackage;
    if (!MakePackage(files, winPackage, hostPackage)) {
        state.SkipWithError("the package could not be made");
        return;
    }
    const std::string hostCopy = BenchDriveC() + "/bench/rm-copy";
    double rmSeconds = 0, uninstallSeconds = 0;
    std::vector<double> ratios;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string target = "uninstall" + std::to_string(files) + "-" + std::to_string(round++);
        const std::string hostTarget = BenchDriveC() + "/bench/" + target;
        const bool installed = RunInstallJob(winPackage, target);
        const bool copied = installed && std::system(("cp -r '" + hostTarget + "' '" + hostCopy + "'").c_str()) == 0;
        state.ResumeTiming();
        if (!copied) {
            state.SkipWithError("the installation to remove could not be made");
            break;
        }
        double roundRm = 0, roundUninstall = 0;
        auto removeWithRm = [&]() {
            sync();
            auto start = Clock::now();
            bool ok = std::system(("rm -rf '" + hostCopy + "'").c_str()) == 0;
            roundRm = Seconds(Clock::now() - start);
            return ok;
        };
        auto uninstall = [&]() {
            sync();
            auto start = Clock::now();
            CUninstaller job(("C:\\bench\\" + target + "\\_tavrinuninst0644.dat").c_str());
            const bool ok = job.Run() == 0 && job.Messages.Count() == 0;
            roundUninstall = Seconds(Clock::now() - start);
            return ok;
        };
        const bool rmFirst = round % 2 == 1;
        if ((rmFirst && !removeWithRm()) || !uninstall() || (!rmFirst && !removeWithRm())) {
            state.SkipWithError("a removal failed");
            break;
        }
        struct stat left;
        if (stat(hostTarget.c_str(), &left) == 0) {
            state.SkipWithError("the uninstall left the installation folder");
            break;
        }
        state.SetIterationTime(roundUninstall);
        rmSeconds += roundRm;
        uninstallSeconds += roundUninstall;
        ratios.push_back(roundRm > 0 ? roundUninstall / roundRm : 0);
    }
    RemoveHostTree(hostCopy);
    RemoveHostTree(hostPackage);
    state.counters["rm_rf_s"] = rmSeconds / std::max(round, 1);
    state.counters["uninstall_s"] = uninstallSeconds / std::max(round, 1);
    ReportRatios(state, "vs_rm_rf", ratios);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * files);
}

}  // namespace

BENCHMARK(InstallPackage)->Args({10000, 1})->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(InstallPackage)->Args({100000, 0})->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SilentInstall)->Arg(10000)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(UninstallPackage)->Arg(10000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
