// Copying on the stand-in machine against the host's cp, in the same run:
// one 256 MiB file (CopyFileTo vs cp), and a tree of 10,000 files of 1-16 KiB in
// 100 folders (FDirectory::CopyTree vs cp -r). BigFileTurns copies the big file
// both ways in each round, taking turns to go first, and reports the rounds'
// throughput against cp (cp's time over the copy's): minimum, median, maximum.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/FDirectory.h"
#include "foundation/FileOperations.h"
#include "platform/posix/paths/HostPath.h"
#include "platform/posix/base/Prefix.h"
#include "tests/support/posix/HostTree.h"

namespace {

constexpr size_t kBigFile = size_t{256} << 20;
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

struct Paths {
    std::string win;   // the Windows path the program uses
    std::string host;  // the same file on the host, for cp
};

// Only builds the two names and creates nothing on disk. The folder C:\bench has to exist already,
// and main makes it before any benchmark runs.
Paths Scratch(const std::string& name)
{
    std::string win = "C:\\bench\\" + name;
    std::string host;
    platform::posix::ToHostPath(win.c_str(), host);
    return {win, host};
}

// Fills the file by repeating one 1 MiB block, so no data is generated per file. The seed only
// shifts where the first piece starts: with seed 7 that piece is 1,048,569 bytes, and later pieces
// start at 0 again. An offset below 4096 keeps the first piece from being empty.
bool WriteHostFile(const std::string& host, size_t size, unsigned seed)
{
    std::FILE* file = std::fopen(host.c_str(), "wb");
    if (file == nullptr)
        return false;
    static const std::vector<char> chunk = [] {
        std::vector<char> bytes(1 << 20);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 131) >> 3);
        return bytes;
    }();
    size_t offset = seed % 4096;  // files of the tree differ from each other
    for (size_t done = 0; done < size;) {
        size_t n = std::min(chunk.size() - offset, size - done);
        if (std::fwrite(chunk.data() + offset, 1, n, file) != n)
            break;
        done += n;
        offset = 0;
    }
    return std::fclose(file) == 0;
}

void RunCommand(benchmark::State& state, const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        state.SkipWithError(("failed: " + command).c_str());
}

// The static is filled on the first call and kept for the rest of the process, so benchmarks and
// repetitions share one source. Callers fetch it before their timed loop, which keeps the 256 MiB
// write out of the measurement.
const Paths& BigSource()
{
    static const Paths source = [] {
        Paths p = Scratch("big.bin");
        WriteHostFile(p.host, kBigFile, 7);
        return p;
    }();
    return source;
}

// Built once like the big file. The seed starts at a fixed 1, so each run gets the same sizes and
// contents and results stay comparable.
const Paths& TreeSource()
{
    static const Paths source = [] {
        Paths p = Scratch("tree");
        mkdir(p.host.c_str(), 0777);
        unsigned seed = 1;
        for (int d = 0; d < kFolders; ++d) {
            std::string folder = p.host + "/folder" + std::to_string(d);
            mkdir(folder.c_str(), 0777);
            for (int f = 0; f < kFilesPerFolder; ++f) {
                // Unsigned overflow wraps by definition, so the sequence is well defined. The low
                // bits of such a generator repeat quickly, hence the shift by 8 below. The first
                // file gets seed 1103527590, then 4310654 % 15361 = 9574, so 10,598 bytes.
                seed = seed * 1103515245 + 12345;
                size_t size = 1024 + (seed >> 8) % (15 * 1024 + 1);  // 1-16 KiB
                WriteHostFile(folder + "/file" + std::to_string(f) + ".dat", size, seed);
            }
        }
        return p;
    }();
    return source;
}

void CopyFileToBigFile(benchmark::State& state)
{
    const Paths& source = BigSource();
    Paths target = Scratch("big-copy.bin");
    // The target is left in place between iterations, so from the second one on the copy meets an
    // existing file. CpBigFile does the same.
    for (auto _ : state) {
        if (!CopyFileTo(source.win.c_str(), target.win.c_str(), true))
            state.SkipWithError("CopyFileTo failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigFile));
    std::remove(target.host.c_str());
}

void CpBigFile(benchmark::State& state)
{
    const Paths& source = BigSource();
    Paths target = Scratch("big-cp.bin");
    for (auto _ : state)
        RunCommand(state, "cp " + source.host + " " + target.host);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigFile));
    std::remove(target.host.c_str());
}

