// Links planted after the installation must not steer the uninstaller, which
// often runs elevated, into other folders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FDirectory.h"
#include "foundation/FWinShell.h"
#include "foundation/FileAttributes.h"
#include "foundation/FileOperations.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestMachine.h"
#include "tests/uninstaller/Scene.h"
#include "tests/uninstaller/UninstallRun.h"

namespace {

using Lines = std::vector<std::string>;

TEST(UninstallLinks, AreRemovedOrRefusedButNeverFollowed)
{
    TestMachine machine;
    ScratchDir scratch;
    std::string outside = scratch / "outside";  // another program's folder
    ASSERT_TRUE(CreatePath((outside + "\\empty").c_str()));
    ASSERT_TRUE(WriteBytes(outside + "\\data.txt", "not the package's"));
    std::string app = scratch / "app";
    ASSERT_TRUE(CreatePath((app + "\\sub").c_str()));
    std::string inside = app + "\\sub\\planted";  // a link inside a listed folder
    std::string instead = scratch / "linked";     // a listed folder replaced by a link
    if (!MakeFolderLink(inside, outside) || !MakeFolderLink(instead, outside))
        GTEST_SKIP() << "this machine cannot make links";
    if (!IsLink(inside.c_str()))
        GTEST_SKIP() << "this machine does not report its links as links (reparse points) yet";

    // A machine folder that the machine itself made a link, as Wine links
    // the desktop to the user's home: the shortcut in it still goes.
    FWinShell shell;
    std::string startup = shell.GetStartupDir(false);
    std::string startupTarget = scratch / "startup";
    ASSERT_TRUE(CreatePath(startupTarget.c_str()));
    ASSERT_TRUE(FDirectory().DeleteTree(startup.c_str(), false, false, false)) << startup;
    ASSERT_TRUE(MakeFolderLink(startup, startupTarget));
    std::string shortcut = startup + "\\Sample.lnk";
    ASSERT_TRUE(WriteBytes(shortcut, "shortcut"));

    std::string entry = UniqueName("TavrinLinks");
    ASSERT_TRUE(shell.SetUninstallEntry(entry.c_str(), "Links", "uninstall", true));
    std::string record = scratch / "record.dat";
    ASSERT_TRUE(WriteRecord(record, "[UNINSTALL]\nName=" + entry + "\nAllUser=true\n[DIR]\n0=" + app +
                                        "\nCOUNT=2\n1=" + instead + "\n[FILE]\n0=" + instead +
                                        "\\data.txt\nCOUNT=3\n1=" + inside + "\\data.txt\n2=" + shortcut + "\n"));
    JobOutcome outcome = RunUninstall(record);

    EXPECT_EQ(outcome.messages, (Lines{"エラー:再起動時ファイル削除の設定ができませんでした(" + inside + "\\data.txt)",
                                       "エラー:再起動時ファイル削除の設定ができませんでした(" + instead + "\\data.txt)",
                                       "エラー:フォルダが削除できませんでした(" + instead + ")"}));
    EXPECT_EQ(ReadBytes(outside + "\\data.txt"), "not the package's");
    EXPECT_TRUE(FolderPresent(outside + "\\empty")) << "the walk entered a link";
    EXPECT_FALSE(FolderPresent(app)) << "the link inside goes as a link, then the folders holding it";
    EXPECT_TRUE(FolderPresent(instead));
    EXPECT_TRUE(FileMissing(startupTarget + "\\Sample.lnk"));
}

}  // namespace
