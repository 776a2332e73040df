// The default installation folder on a machine whose Program Files value
// cannot be read: the base is empty, so the folder is a backslash and the name.
// Stand-in scene: the test removes a value every machine is made with.

#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/TestMachine.h"

TEST(DefaultFolder, WithoutProgramFilesTheFolderNameStandsBelowARootBackslash)
{
    TestMachine machine;
    platform::RegistryKey key{};
    ASSERT_EQ(platform::RegistryKeyOpen(platform::RegistryLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion",
                                        &key),
              platform::RegistryError::Success);
    platform::RegistryValueDelete(key, "ProgramFilesDir");
    platform::RegistryKeyClose(key);
    TestPackage package;
    ASSERT_TRUE(package.ScriptLines("[FOLDER]\nFolderName=Sample\n"));

    PackageJob job(package.Path());
    FString folder;
    EXPECT_TRUE(job->GetDefaultFolder(folder));
    EXPECT_STREQ(folder.Text(), "\\Sample");
}