// The reported time is CopyFileTo's alone, set by hand; cp's time shows only in the ratios.
void BigFileTurns(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const Paths& source = BigSource();
    Paths copy = Scratch("big-turn-copy.bin"), cp = Scratch("big-turn-cp.bin");
    std::vector<double> ratios;
    int round = 0;
    for (auto _ : state) {
        double copySeconds = 0, cpSeconds = 0;
        auto withCopy = [&]() {
            // Flushed before the clock starts, so that this copy does not pay for writing back
            // data the other one left dirty.
            sync();
            auto start = Clock::now();
            bool ok = CopyFileTo(source.win.c_str(), copy.win.c_str(), true);
            copySeconds = std::chrono::duration<double>(Clock::now() - start).count();
            return ok;
        };
        auto withCp = [&]() {
            sync();
            auto start = Clock::now();
            bool ok = std::system(("cp " + source.host + " " + cp.host).c_str()) == 0;
            cpSeconds = std::chrono::duration<double>(Clock::now() - start).count();
            return ok;
        };
        // Round 0 starts with CopyFileTo, round 1 with cp, and so on.
        const bool cpFirst = round++ % 2 == 1;
        // Short-circuiting sets the order: exactly one of the outer terms can call withCp, before
        // or after withCopy. A failure stops the round at once, and its ratio is not recorded.
        if ((cpFirst && !withCp()) || !withCopy() || (!cpFirst && !withCp())) {
            state.SkipWithError("a copy failed");
            break;
        }
        state.SetIterationTime(copySeconds);
        // Above 1 means CopyFileTo was faster: 0.3 s for cp against 0.2 s gives 1.5.
        ratios.push_back(copySeconds > 0 ? cpSeconds / copySeconds : 0);
    }
    std::remove(copy.host.c_str());
    std::remove(cp.host.c_str());
    // Reached with no ratios when the first round fails; front and back need at least one element.
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    state.counters["vs_cp_min"] = ratios.front();
    state.counters["vs_cp"] = n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    state.counters["vs_cp_max"] = ratios.back();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigFile));
}

void CopyTreeTenThousandFiles(benchmark::State& state)
{
    const Paths& source = TreeSource();
    int round = 0;
    for (auto _ : state) {
        Paths target = Scratch("tree-copy" + std::to_string(round++));
        FDirectory walker;
        if (!walker.CopyTree(source.win.c_str(), target.win.c_str(), true))
            state.SkipWithError("CopyTree failed");
        state.PauseTiming();
        // Removal is untimed but necessary: round restarts at 0 whenever the function is called
        // again, so the names come back.
        RemoveHostTree(target.host);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}

void CpRTenThousandFiles(benchmark::State& state)
{
    const Paths& source = TreeSource();
    int round = 0;
    for (auto _ : state) {
        // The target must not exist yet, because cp -r into an existing folder would nest the
        // source inside it, as tree-cp0/tree.
        Paths target = Scratch("tree-cp" + std::to_string(round++));
        RunCommand(state, "cp -r " + source.host + " " + target.host);
        state.PauseTiming();
        RemoveHostTree(target.host);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}

}  // namespace

// Pairs run back to back so that both sides see the same page cache and disk.
BENCHMARK(CopyFileToBigFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
// Wall time matters here, since cp works in a child process whose CPU time is not part of this
// one's.
BENCHMARK(CpBigFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BigFileTurns)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(CopyTreeTenThousandFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(CpRTenThousandFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

int main(int argc, char** argv)
{
    // A machine of its own, removed at the end.
    char prefix[] = "/tmp/tavrin-bench-XXXXXX";
    if (mkdtemp(prefix) == nullptr)
        return 1;
    // Must come before DriveCDir and before the benchmarks convert their first path.
    setenv("TAVRIN_PREFIX", prefix, 1);
    mkdir((platform::posix::DriveCDir() + "/bench").c_str(), 0777);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Also takes away the shared sources, which no benchmark deletes.
    RemoveHostTree(prefix);
    return 0;
}
