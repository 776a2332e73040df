/*
 * Tests copying, version reading, the current folder and folder creation on files in a scratch
 * folder. CreatePath is tested by the folders it leaves on disk, while SplitCreateRoot, which
 * parts the root that is never created from the folders below it, is tested on plain text, so that
 * network paths need no server. The current folder is shared by the whole process, so a test that
 * changes it holds a KeepCurrentDir.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/FString.h"
#include "foundation/FileOperations.h"
#include "platform/Folders.h"
#include "tests/fixtures/formats/Fixtures.h"
#include "tests/support/Scratch.h"

namespace {

// Asks for the attributes itself instead of using DirExists, which is one of the functions under
// test.
bool IsFolder(const std::string& path)
{
    uint32_t attributes = platform::FileAttributesGet(path.c_str());
    return attributes != platform::AttrInvalid && (attributes & platform::AttrDirectory);
}

// Puts the current folder back at the end of a test.
class KeepCurrentDir {
public:
    KeepCurrentDir() { GetCurrentDir(saved); }
    // Runs on every way out of the test, a failed ASSERT included, so later tests do not start in
    // a scratch folder.
    ~KeepCurrentDir() { SetCurrentDir(saved.Text()); }

private:
    FString saved;
};

}  // namespace

TEST(CopyFileTo, OverwriteFlagDecidesForAnExistingTarget)
{
    ScratchDir dir;
    std::string source = dir / "a.txt", target = dir / "b.txt";
    ASSERT_TRUE(WriteBytes(source, "new"));
    EXPECT_TRUE(CopyFileTo(source.c_str(), target.c_str(), false));
    ASSERT_TRUE(WriteBytes(target, "old"));
    // The first copy went through with the same flag because no target existed. Now one does, so
    // the call fails and leaves its content alone.
    EXPECT_FALSE(CopyFileTo(source.c_str(), target.c_str(), false));
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_TRUE(CopyFileTo(source.c_str(), target.c_str(), true));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_FALSE(CopyFileTo((dir / "missing").c_str(), target.c_str(), true));
    EXPECT_FALSE(CopyFileTo(nullptr, target.c_str(), true));
}

TEST(GetFileVersion, ProductThenFileVersionInDecimal)
{
    FString product("untouched"), file("untouched");
    // versioned.exe: file version 1.2.3.4, product version 5.6.7.8.
    ASSERT_TRUE(GetFileVersion(formats::Built("versioned.exe").c_str(), product, file));
    EXPECT_STREQ(product.Text(), "5.6.7.8");
    EXPECT_STREQ(file.Text(), "1.2.3.4");

    // When no version can be read the call returns false and leaves both outputs as they were, so
    // a caller can fill in defaults beforehand.
    for (const std::string& path : {formats::Built("plain.exe"), formats::Built("missing.exe")}) {
        SCOPED_TRACE(path);
        FString p("keep p"), f("keep f");
        EXPECT_FALSE(GetFileVersion(path.c_str(), p, f));
        EXPECT_STREQ(p.Text(), "keep p");
        EXPECT_STREQ(f.Text(), "keep f");
    }
}

TEST(CurrentDir, SetGetAndDirExistsPutsTheFolderBack)
{
    KeepCurrentDir keep;
    ScratchDir dir;
    ASSERT_TRUE(platform::FolderCreate((dir / "sub").c_str()));
    ASSERT_TRUE(WriteBytes(dir / "f.txt", "x"));
    ASSERT_TRUE(SetCurrentDir(dir.Path().c_str()));

    FString current("stale");
    ASSERT_TRUE(GetCurrentDir(current));
    EXPECT_EQ(std::string(current.Text()), dir.Path());

    EXPECT_TRUE(DirExists((dir / "sub").c_str()));
    // A name without a root is looked up from the current folder, which was set to the scratch
    // folder above.
    EXPECT_TRUE(DirExists("sub"));
    EXPECT_FALSE(DirExists((dir / "f.txt").c_str()));
    EXPECT_FALSE(DirExists((dir / "missing").c_str()));
    EXPECT_FALSE(DirExists(""));
    ASSERT_TRUE(GetCurrentDir(current));
    EXPECT_EQ(std::string(current.Text()), dir.Path());  // every test put it back

    EXPECT_FALSE(SetCurrentDir((dir / "missing").c_str()));
    EXPECT_FALSE(SetCurrentDir(nullptr));
    // Leaves the scratch folder before it is destroyed, which happens before KeepCurrentDir acts;
    // Windows does not remove a folder that is a process's current one.
    ASSERT_TRUE(SetCurrentDir("C:\\"));
}

TEST(CreatePath, CreatesEveryMissingFolderFromTheRoot)
{
    ScratchDir dir;
    // ソ and 表 end in the byte of a backslash; it does not split the names.
    const std::string cases[] = {
        dir / "X\\Y\\Z\\",
        dir / "X\\Y\\W",
        dir / "ソ\\表",
        dir / "ソ\\表\\",
    };
    // The order matters: the first path makes X, Y and Z, the second finds X and Y there and adds
    // only W. The last one names folders that exist by then, this time with a closing backslash.
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(CreatePath(path.c_str()));
    }
    for (const char* folder : {"X", "X\\Y", "X\\Y\\Z", "X\\Y\\W", "ソ", "ソ\\表"})
        EXPECT_TRUE(IsFolder(dir / folder)) << folder;

    // Called again nothing is missing; a drive root has nothing to create.
    EXPECT_TRUE(CreatePath((dir / "X\\Y\\Z\\").c_str()));
    EXPECT_TRUE(CreatePath("C:\\"));
}

TEST(CreatePath, FailsWhereAFolderCannotBeMade)
{
    ScratchDir dir;
    ASSERT_TRUE(WriteBytes(dir / "file", "x"));
    // Something with the right name is there, but it is a file, so the path does not count as
    // created. The next two fail on a file used as a parent and on a character Windows forbids in
    // names.
    EXPECT_FALSE(CreatePath((dir / "file").c_str()));
    EXPECT_FALSE(CreatePath((dir / "file\\below").c_str()));
    EXPECT_FALSE(CreatePath((dir / "a?b\\c").c_str()));
    EXPECT_FALSE(IsFolder(dir / "file\\below"));
    EXPECT_FALSE(CreatePath(nullptr));
}

TEST(CreatePath, PathWithoutRootIsMadeFromTheRootOfTheCurrentDrive)
{
    KeepCurrentDir keep;
    ScratchDir dir;
    ASSERT_TRUE(SetCurrentDir(dir.Path().c_str()));
    const std::string top = "tavrin-createpath-test";
    ASSERT_TRUE(CreatePath((top + "\\inner").c_str()));
    EXPECT_FALSE(IsFolder(dir / top));
    // The folders appear below the drive root and not in the current folder. The literal "C:"
    // requires the scratch folder to be on that drive.
    EXPECT_TRUE(IsFolder("C:\\" + top + "\\inner"));
    // These lie outside the scratch folder, so they are removed by hand, the inner one first
    // because only an empty folder can be removed.
    EXPECT_TRUE(platform::FolderRemove(("C:\\" + top + "\\inner").c_str()));
    EXPECT_TRUE(platform::FolderRemove(("C:\\" + top).c_str()));
}

// Network paths: the server and the share are passed over, so only the folders
// below the share are made (a drive keeps its letter and colon).
TEST(CreatePath, RootsThatAreNeverCreated)
{
    struct Case {
        const char* path;
        const char* root;
        const char* rest;
    };
    const Case cases[] = {
        {"C:\\A\\B\\", "C:", "A\\B\\"},
        {"\\\\server\\share\\dir\\sub", "\\\\server\\share", "dir\\sub"},
        {"\\\\server\\share\\", "\\\\server\\share", ""},
        {"\\\\server\\share", "\\\\server\\share", ""},
        {"\\\\server", "\\\\server", ""},
        {"\\\\サーバ\\表\\能", "\\\\サーバ\\表", "能"},
        {"\\A\\B", "", "\\A\\B"},
        {"A\\B", "", "A\\B"},
        {"C:A", "", "C:A"},
        {"", "", ""},
    };
    // For "\\server\share\dir\sub" the root is "\\server\share" and the rest "dir\sub"; the
    // backslash between them is in neither. "C:A" has no backslash after the colon, so it has no
    // root and stays whole in the rest.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FString root("stale"), rest("stale");
        SplitCreateRoot(c.path, root, rest);
        EXPECT_STREQ(root.Text(), c.root);
        EXPECT_STREQ(rest.Text(), c.rest);
    }
    // Nothing below the share: nothing to create.
    EXPECT_TRUE(CreatePath("\\\\server\\share\\"));
    // Below it, the folders are created on the share, which this machine cannot reach.
    EXPECT_FALSE(CreatePath("\\\\no-such-server\\share\\dir"));
}
