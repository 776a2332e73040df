/*
 * Checks how attributes and an open hold on a file change what the file calls allow. Each test
 * makes its files in a ScratchDir, sets attributes or takes a FileHold, then tries to open, copy,
 * move and delete, and reads contents and attributes back. The order within a test matters, since
 * later steps work on the state that earlier ones left. Small wrappers turn the std::string paths
 * into the C strings the platform calls take.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "tests/fixtures/folders/FolderFixtures.h"
#include "tests/support/Scratch.h"

// Attributes, read-only, hidden and in-use files, as Wine shows them, in both
// builds. Where Wine differs from a real Windows (a hidden target is written
// over, a read-only target is replaced by a move), the test follows Wine.

namespace {

using platform::AttrArchive;
using platform::AttrDirectory;
using platform::AttrHidden;
using platform::AttrReadOnly;
using platform::AttrSystem;

// A path that names nothing gives AttrInvalid.
uint32_t Attributes(const std::string& path)
{
    return platform::FileAttributesGet(path.c_str());
}

// An open that succeeds has its effect, and "wb" empties the file, so the tests use this where
// they expect a refusal.
bool Opens(const std::string& path, const char* mode)
{
    std::FILE* file = platform::FileOpen(path.c_str(), mode);
    if (file != nullptr)
        std::fclose(file);
    return file != nullptr;
}

// Replace is passed, so a refusal comes from the state of the files and not from the target merely
// being there.
bool Copy(const std::string& from, const std::string& to)
{
    return platform::FileCopy(from.c_str(), to.c_str(), platform::ExistingTarget::Replace);
}

// This is a move: on success the source name is gone and the target has the source's contents and
// attributes.
bool Replace(const std::string& from, const std::string& to)
{
    return platform::FileReplace(from.c_str(), to.c_str());
}

}  // namespace

TEST(PlatformAttributes, FilesKeepReadOnlyHiddenSystemAndAlwaysArchive)
{
    ScratchDir dir;
    std::string file = dir / "f.txt";
    ASSERT_TRUE(WriteBytes(file, "x"));
    EXPECT_EQ(Attributes(file), uint32_t{AttrArchive});
    struct Case {
        uint32_t set;
        uint32_t got;
    };
    // The cases run in order on one file, so they also show that a set replaces the old attributes
    // and does not add to them. The second case turns on read-only, hidden and system; AttrNormal
    // after it must bring the file back to archive alone. The directory bit is dropped for a file.
    const Case cases[] = {
        {AttrHidden, AttrHidden | AttrArchive},
        {AttrReadOnly | AttrHidden | AttrSystem | AttrArchive | AttrDirectory,
         AttrReadOnly | AttrHidden | AttrSystem | AttrArchive},
        {platform::AttrNormal, AttrArchive},
        {0, AttrArchive},
        {AttrSystem, AttrSystem | AttrArchive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_TRUE(platform::FileAttributesSet(file.c_str(), c.set));
        EXPECT_EQ(Attributes(file), c.got);
    }
    EXPECT_FALSE(platform::FileAttributesSet((dir / "missing").c_str(), AttrHidden));
    EXPECT_EQ(Attributes(dir / "missing"), platform::AttrInvalid);
}

TEST(PlatformAttributes, FoldersKeepHiddenButNotReadOnly)
{
    ScratchDir dir;
    std::string sub = dir / "sub";
    ASSERT_TRUE(platform::FolderCreate(sub.c_str()));
    // The call reports success although the read-only part is not kept.
    EXPECT_TRUE(platform::FileAttributesSet(sub.c_str(), AttrReadOnly | AttrHidden));
    EXPECT_EQ(Attributes(sub), uint32_t{AttrDirectory | AttrHidden});
    // Hidden goes away here because the new value does not name it.
    EXPECT_TRUE(platform::FileAttributesSet(sub.c_str(), AttrReadOnly));
    EXPECT_EQ(Attributes(sub), uint32_t{AttrDirectory});
    // A hidden folder is removed like any other.
    ASSERT_TRUE(platform::FileAttributesSet(sub.c_str(), AttrHidden));
    EXPECT_TRUE(platform::FolderRemove(sub.c_str()));
}

TEST(PlatformAttributes, ReadOnlyFileIsReadButNotWrittenOrDeleted)
{
    ScratchDir dir;
    std::string file = dir / "ro.txt", other = dir / "other.txt";
    // The contents must be written before the attribute is set, as writing is refused afterwards.
    ASSERT_TRUE(WriteBytes(file, "kept"));
    ASSERT_TRUE(WriteBytes(other, "other"));
    ASSERT_TRUE(platform::FileAttributesSet(file.c_str(), AttrReadOnly));

    EXPECT_EQ(ReadBytes(file), "kept");
    // This refusal is expected even where read-only is not enforced for writing, so it stands
    // outside the condition below.
    EXPECT_FALSE(platform::FileDelete(file.c_str()));
    if (folders::ReadOnlyEnforced()) {  // Wine run by root writes through
        for (const char* mode : {"wb", "ab", "r+b", "w+"}) {
            SCOPED_TRACE(mode);
            EXPECT_FALSE(Opens(file, mode));
        }
        EXPECT_FALSE(Copy(other, file));
        // The contents show that no refused "wb" or "w+" emptied the file first.
        EXPECT_EQ(ReadBytes(file), "kept");
    }

    // Moving it keeps the attribute; a move onto it replaces it (as Wine does).
    std::string moved = dir / "moved.txt";
    ASSERT_TRUE(Replace(file, moved));
    EXPECT_EQ(Attributes(moved), uint32_t{AttrReadOnly | AttrArchive});
    EXPECT_TRUE(Replace(other, moved));
    EXPECT_EQ(ReadBytes(moved), "other");
    // The target now has the attributes of other.txt. Read-only went with the replaced file, which
    // is why the delete below succeeds.
    EXPECT_EQ(Attributes(moved), uint32_t{AttrArchive});
    EXPECT_TRUE(platform::FileDelete(moved.c_str()));
}

TEST(PlatformAttributes, HiddenAndSystemFilesAreWrittenOverAndKeepTheirAttributes)
{
    ScratchDir dir;
    std::string hidden = dir / "hidden.txt", source = dir / "source.txt";
    ASSERT_TRUE(WriteBytes(hidden, "old"));
    ASSERT_TRUE(WriteBytes(source, "copied"));
    ASSERT_TRUE(platform::FileAttributesSet(hidden.c_str(), AttrHidden | AttrSystem));

    ASSERT_TRUE(WriteBytes(hidden, "written"));
    EXPECT_EQ(ReadBytes(hidden), "written");
    EXPECT_EQ(Attributes(hidden), uint32_t{AttrHidden | AttrSystem | AttrArchive});
    // The source has only the archive attribute, so hidden and system below can only be the
    // target's own.
    ASSERT_TRUE(Copy(source, hidden));
    EXPECT_EQ(ReadBytes(hidden), "copied");
    EXPECT_EQ(Attributes(hidden), uint32_t{AttrHidden | AttrSystem | AttrArchive});

    // A move onto it brings the source's attributes; deleting it works.
    std::string plain = dir / "plain.txt";
    ASSERT_TRUE(WriteBytes(plain, "plain"));
    ASSERT_TRUE(Replace(plain, hidden));
    EXPECT_EQ(Attributes(hidden), uint32_t{AttrArchive});
    // The move took the hidden attribute away; it is set again so that the delete is tried on a
    // hidden file.
    ASSERT_TRUE(platform::FileAttributesSet(hidden.c_str(), AttrHidden));
    EXPECT_TRUE(platform::FileDelete(hidden.c_str()));
    EXPECT_TRUE(FileMissing(hidden));
}

TEST(PlatformAttributes, FileInUseIsReadAndMovedButNotWrittenReplacedOrDeleted)
{
    ScratchDir dir;
    std::string program = dir / "app.exe", other = dir / "other.txt";
    ASSERT_TRUE(folders::WriteProgram(program));
    ASSERT_TRUE(WriteBytes(other, "other"));
    // The image is read before the hold is taken, to compare with after the refused calls.
    std::string image = ReadBytes(program);
    // Declared after dir, the hold is destroyed before it, so the scratch folder outlives the
    // hold.
    folders::FileHold hold(program);
    // Without a hold the refusals below would prove nothing.
    ASSERT_TRUE(hold.Held());

    EXPECT_EQ(ReadBytes(program), image);
    for (const char* mode : {"wb", "ab", "r+b"}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(Opens(program, mode));
    }
    EXPECT_FALSE(Copy(other, program));
    EXPECT_FALSE(Replace(other, program));
    EXPECT_FALSE(platform::FileDelete(program.c_str()));
    EXPECT_EQ(ReadBytes(program), image);
    // A file in use still takes new attributes. The second call clears them, so the steps below
    // start from a plain file.
    EXPECT_TRUE(platform::FileAttributesSet(program.c_str(), AttrHidden));
    EXPECT_TRUE(platform::FileAttributesSet(program.c_str(), 0));

    // It can be copied from, and moved: the hold goes with it.
    EXPECT_TRUE(Copy(program, dir / "copy.exe"));
    EXPECT_TRUE(platform::FileDelete((dir / "copy.exe").c_str()));
    std::string moved = dir / "moved.exe";
    ASSERT_TRUE(Replace(program, moved));
    // The hold is told the new path at once, before the checks that rely on it.
    hold.Moved(moved);
    // The refusal follows the file and not its name: moved.exe is still in use, while app.exe can
    // be written and deleted below.
    EXPECT_FALSE(platform::FileDelete(moved.c_str()));
    EXPECT_FALSE(Opens(moved, "wb"));
    // Its old name is free again.
    EXPECT_TRUE(WriteBytes(program, "new"));
    EXPECT_TRUE(platform::FileDelete(program.c_str()));
}
