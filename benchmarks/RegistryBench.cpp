// The stand-in registry with many entries: one key holding n values (the
// shared-file counters of a machine with many installations) and one key
// holding n sub-keys. Each operation must cost the same whatever n is, and a
// whole enumeration must grow with n, not with its square.

#include <benchmark/benchmark.h>

#include <ftw.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "foundation/FListTemp.h"
#include "foundation/FString.h"
#include "foundation/FWinRegistry.h"
#include "platform/Registry.h"
#include "platform/posix/registry/RegistryStore.h"

namespace {

using platform::RegistryKey;
namespace Error = platform::RegistryError;

// Padding to at least five digits keeps names of equal length below 100000: index 42 gives
// "C:\Program Files\Sample 00042\bin\module.dll". Different indices give different names, so n
// calls make n values.
std::string ValueName(std::int64_t i)
{
    char name[96];
    std::snprintf(name, sizeof name, "C:\\Program Files\\Sample %05lld\\bin\\module.dll", static_cast<long long>(i));
    return name;
}

// HKLM\Software\Bench<n>\Values with n DWORD values and ...\Keys with n sub-keys,
// filled once per n.
std::string Filled(std::int64_t n)
{
    // Remembers the sizes already filled for the rest of the run. The benchmark library may call a
    // benchmark function several times for one argument, and two benchmarks share the Values key,
    // so without this the filling would be repeated.
    static std::map<std::int64_t, std::string> filled;
    std::string path = "Software\\Bench" + std::to_string(n);
    if (filled.count(n) != 0)
        return path;
    RegistryKey values, keys;
    platform::RegistryKeyCreate(platform::RegistryLocalMachine, (path + "\\Values").c_str(), &values);
    platform::RegistryKeyCreate(platform::RegistryLocalMachine, (path + "\\Keys").c_str(), &keys);
    for (std::int64_t i = 0; i < n; ++i) {
        std::uint32_t count = 1;
        platform::RegistryValueSet(values, ValueName(i).c_str(), platform::RegistryType::Dword, &count, 4);
        RegistryKey child;
        platform::RegistryKeyCreate(keys, ("Entry" + std::to_string(i)).c_str(), &child);
        platform::RegistryKeyClose(child);
    }
    platform::RegistryKeyClose(values);
    platform::RegistryKeyClose(keys);
    filled[n] = path;
    return path;
}

// A shared-file counter's change, as the shell services make it: open, read, write, close.
void ChangeCounter(benchmark::State& state)
{
    const std::string path = Filled(state.range(0)) + "\\Values";
    std::int64_t i = 0;
    for (auto _ : state) {
        // Made inside the timed loop, so each round pays for opening the key again and not only
        // for the read and the write.
        FWinRegistry reg;
        if (!reg.OpenKey(platform::RegistryLocalMachine, path.c_str())) {
            state.SkipWithError("open failed");
            break;
        }
        // The step 7919 is a prime that divides none of the sizes used, so every value is visited
        // once before one repeats. With n = 1000 the indices run 0, 919, 838 and so on, which
        // keeps the access away from neighbouring entries.
        std::string name = ValueName((i++ * 7919) % state.range(0));
        int count = reg.ReadInt(name.c_str(), 0);
        reg.WriteInt(name.c_str(), count + 1);
    }
}
BENCHMARK(ChangeCounter)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void EnumerateValues(benchmark::State& state)
{
    const std::string path = Filled(state.range(0)) + "\\Values";
    RegistryKey key;
    platform::RegistryKeyCreate(platform::RegistryLocalMachine, path.c_str(), &key);
    for (auto _ : state) {
        std::uint32_t index = 0;
        char name[128];
        std::uint32_t nameSize = sizeof name;
        // The size goes in by address and is set back to the whole buffer before each further
        // call. Any result but Success ends the loop, an error as well as the end of the values,
        // so the count has to be checked afterwards.
        while (platform::RegistryValueEnum(key, index, name, &nameSize, nullptr, nullptr, nullptr) == Error::Success) {
            ++index;
            nameSize = sizeof name;
        }
        if (index != state.range(0))
            state.SkipWithError("wrong count");
    }
    platform::RegistryKeyClose(key);
    // Counts single values, not whole enumerations. The reported rate then stays about level over
    // the three sizes if the cost grows with n, and drops if it grows faster.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(EnumerateValues)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void EnumSubKeys(benchmark::State& state)
{
    const std::string path = Filled(state.range(0)) + "\\Keys";
    FWinRegistry reg;
    reg.OpenKey(platform::RegistryLocalMachine, path.c_str());
    FListTemp<FString> names;
    for (auto _ : state) {
        reg.EnumSubKeys(names);
        // The same list is passed in every round, so the count equals n only if the call replaces
        // the earlier names instead of adding to them.
        if (names.Count() != state.range(0))
            state.SkipWithError("wrong count");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(EnumSubKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Called by nftw for each entry. A result other than 0 ends the walk, so the first entry that
// cannot be removed stops the clean-up.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

}  // namespace

int main(int argc, char** argv)
{
    // A writable array, because mkdtemp puts the chosen name in place of the X characters.
    char prefix[] = "/tmp/tavrin-bench-registry-XXXXXX";
    if (mkdtemp(prefix) == nullptr)
        return 1;
    // Set before any benchmark runs, since the first call of Filled already writes to the
    // registry.
    setenv("TAVRIN_PREFIX", prefix, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The store is closed before the folder tree under it is deleted.
    platform::posix::RegistryStoreClose();
    // FTW_DEPTH reports a folder after its contents, so it is empty when its turn comes; FTW_PHYS
    // reports symbolic links themselves instead of following them. At most 16 folders are held
    // open at once.
    nftw(prefix, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    return 0;
}
