// The record of an installation that was stopped while it copied: each file
// was listed before its copy, and one the copy then found there already is
// taken back. Its uninstallation removes what the job made, and only that.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/FFile.h"
#include "foundation/FileOperations.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestMachine.h"
#include "tests/uninstaller/UninstallRun.h"

namespace {

using Lines = std::vector<std::string>;

struct Stopped {
    const char* name;
    std::string lines;  // the journal after its header and its own line; {app} is the folder
    Lines removed;      // of the files below, those that must go
};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(UninstallJournal, RemovesTheFilesListedBeforeTheirCopyAndNoneFoundThere)
{
    TestMachine machine;
    ScratchDir scratch;
    const std::string app = scratch / "App";
    const Lines files = {"made.txt", "cut.txt", "there.txt"};
    const Stopped cases[] = {
        {"stopped in the middle of a copy",
         "FILE=\"{app}\\made.txt\"\nFILE=\"{app}\\cut.txt\"\n", {"made.txt", "cut.txt"}},
        {"a file found there after all",
         "FILE=\"{app}\\made.txt\"\nFILE=\"{app}\\there.txt\"\nFOUND=\"{app}\\THERE.txt\"\n", {"made.txt"}},
        // Copied by an earlier section, then found there by a later one: it
        // is still the job's.
        {"found where the job itself copied it",
         "FILE=\"{app}\\made.txt\"\nFILE=\"{app}\\made.txt\"\nFOUND=\"{app}\\made.txt\"\n", {"made.txt"}},
        {"found before it was listed", "FOUND=\"{app}\\there.txt\"\nFILE=\"{app}\\cut.txt\"\n", {"cut.txt"}},
    };
    for (const Stopped& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CreatePath(app.c_str()));
        for (const std::string& file : files)
            ASSERT_TRUE(WriteBytes(app + "\\" + file, file));
        const std::string record = RecordPathIn(app);
        ASSERT_TRUE(WriteRecord(record, "[INSTALLING]\nFILE=\"" + record + "\"\nDIR=\"" + app + "\"\n" +
                                            Replaced(c.lines, "{app}", app)));

        JobOutcome outcome = RunUninstall(record);

        EXPECT_EQ(outcome.result, 0);
        for (const std::string& file : files) {
            const bool listed = std::find(c.removed.begin(), c.removed.end(), file) != c.removed.end();
            EXPECT_EQ(FileMissing(app + "\\" + file), listed) << file;
        }
        EXPECT_TRUE(FileMissing(record));
        for (const std::string& file : files)
            RemoveFile((app + "\\" + file).c_str());
    }
}

}  // namespace
