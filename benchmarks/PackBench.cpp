// tavrin-pack against the work it describes, in the same run: check and plan
// of the generated package (files of 1 to 16 KiB over 100 folders, as the
// install benchmark makes it) against the install job installing it, and zip
// of it against Debian's `zip -r -X` of the same tree. Each round runs both
// sides; the counters are the median of the rounds' ratios with their minimum
// and maximum (check_vs_install, plan_vs_install, zip_vs_zip_r_X).

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/FileOperations.h"
#include "installer/Installer.h"
#include "benchmarks/support/BenchPackage.h"
#include "tests/support/posix/HostTree.h"

namespace {

using Clock = std::chrono::steady_clock;

// The package of n files as C:\bench\pkg<n>; its host folder through hostPackage.
bool MakePackage(int files, std::string& winPackage, std::string& hostPackage)
{
    return MakeBenchPackage(files,
                            "[FOLDER]\r\nFolderName=Bench\r\n[LOCALFILES]\r\nSource=local\r\n"
                            "[UNINSTALL]\r\nName=TavrinBench\r\nDispText=Bench\r\n",
                            winPackage, hostPackage);
}

// tools/pack/tavrin-pack of this build folder, or TAVRIN_PACK.
std::string PackProgram() { return BuildProgram("TAVRIN_PACK", "tools/pack/tavrin-pack"); }

// Runs a program in folder with its output dropped; the time it took.
double Run(const std::string& folder, const std::vector<std::string>& args)
{
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::FILE* null = std::fopen("/dev/null", "w");
        dup2(fileno(null), 1);
        dup2(fileno(null), 2);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        if (chdir(folder.c_str()) == 0)
            execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double InstallJob(const std::string& winPackage, const std::string& target)
{
    const auto start = Clock::now();
    FString previous;
    GetCurrentDir(previous);
    SetCurrentDir(winPackage.c_str());
    {
        CInstaller job;
        job.InstallDir.Assign(("C:\\bench\\" + target).c_str());
        job.Run();
    }
    SetCurrentDir(previous.Text());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Report(benchmark::State& state, const std::string& name, std::vector<double> ratios)
{
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    state.counters[name + "_min"] = ratios.front();
    state.counters[name] = n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    state.counters[name + "_max"] = ratios.back();
}

void CheckAndPlan(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    std::string winPackage, hostPackage;
    if (!MakePackage(files, winPackage, hostPackage)) {
        state.SkipWithError("the package could not be made");
        return;
    }
    const std::string pack = PackProgram();
    std::vector<double> check, plan;
    int round = 0;
    for (auto _ : state) {
        const std::string target = "installed" + std::to_string(round++);
        const double install = InstallJob(winPackage, target);
        check.push_back(Run(hostPackage, {pack, "check", "."}) / install);
        plan.push_back(Run(hostPackage, {pack, "plan", "."}) / install);
        state.PauseTiming();
        RemoveHostTree(BenchDriveC() + "/bench/" + target);
        state.ResumeTiming();
    }
    Report(state, "check_vs_install", check);
    Report(state, "plan_vs_install", plan);
}

void Zip(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    std::string winPackage, hostPackage;
    if (!MakePackage(files, winPackage, hostPackage)) {
        state.SkipWithError("the package could not be made");
        return;
    }
    const std::string pack = PackProgram(), out = BenchDriveC() + "/bench/";
    std::vector<double> ratios;
    int round = 0;
    for (auto _ : state) {
        // The two take turns to go first.
        double ours, theirs;
        std::remove((out + "ours.zip").c_str());
        std::remove((out + "theirs.zip").c_str());
        if (round++ % 2 == 0) {
            ours = Run(hostPackage, {pack, "zip", ".", "-o", out + "ours.zip"});
            theirs = Run(hostPackage, {"zip", "-r", "-X", "-q", out + "theirs.zip", "."});
        } else {
            theirs = Run(hostPackage, {"zip", "-r", "-X", "-q", out + "theirs.zip", "."});
            ours = Run(hostPackage, {pack, "zip", ".", "-o", out + "ours.zip"});
        }
        ratios.push_back(ours / theirs);
    }
    Report(state, "zip_vs_zip_r_X", ratios);
}

}  // namespace

BENCHMARK(CheckAndPlan)->Arg(100000)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(Zip)->Arg(10000)->Iterations(6)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
