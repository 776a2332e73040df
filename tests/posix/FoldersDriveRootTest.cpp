/*
 * Lets a tree deletion loose on the whole of drive C: of a private machine and checks which
 * folders and files are left.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/FDirectory.h"
#include "platform/Folders.h"
#include "tests/support/Scratch.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

// Walking a whole drive is only safe on a machine of the test's own.

namespace {

bool Exists(const std::string& path)
{
    return platform::FileAttributesGet(path.c_str()) != platform::AttrInvalid;
}

}  // namespace

TEST(StandInDriveRoot, DeleteTreeOfADriveKeepingFilesRemovesOnlyEmptyFolders)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    for (const char* folder : {"C:\\empty", "C:\\deep", "C:\\deep\\er", "C:\\kept"})
        ASSERT_TRUE(platform::FolderCreate(folder)) << folder;
    ASSERT_TRUE(WriteBytes("C:\\kept\\f.txt", "x"));
    ASSERT_TRUE(WriteBytes("C:\\top.txt", "x"));

    FDirectory walker;
    // C:\deep holds only er, so it can go only after er has gone: children are removed before
    // their parent. The result is false even though the empty folders were removed, and no message
    // box appears.
    EXPECT_FALSE(walker.DeleteTree("C:\\", true, true, false));  // the root is never removed
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_FALSE(Exists("C:\\empty"));
    EXPECT_FALSE(Exists("C:\\deep"));
    EXPECT_EQ(ReadBytes("C:\\kept\\f.txt"), "x");
    EXPECT_EQ(ReadBytes("C:\\top.txt"), "x");
    EXPECT_TRUE(Exists("C:\\"));
}
