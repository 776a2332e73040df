// What the install job's progress costs: the counting pass before the copy
// lists the package's trees as the copy walks them (names and sizes, no file
// read), and the copy then takes those listings instead of listing each
// folder again. So the pass adds only what the copy's own listing did not
// cost already. Each round, on the generated package's LOCALFILES tree (files
// of 1 to 16 KiB in 100 folders):
// - the copier's walk with every file skipped (it lists and makes the
//   folders, copies nothing), once after the counting pass and once without
//   it, taking turns to go first: their difference is what counting adds;
// - the counting pass alone (count_ms), the most it could add;
// - the install by the job, which counts and copies (install_ms).
// count_cost is the median of the rounds' differences against the install,
// with the minimum and maximum beside it; count_vs_install the pass alone
// against the install. The walks touch only metadata the first round has
// brought into memory, so their difference holds up on a busy disk where
// the install's own time varies.

#include <benchmark/benchmark.h>

#include <unistd.h>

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

// The copier's walk without the copies.
class SkippingCopier : public CInstDirCopy {
public:
    using CInstDirCopy::CInstDirCopy;
    int BeforeCopyFile(const char*, const char*) override { return 0; }
};

// The walk of source into target, after the counting pass when counting.
double TimedWalk(const std::string& source, const std::string& target, bool counting)
{
    CInstaller job;
    SkippingCopier copier(nullptr, &job);
    const auto start = Clock::now();
    if (counting) {
        unsigned long long files = 0, bytes = 0;
        copier.CountTree(source.c_str(), files, bytes);
    }
    copier.CopyTree(source.c_str(), target.c_str(), true);
    return Seconds(Clock::now() - start);
}

// Installs the package into C:\bench\TARGET; the seconds it took, or -1 when it failed.
double TimedInstall(const std::string& winPackage, const std::string& target)
{
    sync();
    FString previous;
    GetCurrentDir(previous);
    SetCurrentDir(winPackage.c_str());
    const auto start = Clock::now();
    int result;
    {
        CInstaller job;
        job.InstallDir.Assign(("C:\\bench\\" + target).c_str());
        result = job.Run();
    }
    const double seconds = Seconds(Clock::now() - start);
    SetCurrentDir(previous.Text());
    return result == 0 ? seconds : -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void CountedInstall(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    std::string winPackage, hostPackage;
    if (!MakeBenchPackage(files, "[LOCALFILES]\r\nSource=local\r\n[UNINSTALL]\r\nName=TavrinCountBench\r\nDispText=Bench\r\n",
                          winPackage, hostPackage)) {
        state.SkipWithError("the package could not be made");
        return;
    }
    const std::string source = winPackage + "\\local";
    std::vector<double> added, passes, installs, costs;
    int round = 0;
    for (auto _ : state) {
        unsigned long long counted = 0, bytes = 0;
        {
            CInstaller job;
            CInstDirCopy copier(nullptr, &job);
            const auto start = Clock::now();
            copier.CountTree(source.c_str(), counted, bytes);
            passes.push_back(Seconds(Clock::now() - start));
        }
        if (counted != static_cast<unsigned long long>(files)) {
            state.SkipWithError("the count differs from the package");
            return;
        }
        const std::string name = "count" + std::to_string(files) + "-" + std::to_string(round);
        const bool countedFirst = round++ % 2 == 0;
        double withCount = 0, without = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool counting = (turn == 0) == countedFirst;
            (counting ? withCount : without) =
                TimedWalk(source, "C:\\bench\\" + name + (counting ? "-walk-counted" : "-walk"), counting);
        }
        const double install = TimedInstall(winPackage, name);
        if (install < 0) {
            state.SkipWithError("the install failed");
            return;
        }
        state.SetIterationTime(install);
        added.push_back(withCount - without);
        installs.push_back(install);
        costs.push_back((withCount - without) / install);
        state.counters["MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
        for (const char* folder : {"", "-walk-counted", "-walk"})
            RemoveHostTree(BenchDriveC() + "/bench/" + name + folder);
    }
    if (installs.empty())
        return;
    std::sort(costs.begin(), costs.end());
    state.counters["count_ms"] = Median(passes) * 1000.0;
    state.counters["added_ms"] = Median(added) * 1000.0;
    state.counters["install_ms"] = Median(installs) * 1000.0;
    state.counters["count_cost_min"] = costs.front();
    state.counters["count_cost"] = Median(costs);
    state.counters["count_cost_max"] = costs.back();
    state.counters["count_vs_install"] = Median(passes) / Median(installs);
}

}  // namespace

BENCHMARK(CountedInstall)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
