// The running record lists each file the copy makes before it is made, by its
// own path: read while the copy asks about a file that is there already, it
// names every file copied until then. A name whose double-byte character ends
// in the byte of a backslash (表) comes first in its folder, so the files
// listed with it are joined to their folder, not to a piece of its name, and
// no line names a path that is none of the folder's files.
// Both builds.

#include <gtest/gtest.h>

#include <string>

#include "foundation/FFileList.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/Scratch.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

TEST(JournalAhead, ListsEveryFileCopiedSoFarByItsOwnPath)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    ui.Answer(IDYES);  // overwrite 駅.txt
    ui.Answer(IDNO);   // not for all later files
    TestPackage package;
    ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n[UNINSTALL]\nName=TavrinJournalAhead\n"));
    ASSERT_TRUE(package.Folder("local"));
    for (const char* name : {"表.txt", "雨.txt", "駅.txt"})
        ASSERT_TRUE(WriteBytes(package.Path() + "\\local\\" + name, "x"));
    ScratchDir install;
    ASSERT_TRUE(WriteBytes(install / "駅.txt", "in place"));

    PackageJob job(package.Path());
    job->InstallDir.Assign(install.Path().c_str());
    int checked = 0;
    ui.whileShown = [&](const ScriptedUserInterface::Box& box) {
        if (box.text.find("駅.txt") == std::string::npos)
            return;
        const std::string journal = ReadBytes(install / "_tavrinuninst0644.dat");
        FFileList list;
        ASSERT_TRUE(list.List(install.Path().c_str(), "*"));
        for (int i = 0; i < list.Count(); ++i) {
            const std::string name = list.GetAt(i)->name.Text();
            if (name == "駅.txt" || name == "_tavrinuninst0644.dat")
                continue;
            EXPECT_NE(journal.find("FILE=\"" + (install / name) + "\"\r\n"), std::string::npos) << name << "\n"
                                                                                            << journal;
            ++checked;
        }
        // And no line names a path that is none of the folder's files.
        for (size_t at = journal.find("FILE=\""); at != std::string::npos; at = journal.find("FILE=\"", at + 1)) {
            const size_t end = journal.find("\"\r\n", at);
            ASSERT_NE(end, std::string::npos);
            const std::string path = journal.substr(at + 6, end - at - 6);
            const bool known = path == install / "表.txt" || path == install / "雨.txt" || path == install / "駅.txt" ||
                               path.rfind(install / "_tavrinuninst0644.", 0) == 0;
            EXPECT_TRUE(known) << path << "\n" << journal;
        }
    };
    const InstallOutcome outcome = job.Run();
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(ui.Boxes().size(), 2u) << "one question and whether it holds for later files";
    EXPECT_GT(checked, 0) << "a file was copied before the question";
}
