// A name with backslashes in the installation folder or the group makes the
// folders above it too; the record lists each, so the uninstallation leaves
// none of them.

#include <gtest/gtest.h>

#include <string>

#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"
#include "uninstaller/Uninstaler.h"

TEST(MadeFolders, EveryFolderAboveANameWithBackslashesIsListedAndRemoved)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n[STARTMENU0]\nName=App\nFile=app.exe\n"
                                    "[UNINSTALL]\nName=TavrinMadeFolders\nDispText=Folders\n"));
    ASSERT_TRUE(package.File("local\\app.exe", "exe"));
    ScratchDir scratch;
    const std::string installDir = scratch / "a\\b\\c";
    FWinShell shell;
    const std::string programs = shell.GetProgramsDir(false);
    {
        PackageJob job(package.Path());
        job->InstallDir.Assign(installDir.c_str());
        job->GroupName.Assign("g\\h");
        ASSERT_EQ(job.Run().result, 0);
        const std::vector<std::string> folders = RecordValues(*job, "DIR");
        const std::vector<std::string> expected = {scratch / "a", scratch / "a\\b", installDir, programs + "\\g",
                                                   programs + "\\g\\h"};
        EXPECT_EQ(folders, expected);
    }
    CUninstaller uninstall((installDir + "\\_tavrinuninst0644.dat").c_str());
    ASSERT_TRUE(uninstall.Start());
    while (uninstall.IsRunning()) {
    }
    EXPECT_EQ(uninstall.GetResult(), 0);
    EXPECT_EQ(uninstall.Messages.Count(), 0);
    for (const std::string& folder : {scratch / "a", programs + "\\g"})
        EXPECT_FALSE(DirExists(folder.c_str())) << folder;
}
