#include <gtest/gtest.h>

#include "uninstaller/SafeRemoval.h"

namespace {

struct PathCase {
    const char* path;
    bool file;    // IsRemovableFilePath
    bool folder;  // IsRemovableFolderPath
};

// "表" is 0x95 0x5C: its second byte is a backslash, which must not split it.
const PathCase kPaths[] = {
    {"C:\\Apps\\Tool\\tool.exe", true, true},
    {"c:/Apps/Tool/tool.exe", true, true},
    {"C:\\Apps\\\\tool.exe", true, true},  // the copy joins with one backslash even after one
    {"\\\\server\\share\\Tool\\tool.exe", true, true},
    {"C:\\Apps\\表..\\tool.exe", true, true},
    {"C:\\Apps\\表\\tool.exe", true, true},
    {"tool.exe", false, false},
    {"Apps\\tool.exe", false, false},
    {"\\Apps\\tool.exe", false, false},  // the root of whatever drive is current
    {"C:tool.exe", false, false},        // the current folder of drive C:
    {"", false, false},
    {"C:\\Apps\\..\\Windows\\system.ini", false, false},
    {"C:\\Apps\\.\\tool.exe", false, false},
    {"C:\\Apps\\...\\tool.exe", false, false},
    {"C:\\Apps\\. .\\tool.exe", false, false},
    {"C:\\Apps\\表\\..\\tool.exe", false, false},
    {"C:/Apps/../tool.exe", false, false},
    {"\\\\?\\C:\\Apps\\tool.exe", false, false},
    {"\\\\.\\C:\\Apps\\tool.exe", false, false},
    {"\\\\server", false, false},
    {"C:\\ \\keep\\data.txt", false, false},  // a blank component, which the system drops
    {"C:\\Program Files\\ ", false, false},
    {"C:\\Apps \\tool.exe. ", true, true},   // trailing blanks and dots of a name are dropped
    {"\\\\server\\share", false, true},  // a share holds no file of its own
    {"C:\\", false, true},
};

TEST(RemovablePath, FullPathsWithoutDotComponentsOnly)
{
    MachineFolders machine;
    for (const PathCase& c : kPaths) {
        EXPECT_EQ(IsRemovableFilePath(c.path, machine), c.file) << c.path;
        EXPECT_EQ(IsRemovableFolderPath(c.path, machine), c.folder) << c.path;
    }
}

TEST(RemovablePath, ListedPathsResolveAsTheSystemReadsThem)
{
    struct Case {
        const char* path;
        const char* resolved;  // nullptr: refused
    };
    const Case cases[] = {
        {"C:\\Apps\\\\tool.exe", "C:\\Apps\\tool.exe"},  // a folder ending in a backslash, joined with one
        {"\\\\server\\share\\\\x ", "\\\\server\\share\\x"},
        {"C:\\表\\\\x", "C:\\表\\x"},  // 表 ends in 0x5C; one real separator follows
        {"C:\\Apps\\ \\x", nullptr},
        {"C:\\Apps\\.\\x", nullptr},
    };
    for (const Case& c : cases) {
        FString resolved;
        EXPECT_EQ(ResolveListedPath(c.path, resolved), c.resolved != nullptr) << c.path;
        EXPECT_STREQ(resolved.Text(), c.resolved != nullptr ? c.resolved : "") << c.path;
    }
    EXPECT_TRUE(SamePath("C:\\APPS\\_TAVRIN.DAT", "c:/apps/_tavrin.dat"));
    EXPECT_TRUE(FolderHolds("C:\\Apps\\", "C:\\apps\\sub\\_tavrin.dat"));
    EXPECT_FALSE(FolderHolds("C:\\Apps", "C:\\Apps2\\_tavrin.dat"));
    EXPECT_FALSE(FolderHolds("C:\\Apps\\_tavrin.dat", "C:\\Apps\\_tavrin.dat"));
}

TEST(RemovablePath, WithinTheSystemsLimitOf260Characters)
{
    // 259 characters fit with the terminator; a double-byte character counts once.
    std::string longest = "C:\\" + std::string(256, 'a');
    std::string japanese = "C:\\";
    for (int i = 0; i < 128; ++i)
        japanese += "表";
    MachineFolders machine;
    EXPECT_TRUE(IsRemovableFilePath(longest.c_str(), machine));
    EXPECT_FALSE(IsRemovableFilePath((longest + "a").c_str(), machine));
    EXPECT_FALSE(IsRemovableFolderPath((longest + "a").c_str(), machine));
    EXPECT_TRUE(IsRemovableFilePath(japanese.c_str(), machine)) << japanese.size() << " bytes";
    EXPECT_FALSE(IsRemovableFilePath(("C:\\" + std::string(3 * 1024 * 1024, 'a')).c_str(), machine));
}

}  // namespace
