/*
 * Builds a temporary folder tree that stands for a machine, fills packages of generated files into
 * it and finds programs of the same build. MakeBenchPackage asks BenchDriveC for the drive folder,
 * which creates the tree on first use, and writes each file through WriteHostFile. The tree is
 * shared by all packages of the process and goes away with a static object at exit.
 */
#include "benchmarks/support/BenchPackage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/posix/HostTree.h"

namespace {

class BenchMachine {
public:
    BenchMachine()
    {
        char pattern[] = "/tmp/tavrin-bench-XXXXXX";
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

}  // namespace

std::string BenchDriveC()
{
    // A local static is built on the first call and destroyed at normal program exit, which is
    // when the tree is removed.
    static BenchMachine machine;
    return machine.DriveC();
}

bool WriteHostFile(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed after a short write too. Its own result
    // counts because buffered bytes may fail only when they are flushed here.
    return std::fclose(f) == 0 && ok;
}

bool MakeBenchPackage(int files, const std::string& setupIni, std::string& winPackage, std::string& hostPackage)
{
    const std::string name = "pkg" + std::to_string(files);
    hostPackage = BenchDriveC() + "/bench/" + name;
    winPackage = "C:\\bench\\" + name;
    struct stat st;
    // Both output paths are set before this test, so the caller gets them for a kept package as
    // well.
    if (stat((hostPackage + "/setup.ini").c_str(), &st) == 0)
        return true;
    mkdir(hostPackage.c_str(), 0777);
    mkdir((hostPackage + "/local").c_str(), 0777);
    if (!WriteHostFile(hostPackage + "/setup.ini", setupIni))
        return false;
    unsigned seed = 12345;
    std::string bytes(16 * 1024, 'x');
    for (int folder = 0; folder < 100; ++folder)
        mkdir((hostPackage + "/local/folder" + std::to_string(folder)).c_str(), 0777);
    for (int i = 0; i < files; ++i) {
        // A fixed seed and wrapping unsigned arithmetic repeat the same sizes in each run. The
        // shift drops the low bits, which vary least in such a generator; the remainder is 0 to
        // 15360, so the size is 1024 to 16384 and never exceeds the buffer.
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

std::string BuildProgram(const char* override, const char* pathInBuild)
{
    if (const char* given = std::getenv(override))
        return given;
    char self[4096];
    // readlink writes no terminating zero, so the text is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return "";
    std::string path(self, static_cast<size_t>(length));
    // The first cut takes off the program's name, the second its folder: /b/benchmarks/x becomes
    // /b/benchmarks, then /b, and pathInBuild is added to that.
    path.erase(path.rfind('/'));  // benchmarks/
    return path.substr(0, path.rfind('/')) + "/" + pathInBuild;
}
