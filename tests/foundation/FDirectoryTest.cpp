/*
 * Runs folder deletes and copies on real files in a scratch folder and checks both what is left on
 * disk and which hooks were called. A recording walker turns each hook call into a line of text
 * with the walk depth, and sets of paths decide which hooks answer false or true. Each test builds
 * its tree, starts a walk, then compares the return value, the disk and the log. Where several
 * walks share one tree, the later ones depend on what the earlier ones left, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "foundation/FDirectory.h"
#include "foundation/FFileList.h"
#include "platform/Folders.h"
#include "tests/support/Scratch.h"
#include "tests/support/ScriptedUserInterface.h"

namespace {

using Log = std::vector<std::string>;

// Records every hook as "Hook path[ -> path][ flag] @depth", paths relative to
// the scratch folder, and answers false for the paths it is told to.
class Recorder : public FDirectory {
public:
    // The backslash is added so that cutting base off a full path leaves a name without a leading
    // separator.
    explicit Recorder(const std::string& base) : base(base + "\\") {}

    Log log;
    std::set<std::string> refuse;       // Before* hooks answer false for these
    std::set<std::string> stopAfter;    // After* hooks answer false for these
    std::set<std::string> goOnAfter;    // AfterCopyFile answers true for these

    int BeginDelete(const char* f) override { return Note("BeginDelete", f); }
    // Note returns 1, so the answer rests on the refuse set alone, and the call is logged even
    // when it is refused.
    int BeforeDeleteFile(const char* p) override { return Note("BeforeDeleteFile", p) && !refuse.count(Rel(p)); }
    int AfterDeleteFile(const char* p, int deleted) override
    {
        Note("AfterDeleteFile", p, nullptr, deleted);
        // Looks only at stopAfter, so a failed delete by itself does not make this hook end the
        // folder's entries.
        return !stopAfter.count(Rel(p));
    }
    int BeforeDeleteFolder(const char* p) override { return Note("BeforeDeleteFolder", p) && !refuse.count(Rel(p)); }
    int EndDelete(const char* f) override { return Note("EndDelete", f); }
    int BeginCopy(const char* s, const char* d) override { return Note("BeginCopy", s, d); }
    int BeforeCopyFile(const char* s, const char* d) override { return Note("BeforeCopyFile", s, d) && !refuse.count(Rel(s)); }
    int AfterCopyFile(const char* s, const char* d, int copied) override
    {
        Note("AfterCopyFile", s, d, copied);
        // stopAfter is asked first and wins over goOnAfter; a path in neither set gets the base
        // class's own answer, which is how the default reaction to a failed copy gets tested.
        if (stopAfter.count(Rel(s)))
            return 0;
        if (goOnAfter.count(Rel(s)))
            return 1;
        return FDirectory::AfterCopyFile(s, d, copied);
    }
    int BeforeCopyFolder(const char* s, const char* d) override { return Note("BeforeCopyFolder", s, d) && !refuse.count(Rel(s)); }
    int EndCopy(const char* s, const char* d) override { return Note("EndCopy", s, d); }

private:
    // Cuts base from the front of a path, so base\top\a.txt becomes top\a.txt; a path that does
    // not start with base comes back whole.
    std::string Rel(const char* path) const
    {
        std::string p = path;
        return p.compare(0, base.size(), base) == 0 ? p.substr(base.size()) : p;
    }
    int Note(const char* hook, const char* a, const char* b = nullptr, int flag = -1)
    {
        std::string line = std::string(hook) + " " + Rel(a);
        if (b != nullptr)
            line += " -> " + Rel(b);
        // The default of -1 marks a hook without a flag; 0 and 1 are both written, so a failed
        // delete or copy shows as 0.
        if (flag >= 0)
            line += " " + std::to_string(flag);
        // Depth is read while the hook runs, so the log shows at which level of the walk the call
        // was made.
        log.push_back(line + " @" + std::to_string(Depth()));
        return 1;
    }
    std::string base;
};

// True for files and folders alike, since it only asks whether the path has attributes.
bool Exists(const std::string& path)
{
    return platform::FileAttributesGet(path.c_str()) != platform::AttrInvalid;
}

class FDirectoryTest : public testing::Test {
protected:
    // Makes folders (names ending in '\') and files (holding their own name).
    void Make(const std::vector<std::string>& entries)
    {
        // Entries are made in the order given, so a folder has to be listed before anything inside
        // it.
        for (const std::string& entry : entries) {
            if (entry.back() == '\\')
                ASSERT_TRUE(platform::FolderCreate((dir / entry.substr(0, entry.size() - 1)).c_str())) << entry;
            else
                ASSERT_TRUE(WriteBytes(dir / entry, entry)) << entry;
        }
    }
    std::string P(const std::string& name) const { return dir / name; }

    // Must stay declared above walker, whose initializer reads the path of this folder; members
    // are built in declaration order.
    ScratchDir dir;
    Recorder walker{dir.Path()};
};

}  // namespace

TEST_F(FDirectoryTest, DeleteTreeRemovesEverythingWithTheHooksInOrder)
{
    Make({"top\\", "top\\a.txt", "top\\sub\\", "top\\sub\\b.txt"});
    // The three flags after the folder are recurse, keepFiles and keepTop, in that order.
    EXPECT_TRUE(walker.DeleteTree(P("top").c_str(), true, false, false));
    EXPECT_FALSE(Exists(P("top")));
    // The top folder's own entries are at depth 1 and those of sub at 2, while the begin and end
    // hooks run at 0. A folder's hook comes before its contents are walked, and top itself gets no
    // BeforeDeleteFolder.
    EXPECT_EQ(walker.log, Log({
                              "BeginDelete top @0",
                              "BeforeDeleteFile top\\a.txt @1",
                              "AfterDeleteFile top\\a.txt 1 @1",
                              "BeforeDeleteFolder top\\sub @1",
                              "BeforeDeleteFile top\\sub\\b.txt @2",
                              "AfterDeleteFile top\\sub\\b.txt 1 @2",
                              "EndDelete top @0",
                          }));
    EXPECT_EQ(walker.Depth(), 0);
}

TEST_F(FDirectoryTest, KeepFilesRemovesOnlyTheFoldersThatHoldNoFiles)
{
    Make({"top\\", "top\\kept\\", "top\\kept\\f.txt", "top\\empty\\", "top\\deep\\", "top\\deep\\er\\"});
    EXPECT_FALSE(walker.DeleteTree(P("top").c_str(), true, true, false));  // top still holds a file
    EXPECT_EQ(ReadBytes(P("top\\kept\\f.txt")), "top\\kept\\f.txt");
    EXPECT_FALSE(Exists(P("top\\empty")));
    // The inner folder er goes first, which leaves deep empty, so deep can go as well.
    EXPECT_FALSE(Exists(P("top\\deep")));
    // With keepFiles the file hooks are not called at all, neither before nor after.
    for (const std::string& line : walker.log)
        EXPECT_EQ(line.find("DeleteFile"), std::string::npos) << line;
}

TEST_F(FDirectoryTest, KeepTopEmptiesTheFolderButKeepsIt)
{
    Make({"top\\", "top\\a.txt", "top\\sub\\"});
    // The result is true although top still exists, because keepTop asked for that; without
    // keepTop a remaining top gives false.
    EXPECT_TRUE(walker.DeleteTree(P("top").c_str(), true, false, true));
    EXPECT_TRUE(Exists(P("top")));
    EXPECT_FALSE(Exists(P("top\\a.txt")));
    EXPECT_FALSE(Exists(P("top\\sub")));
}

TEST_F(FDirectoryTest, DeleteHooksLeaveFilesAndFolders)
{
    Make({"top\\", "top\\a.txt", "top\\b.txt", "top\\c.txt", "top\\d\\", "top\\d\\x.txt"});
    // A refused file is only passed over: the walk goes on to b.txt, deletes it, and then stops
    // because its After hook answers false. This counts on the entries being listed in name order.
    walker.refuse = {"top\\a.txt"};
    walker.stopAfter = {"top\\b.txt"};  // c.txt and d are not reached
    EXPECT_FALSE(walker.DeleteTree(P("top").c_str(), true, false, false));
    EXPECT_TRUE(Exists(P("top\\a.txt")));
    EXPECT_FALSE(Exists(P("top\\b.txt")));
    EXPECT_TRUE(Exists(P("top\\c.txt")));
    EXPECT_TRUE(Exists(P("top\\d\\x.txt")));
    // EndDelete is still called after a hook has stopped the entries early.
    EXPECT_EQ(walker.log.back(), "EndDelete top @0");

    // The second walk no longer refuses a.txt, so both remaining files go, but the refused folder
    // d stays and keeps top from being removed.
    Recorder second(dir.Path());
    second.refuse = {"top\\d"};
    EXPECT_FALSE(second.DeleteTree(P("top").c_str(), true, false, false));
    EXPECT_FALSE(Exists(P("top\\c.txt")));
    EXPECT_TRUE(Exists(P("top\\d\\x.txt")));

    // Without recurse sub-folders are not entered.
    Recorder flat(dir.Path());
    // Only d is left in top by now; it is not entered, so top cannot be removed and the result is
    // false.
    EXPECT_FALSE(flat.DeleteTree(P("top").c_str(), false, false, false));
    EXPECT_TRUE(Exists(P("top\\d\\x.txt")));
    for (const std::string& line : flat.log)
        EXPECT_EQ(line.find("DeleteFolder"), std::string::npos) << line;
}

TEST_F(FDirectoryTest, AFileThatCannotBeDeletedKeepsItsFolder)
{
    Make({"top\\", "top\\ro.txt"});
    // The read-only attribute is what makes the delete fail.
    ASSERT_TRUE(platform::FileAttributesSet(P("top\\ro.txt").c_str(), platform::AttrReadOnly));
    EXPECT_FALSE(walker.DeleteTree(P("top").c_str(), true, false, false));
    EXPECT_TRUE(Exists(P("top\\ro.txt")));
    // Index 2 follows BeginDelete and BeforeDeleteFile; the After hook is called for a failed
    // delete too, with 0 as its flag.
    EXPECT_EQ(walker.log[2], "AfterDeleteFile top\\ro.txt 0 @1");
}

TEST_F(FDirectoryTest, DriveGuardWarnsAndTouchesNothing)
{
    struct Case {
        const char* folder;
        bool recurse, keepFiles, keepTop;
    };
    // The paths run from empty up to a bare drive root, three characters at most, and the flags
    // vary to show that neither keepFiles nor keepTop gets a walk past the guard.
    const Case cases[] = {
        {"C:\\", true, false, false}, {"C:\\", true, false, true}, {"C:", true, true, true},
        {"C:", false, false, false},  {"C", false, true, false},  {"", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // A new scripted interface for each case means that exactly one box has to be recorded
        // each time.
        ScriptedUserInterface ui;
        Recorder guarded(dir.Path());
        EXPECT_FALSE(guarded.DeleteTree(c.folder, c.recurse, c.keepFiles, c.keepTop));
        // The guard answers before the walk begins, so not even BeginDelete is called.
        EXPECT_TRUE(guarded.log.empty());
        auto boxes = ui.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].owner, nullptr);
        EXPECT_EQ(boxes[0].caption, "重大なデバッグ用の警告");
        EXPECT_EQ(boxes[0].flags, unsigned{MB_ICONERROR | MB_OK});
        EXPECT_EQ(boxes[0].text, std::string("プログラムはドライブの全てのファイルを消しかねない動作をしました。"
                                             "\r\n以下の削除動作は行いません。"
                                             "\r\n\r\n 全削除しようとしたパス：[") +
                                     c.folder + "]");
    }
    EXPECT_TRUE(Exists("C:\\"));
}

TEST_F(FDirectoryTest, DeleteTreeOfAMissingFolderCallsNoHook)
{
    // A missing folder and a null one both return false before BeginDelete.
    EXPECT_FALSE(walker.DeleteTree(P("missing").c_str(), true, false, false));
    EXPECT_FALSE(walker.DeleteTree(nullptr, true, false, false));
    EXPECT_TRUE(walker.log.empty());
}

TEST_F(FDirectoryTest, CopyTreeCopiesTheContentsWithTheHooksInOrder)
{
    Make({"src\\", "src\\a.txt", "src\\sub\\", "src\\sub\\b.txt", "src\\sub\\empty\\"});
    // Neither dst nor dst\new exists yet; the copy has to create both levels.
    EXPECT_TRUE(walker.CopyTree(P("src").c_str(), P("dst\\new").c_str(), true));
    EXPECT_EQ(ReadBytes(P("dst\\new\\a.txt")), "src\\a.txt");
    EXPECT_EQ(ReadBytes(P("dst\\new\\sub\\b.txt")), "src\\sub\\b.txt");
    EXPECT_TRUE(Exists(P("dst\\new\\sub\\empty")));
    EXPECT_FALSE(Exists(P("dst\\new\\src")));  // the contents, not the folder itself
    // The hook for a folder comes before those for its contents, and a folder without entries
    // still gets its hook and is created.
    EXPECT_EQ(walker.log, Log({
                              "BeginCopy src -> dst\\new @0",
                              "BeforeCopyFile src\\a.txt -> dst\\new\\a.txt @1",
                              "AfterCopyFile src\\a.txt -> dst\\new\\a.txt 1 @1",
                              "BeforeCopyFolder src\\sub -> dst\\new\\sub @1",
                              "BeforeCopyFile src\\sub\\b.txt -> dst\\new\\sub\\b.txt @2",
                              "AfterCopyFile src\\sub\\b.txt -> dst\\new\\sub\\b.txt 1 @2",
                              "BeforeCopyFolder src\\sub\\empty -> dst\\new\\sub\\empty @2",
                              "EndCopy src -> dst\\new @0",
                          }));
    // The walker serves the next walk from depth 0 again, overwriting.
    ASSERT_TRUE(WriteBytes(P("src\\a.txt"), "changed"));
    // Emptied so that the first line checked below belongs to the second walk.
    walker.log.clear();
    EXPECT_TRUE(walker.CopyTree(P("src").c_str(), P("dst\\new").c_str(), true));
    EXPECT_EQ(ReadBytes(P("dst\\new\\a.txt")), "changed");
    EXPECT_EQ(walker.log.front(), "BeginCopy src -> dst\\new @0");
}

// The copy hooks see the listing entry they are about, with its read-only
// flag; the begin and end hooks see none.
TEST_F(FDirectoryTest, CopyHooksSeeTheirListingEntry)
{
    struct EntryWalker : FDirectory {
        Log log;
        void Note(const char* hook)
        {
            const SFILEINFO* entry = CopyingEntry();
            log.push_back(std::string(hook) + " " +
                          (entry == nullptr ? "-" : std::string(entry->name.Text()) + (entry->isReadOnly ? " ro" : "")));
        }
        // Note returns nothing here, so the comma expression logs first and then gives the hook's
        // answer.
        int BeginCopy(const char*, const char*) override { return Note("BeginCopy"), 1; }
        int BeforeCopyFolder(const char*, const char*) override { return Note("BeforeCopyFolder"), 1; }
        int BeforeCopyFile(const char*, const char*) override { return Note("BeforeCopyFile"), 1; }
        // Passes on the copy's own result, so a failed copy would be answered with 0.
        int AfterCopyFile(const char*, const char*, int copied) override { return Note("AfterCopyFile"), copied; }
        int EndCopy(const char*, const char*) override { return Note("EndCopy"), 1; }
    } entries;
    Make({"src\\", "src\\sub\\", "src\\sub\\b.txt", "src\\z.txt"});
    ASSERT_TRUE(platform::FileAttributesSet(P("src\\z.txt").c_str(), platform::AttrReadOnly));
    EXPECT_TRUE(entries.CopyTree(P("src").c_str(), P("dst").c_str(), true));
    // After the walk comes back from sub, the current entry is again one of the outer folder's:
    // b.txt is followed by z.txt with its own read-only flag.
    EXPECT_EQ(entries.log, Log({"BeginCopy -", "BeforeCopyFolder sub", "BeforeCopyFile b.txt", "AfterCopyFile b.txt",
                                "BeforeCopyFile z.txt ro", "AfterCopyFile z.txt ro", "EndCopy -"}));
    // Outside a walk there is no current entry, so callers must expect null.
    EXPECT_EQ(entries.CopyingEntry(), nullptr);
    ASSERT_TRUE(platform::FileAttributesSet(P("src\\z.txt").c_str(), 0));
    ASSERT_TRUE(platform::FileAttributesSet(P("dst\\z.txt").c_str(), 0));
}

// Only a destination that is there already goes through BeforeReplaceFile,
// which keeps it by answering false or lets the copy replace it.
TEST_F(FDirectoryTest, OnlyATakenDestinationIsOfferedForReplacing)
{
    struct Replacer : FDirectory {
        std::vector<std::string> offered;
        int BeforeReplaceFile(const char*, const char* destination) override
        {
            // Uses the entry without a null check, which holds because this hook runs while a file
            // of the listing is being copied.
            offered.push_back(CopyingEntry()->name.Text());
            return std::string(destination).find("keep") == std::string::npos;
        }
        int AfterCopyFile(const char*, const char*, int) override { return 1; }  // past the folder
    } replacer;
    Make({"src\\", "src\\new.txt", "src\\keep.txt", "src\\over.txt", "src\\dir.txt", "dst\\", "dst\\keep.txt",
          "dst\\over.txt", "dst\\dir.txt\\"});
    // The copy onto the folder dir.txt fails, yet the result is true because the After hook
    // answers 1 for it.
    EXPECT_TRUE(replacer.CopyTree(P("src").c_str(), P("dst").c_str(), true));
    // Sorted so that the comparison does not depend on the order of the listing.
    std::sort(replacer.offered.begin(), replacer.offered.end());
    EXPECT_EQ(replacer.offered, std::vector<std::string>({"dir.txt", "keep.txt", "over.txt"}));
    EXPECT_EQ(ReadBytes(P("dst\\new.txt")), "src\\new.txt");
    EXPECT_EQ(ReadBytes(P("dst\\keep.txt")), "dst\\keep.txt");
    EXPECT_EQ(ReadBytes(P("dst\\over.txt")), "src\\over.txt");
    EXPECT_TRUE(Exists(P("dst\\dir.txt\\")));  // a folder is not replaced by a file
}

TEST_F(FDirectoryTest, CopyTreeWithoutRecurseCopiesOnlyTheTopFiles)
{
    Make({"src\\", "src\\a.txt", "src\\sub\\", "src\\sub\\b.txt"});
    EXPECT_TRUE(walker.CopyTree(P("src").c_str(), P("dst").c_str(), false));
    EXPECT_EQ(ReadBytes(P("dst\\a.txt")), "src\\a.txt");
    // The sub-folder is neither created empty nor announced to a hook.
    EXPECT_FALSE(Exists(P("dst\\sub")));
    for (const std::string& line : walker.log)
        EXPECT_EQ(line.find("CopyFolder"), std::string::npos) << line;
}

TEST_F(FDirectoryTest, DestinationEndingInABackslashGetsTwoBeforeEachName)
{
    Make({"src\\", "src\\a.txt"});
    EXPECT_TRUE(walker.CopyTree(P("src").c_str(), P("dst\\").c_str(), true));
    EXPECT_EQ(ReadBytes(P("dst\\a.txt")), "src\\a.txt");
    EXPECT_EQ(walker.log[1], "BeforeCopyFile src\\a.txt -> dst\\\\a.txt @1");
}

TEST_F(FDirectoryTest, CopyHooksSkipFilesAndFolders)
{
    Make({"src\\", "src\\a.txt", "src\\b.txt", "src\\c.txt", "src\\sub\\", "src\\sub\\x.txt"});
    walker.refuse = {"src\\a.txt", "src\\sub"};
    // Unlike in a delete, where a refused entry leaves top standing and gives false, skipped
    // entries do not change the result of a copy.
    EXPECT_TRUE(walker.CopyTree(P("src").c_str(), P("dst").c_str(), true));
    EXPECT_FALSE(Exists(P("dst\\a.txt")));
    EXPECT_TRUE(Exists(P("dst\\b.txt")));
    EXPECT_FALSE(Exists(P("dst\\sub")));

    // A false answer after a good copy ends the folder's entries normally.
    Recorder stopping(dir.Path());
    stopping.stopAfter = {"src\\a.txt"};
    // Stopping by choice still counts as success and still reaches EndCopy, in contrast to
    // stopping on a failed copy.
    EXPECT_TRUE(stopping.CopyTree(P("src").c_str(), P("dst2").c_str(), true));
    EXPECT_TRUE(Exists(P("dst2\\a.txt")));
    EXPECT_FALSE(Exists(P("dst2\\b.txt")));
    EXPECT_EQ(stopping.log.back(), "EndCopy src -> dst2 @0");
}

TEST_F(FDirectoryTest, FailedCopyEndsTheWalkUnlessTheHookGoesOn)
{
    // A folder where b.txt should go makes its copy fail.
    Make({"src\\", "src\\a.txt", "src\\b.txt", "src\\c.txt", "dst\\", "dst\\b.txt\\"});
    // b.txt is in neither answer set, so the base class's AfterCopyFile decides, and for a failed
    // copy it ends the walk.
    EXPECT_FALSE(walker.CopyTree(P("src").c_str(), P("dst").c_str(), true));
    EXPECT_EQ(walker.log.back(), "AfterCopyFile src\\b.txt -> dst\\b.txt 0 @1");  // no EndCopy
    EXPECT_FALSE(Exists(P("dst\\c.txt")));
    // Depth has to return to 0 on the failure path too, or the next walk would report wrong
    // levels.
    EXPECT_EQ(walker.Depth(), 0);

    Recorder goingOn(dir.Path());
    goingOn.goOnAfter = {"src\\b.txt"};
    // b.txt fails again, but the hook's 1 overrides that: c.txt is copied and the whole walk
    // counts as good.
    EXPECT_TRUE(goingOn.CopyTree(P("src").c_str(), P("dst").c_str(), true));
    EXPECT_TRUE(Exists(P("dst\\c.txt")));
    EXPECT_EQ(goingOn.log.back(), "EndCopy src -> dst @0");

    // A failure in a sub-folder ends the whole walk.
    Make({"nested\\", "nested\\sub\\", "nested\\sub\\b.txt", "nested\\z.txt", "out\\", "out\\sub\\",
          "out\\sub\\b.txt\\"});
    Recorder nested(dir.Path());
    // The failure happens at depth 2, and z.txt one level up must stay uncopied.
    EXPECT_FALSE(nested.CopyTree(P("nested").c_str(), P("out").c_str(), true));
    EXPECT_FALSE(Exists(P("out\\z.txt")));
    EXPECT_EQ(nested.Depth(), 0);
}

TEST_F(FDirectoryTest, CopyTreeFailsWithoutSourceOrDestination)
{
    Make({"src\\", "src\\a.txt", "file"});
    EXPECT_FALSE(walker.CopyTree(P("missing").c_str(), P("dst").c_str(), true));
    // The missing source is noticed before the destination folder is created.
    EXPECT_FALSE(Exists(P("dst")));
    // A folder cannot be created beneath a plain file, so this walk fails before BeginCopy.
    EXPECT_FALSE(walker.CopyTree(P("src").c_str(), P("file\\dst").c_str(), true));
    EXPECT_TRUE(walker.log.empty());
}
