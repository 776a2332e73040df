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
#include "tests/support/posix/HostTree.h"

namespace {

using Clock = std::chrono::steady_clock;

class BenchMachine {
public:
    BenchMachine()
    {
        char pattern[] = "/tmp/tavrin-packbench-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            prefix = pattern;
        setenv("TAVRIN_PREFIX", prefix.c_str(), 1);
        mkdir((prefix + "/drive_c").c_str(), 0777);
        mkdir((prefix + "/drive_c/bench").c_str(), 0777);
    }
    ~BenchMachine() { RemoveHostTree(prefix); }
    std::string DriveC() const { return prefix + "/drive_c"; }

private:
    std::string prefix;
};

BenchMachine& Machine()
{
    static BenchMachine machine;
    return machine;
}

bool WriteHostFile(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The package of n files as C:\bench\pkg<n>; its host folder through hostPackage.
bool MakePackage(int files, std::string& winPackage, std::string& hostPackage)
{
    const std::string name = "pkg" + std::to_string(files);
    hostPackage = Machine().DriveC() + "/bench/" + name;
    winPackage = "C:\\bench\\" + name;
    struct stat st;
    if (stat((hostPackage + "/setup.ini").c_str(), &st) == 0)
        return true;
    mkdir(hostPackage.c_str(), 0777);
    mkdir((hostPackage + "/local").c_str(), 0777);
    if (!WriteHostFile(hostPackage + "/setup.ini", "[FOLDER]\r\nFolderName=Bench\r\n[LOCALFILES]\r\nSource=local\r\n"
                                                   "[UNINSTALL]\r\nName=TavrinBench\r\nDispText=Bench\r\n"))
        return false;
    unsigned seed = 12345;
    std::string bytes(16 * 1024, 'x');
    for (int folder = 0; folder < 100; ++folder)
        mkdir((hostPackage + "/local/folder" + std::to_string(folder)).c_str(), 0777);
    for (int i = 0; i < files; ++i) {
        seed = seed * 1103515245u + 12345u;
        const size_t size = 1024 + (seed >> 8) % (15 * 1024 + 1);
        bytes[0] = static_cast<char>(i);
        char path[64];
        std::snprintf(path, sizeof path, "/local/folder%d/file%06d.dat", i % 100, i);
        if (!WriteHostFile(hostPackage + path, bytes.substr(0, size)))
            return false;
    }
    return true;
}

// tools/pack/tavrin-pack of this build folder, or TAVRIN_PACK.
std::string PackProgram()
{
    if (const char* given = std::getenv("TAVRIN_PACK"))
        return given;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return "";
    std::string path(self, static_cast<size_t>(length));
    path.erase(path.rfind('/'));
    return path.substr(0, path.rfind('/')) + "/tools/pack/tavrin-pack";
}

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
        RemoveHostTree(Machine().DriveC() + "/bench/" + target);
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
    const std::string pack = PackProgram(), out = Machine().DriveC() + "/bench/";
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
