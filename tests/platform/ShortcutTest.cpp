/*
 * Saves shortcuts to a scratch folder and reads them back, comparing the five values a link
 * carries. Create and ExpectHolds pass one Link through both directions, so a test states its
 * values once. Other tests cover how the target path is normalised, replacing a file, inputs that
 * must be refused, and committed shortcuts with known content.
 */
#include <gtest/gtest.h>

#include "platform/Folders.h"
#include "platform/Shortcut.h"
#include "tests/fixtures/formats/Fixtures.h"
#include "tests/support/Scratch.h"

// Shortcut files, in both builds: what ShortcutCreate saves, ShortcutRead
// gives back, and each build reads the other's files.

namespace {

struct Link {
    const char* target;
    const char* workingDir;
    const char* arguments;
    const char* description;
    int showCommand;
};

// Returns void because ASSERT_TRUE needs it. A failed read leaves only this function, so a
// caller's loop still goes on to its next link.
void ExpectHolds(const std::string& path, const Link& link)
{
    platform::ShortcutInfo info;
    ASSERT_TRUE(platform::ShortcutRead(path.c_str(), info));
    EXPECT_EQ(info.target, link.target);
    EXPECT_EQ(info.workingDir, link.workingDir);
    EXPECT_EQ(info.arguments, link.arguments);
    EXPECT_EQ(info.description, link.description);
    EXPECT_EQ(info.showCommand, link.showCommand);
}

bool Create(const std::string& path, const Link& link)
{
    return platform::ShortcutCreate(path.c_str(), link.target, link.workingDir, link.arguments,
                                    link.description, link.showCommand);
}

}  // namespace

TEST(PlatformShortcut, WhatIsSavedReadsBack)
{
    ScratchDir dir;
    const Link links[] = {
        {formats::kLinkTarget, formats::kLinkWorkingDir, formats::kLinkArguments,
         formats::kLinkDescription, formats::kLinkShowCommand},
        // As the installer makes them: no arguments, no description, SW_SHOW.
        {"C:\\Program Files\\Foo\\bin\\app.exe", "C:\\Program Files\\Foo\\bin", "", "", 5},
        {"D:\\ソフト\\表.exe", "", "-x", "", 3},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.target);
        // In CP932 the second byte of both 表 and ソ is 0x5C, the backslash, so a byte-by-byte
        // search for the last separator would cut the name inside a character. The path is the
        // same in each round, so the later links are saved over the earlier ones.
        std::string path = dir / "表示ソフト.LNK";  // a name whose bytes hold 0x5C
        ASSERT_TRUE(Create(path, link));  // none of the targets exists
        ExpectHolds(path, link);
    }
}

TEST(PlatformShortcut, TheTargetIsMadeAFullPath)
{
    ScratchDir dir;
    std::string previous;
    ASSERT_TRUE(platform::CurrentFolderGet(previous));
    // The relative case, bin\app.exe, is completed from the current folder, so that has to be the
    // scratch folder for the expected path to match.
    ASSERT_TRUE(platform::CurrentFolderSet(dir.Path().c_str()));
    // Slashes become backslashes, and dot components are resolved as text: in the second case ".."
    // takes 表計算 away and "." drops out, though none of these folders needs to exist.
    const struct {
        const char* given;
        std::string full;
    } cases[] = {
        {"C:/Program Files/Foo/app.exe", "C:\\Program Files\\Foo\\app.exe"},
        {"C:\\Program Files\\表計算\\..\\.\\app.exe", "C:\\Program Files\\app.exe"},
        {"bin\\app.exe", dir / "bin\\app.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        std::string path = dir / "a.lnk";
        ASSERT_TRUE(platform::ShortcutCreate(path.c_str(), c.given, "C:/x/../y", "", "", 1));
        platform::ShortcutInfo info;
        ASSERT_TRUE(platform::ShortcutRead(path.c_str(), info));
        EXPECT_EQ(info.target, c.full);
        EXPECT_EQ(info.workingDir, "C:/x/../y");  // kept as given
    }
    // Put back before dir goes out of scope, since Windows does not remove a folder that is some
    // process's current one.
    EXPECT_TRUE(platform::CurrentFolderSet(previous.c_str()));
}

TEST(PlatformShortcut, AnExistingShortcutIsReplaced)
{
    ScratchDir dir;
    std::string path = dir / "App.lnk";
    // The first link fills every field and the second leaves three of them empty, so anything
    // carried over from the old file, such as --old, would show up in the comparison.
    ASSERT_TRUE(Create(path, {"C:\\Old\\old.exe", "C:\\Old", "--old", "old one", 3}));
    ASSERT_TRUE(Create(path, {"C:\\New\\new.exe", "", "", "", 5}));
    ExpectHolds(path, {"C:\\New\\new.exe", "", "", "", 5});
}

TEST(PlatformShortcut, FailuresToSaveOrRead)
{
    ScratchDir dir;
    const std::string unsaved[] = {
        dir / "missing-folder\\App.lnk",
        dir / "a?b.lnk",
        dir.Path(),  // a folder
        "",
    };
    for (const std::string& path : unsaved) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(platform::ShortcutCreate(path.c_str(), "C:\\a.exe", "", "", "", 5));
    }
    // A text that is not CP932 (a lone lead byte).
    EXPECT_FALSE(platform::ShortcutCreate((dir / "bad.lnk").c_str(), "C:\\a.exe", "", "", "\x81", 5));

    // Longer than the 76-byte header that starts a shell link, so the content has to be refused
    // and not just the length. The empty file covers the short case.
    ASSERT_TRUE(WriteBytes(dir / "text.lnk", "not a shortcut at all, but long enough to be one...."
                                             "................................................"));
    ASSERT_TRUE(WriteBytes(dir / "empty.lnk", ""));
    const std::string unread[] = {dir / "text.lnk", dir / "empty.lnk", dir / "missing.lnk", dir.Path()};
    for (const std::string& path : unread) {
        SCOPED_TRACE(path);
        platform::ShortcutInfo info;
        EXPECT_FALSE(platform::ShortcutRead(path.c_str(), info));
    }
}

TEST(PlatformShortcut, EachBuildReadsTheOthersShortcuts)
{
    const Link expected = {formats::kLinkTarget, formats::kLinkWorkingDir, formats::kLinkArguments,
                           formats::kLinkDescription, formats::kLinkShowCommand};
    // Both files were made from the same values, so a single expected link serves for the two.
    for (const char* name : {"wine-made.lnk", "standin-made.lnk"}) {
        SCOPED_TRACE(name);
        ExpectHolds(formats::Committed(name), expected);
    }
}
