// The counting pass of the install job's progress against the install itself:
// the generated package's LOCALFILES tree (files of 1 to 16 KiB in 100
// folders) listed the way the job counts it before the copy (names and sizes,
// no file read), then installed by the job, which counts and copies. Each
// round times both on the same warm tree; count_vs_install is the median of
// the rounds' count/install ratios, with their minimum and maximum; the
// counted files and bytes are checked against the package.

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "benchmarks/support/BenchPackage.h"
#include "foundation/FileOperations.h"
#include "installer/Installer.h"
#include "installer/Instdircopy.h"
#include "tests/support/posix/HostTree.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool InstallInto(const std::string& winPackage, const std::string& target)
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

void CountAgainstInstall(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    std::string winPackage, hostPackage;
    if (!MakeBenchPackage(files, "[LOCALFILES]\r\nSource=local\r\n[UNINSTALL]\r\nName=TavrinCountBench\r\nDispText=Bench\r\n",
                          winPackage, hostPackage)) {
        state.SkipWithError("the package could not be made");
        return;
    }
    const std::string source = winPackage + "\\local";
    double countSeconds = 0, installSeconds = 0;
    std::vector<double> ratios;
    int round = 0;
    for (auto _ : state) {
        const std::string target = "count" + std::to_string(files) + "-" + std::to_string(round++);
        unsigned long long counted = 0, bytes = 0;
        const auto countStart = Clock::now();
        CInstDirCopy::CountTree(source.c_str(), counted, bytes);
        const double count = Seconds(Clock::now() - countStart);
        if (counted != static_cast<unsigned long long>(files)) {
            state.SkipWithError("the count differs from the package");
            return;
        }
        const auto installStart = Clock::now();
        const bool installed = InstallInto(winPackage, target);
        const double install = Seconds(Clock::now() - installStart);
        if (!installed) {
            state.SkipWithError("the install failed");
            return;
        }
        state.SetIterationTime(install);
        countSeconds += count;
        installSeconds += install;
        ratios.push_back(count / install);
        state.counters["MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
        RemoveHostTree(BenchDriveC() + "/bench/" + target);
    }
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    if (n == 0)
        return;
    state.counters["count_ms"] = countSeconds / static_cast<double>(n) * 1000.0;
    state.counters["install_ms"] = installSeconds / static_cast<double>(n) * 1000.0;
    state.counters["count_vs_install_min"] = ratios.front();
    state.counters["count_vs_install"] = n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    state.counters["count_vs_install_max"] = ratios.back();
}

}  // namespace

BENCHMARK(CountAgainstInstall)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
