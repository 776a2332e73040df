// The uninstall record of a large package: one FILE entry per installed file,
// written the way the record's writer does it, then saved and loaded again.

#include <benchmark/benchmark.h>

#include <string>

#include "foundation/FFile.h"
#include "foundation/FIniFile.h"
#include "foundation/FString.h"
#include "tests/support/Scratch.h"

namespace {

// Each iteration starts without a record file, and n entries should give keys 0 to n-1 and a COUNT
// of n.
void WriteSaveLoadRecord(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    ScratchDir dir;
    const std::string path = dir / "_record.dat";
    FString key, value;

    for (auto _ : state) {
        {
            FIniFile record(path.c_str());
            record.SelectSection("FILE");
            for (int i = 0; i < n; ++i) {
                // The next key comes from the record itself, not from i, so each entry costs one
                // read and two writes.
                const int count = record.ReadInt("COUNT", 0);
                key.Format("%d", count);
                // For i = 12345 the path ends in part045\file012345.dat.
                value.Format("C:\\Program Files\\Sample Tool\\data\\part%03d\\file%06d.dat", i % 100, i);
                record.WriteString(key.Text(), value.Text());
                record.WriteInt("COUNT", count + 1);
            }
            if (!record.Save()) {
                state.SkipWithError("save failed");
                break;
            }
        }
        {
            // A second object, made after the first is gone, checks what Save wrote.
            FIniFile loaded(path.c_str());
            loaded.SelectSection("FILE");
            if (loaded.ReadInt("COUNT", 0) != n) {
                state.SkipWithError("record read back wrong");
                break;
            }
        }
        // Without this the next iteration would go on counting from n and fail the check.
        RemoveFile(path.c_str());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

// Two sizes ten times apart: a falling item rate shows cost growing faster than the entries.
BENCHMARK(WriteSaveLoadRecord)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
