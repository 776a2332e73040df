// The install job's progress: the counting pass before the copy finds the
// files and bytes the copy will write, and the done figures meet the totals
// at the end, also when the user keeps a file that is there already. Both builds.

#include <gtest/gtest.h>

#include "tests/support/Scratch.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

TEST(CopyProgress, CountedBeforeTheFirstFileAndDoneAtTheEnd)
{
    struct Case {
        const char* name;
        int answer;  // to the same-name question about a.txt
        unsigned long long files;
        unsigned long long bytes;
    };
    // a.txt 3 bytes, sub\b.txt 5, sub\deep\c.bin 100.
    const Case cases[] = {
        {"the file in place is overwritten", IDYES, 3, 108},
        {"the file in place is kept: not part of the whole", IDNO, 2, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine machine;
        ScriptedUserInterface ui;
        ui.Answer(c.answer);
        ui.Answer(IDNO);
        TestPackage package;
        ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n"));
        ASSERT_TRUE(package.File("local\\a.txt", "aaa"));
        ASSERT_TRUE(package.File("local\\sub\\b.txt", "bbbbb"));
        ASSERT_TRUE(package.File("local\\sub\\deep\\c.bin", std::string(100, 'c')));
        ScratchDir install;
        ASSERT_TRUE(WriteBytes(install / "a.txt", "in place"));

        PackageJob job(package.Path());
        job->InstallDir.Assign(install.Path().c_str());
        EXPECT_FALSE(job->GetProgress().Counted) << "nothing is counted before the job runs";
        FJobProgress whileAsked;
        ui.whileShown = [&](const ScriptedUserInterface::Box&) {
            if (!whileAsked.Counted)
                whileAsked = job->GetProgress();
        };
        InstallOutcome outcome = job.Run();

        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.status, "セットアップは正常に終了しました。");
        EXPECT_TRUE(whileAsked.Counted) << "the whole is known while the copy runs";
        EXPECT_EQ(whileAsked.FilesTotal, 3u);
        EXPECT_EQ(whileAsked.BytesTotal, 108u);
        EXPECT_LT(whileAsked.FilesDone, 3u);
        const FJobProgress done = job->GetProgress();
        EXPECT_TRUE(done.Counted);
        EXPECT_EQ(done.FilesTotal, c.files);
        EXPECT_EQ(done.FilesDone, c.files);
        EXPECT_EQ(done.BytesTotal, c.bytes);
        EXPECT_EQ(done.BytesDone, c.bytes);
        EXPECT_EQ(done.BytesDone, job->CopiedBytes) << "the record's size is what the progress counted";
    }
}
