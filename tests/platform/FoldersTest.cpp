#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "tests/fixtures/folders/FolderFixtures.h"
#include "tests/support/Scratch.h"

// Folder creation, removal, search, the current folder and short names behave
// as Windows (as Wine shows it) does, in both builds.

namespace {

std::vector<platform::FindEntry> Search(const std::string& pattern)
{
    std::vector<platform::FindEntry> entries;
    platform::FindEntry entry;
    platform::FindHandle* search = platform::FolderFindFirst(pattern.c_str(), entry);
    if (search == nullptr)
        return entries;
    do
        entries.push_back(entry);
    while (platform::FolderFindNext(search, entry));
    platform::FolderFindClose(search);
    return entries;
}

std::vector<std::string> Names(const std::vector<platform::FindEntry>& entries)
{
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.name);
    return names;
}

// Seconds since 1970 of a UTC date and time (days from the civil calendar).
long long UtcSeconds(int year, int month, int day, int hour, int minute, int second)
{
    year -= month <= 2;
    long long era = (year >= 0 ? year : year - 399) / 400;
    long long yearOfEra = year - era * 400;
    long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    long long days = era * 146097 + dayOfEra - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

// Restores the current folder at the end of a test.
class KeepCurrentFolder {
public:
    KeepCurrentFolder() { platform::CurrentFolderGet(saved); }
    ~KeepCurrentFolder() { platform::CurrentFolderSet(saved.c_str()); }

private:
    std::string saved;
};

}  // namespace

TEST(PlatformFolders, CreateAndRemoveOneFolderAtATime)
{
    ScratchDir dir;
    std::string a = dir / "a", nested = dir / "a\\b";
    EXPECT_FALSE(platform::FolderCreate((dir / "missing\\b").c_str()));  // parent first
    EXPECT_TRUE(platform::FolderCreate(a.c_str()));
    EXPECT_FALSE(platform::FolderCreate(a.c_str()));
    EXPECT_FALSE(platform::FolderCreate((dir / "A").c_str()));  // letter case does not matter
    ASSERT_TRUE(platform::FolderCreate(nested.c_str()));
    EXPECT_EQ(platform::FileAttributesGet(nested.c_str()), uint32_t{platform::AttrDirectory});

    EXPECT_FALSE(platform::FolderRemove(a.c_str()));  // not empty
    EXPECT_TRUE(platform::FolderRemove(nested.c_str()));
    EXPECT_FALSE(platform::FolderRemove(nested.c_str()));
    EXPECT_TRUE(platform::FolderRemove(a.c_str()));
    EXPECT_EQ(platform::FileAttributesGet(a.c_str()), platform::AttrInvalid);

    // A file is neither created over nor removed as a folder.
    std::string file = dir / "f.txt";
    ASSERT_TRUE(WriteBytes(file, "x"));
    EXPECT_FALSE(platform::FolderCreate(file.c_str()));
    EXPECT_FALSE(platform::FolderRemove(file.c_str()));
    EXPECT_EQ(ReadBytes(file), "x");

    // Drive roots are always there and never removed.
    EXPECT_FALSE(platform::FolderCreate("C:\\"));
    EXPECT_FALSE(platform::FolderRemove("C:\\"));
    EXPECT_FALSE(platform::FolderCreate(""));
    EXPECT_FALSE(platform::FolderRemove(""));
}

TEST(PlatformFolders, CurrentFolder)
{
    KeepCurrentFolder keep;
    ScratchDir dir;
    std::string sub = dir / "sub";
    ASSERT_TRUE(platform::FolderCreate(sub.c_str()));
    ASSERT_TRUE(WriteBytes(dir / "f.txt", "x"));

    std::string current;
    ASSERT_TRUE(platform::CurrentFolderSet((sub + "\\").c_str()));
    ASSERT_TRUE(platform::CurrentFolderGet(current));
    EXPECT_EQ(current, sub);  // no trailing backslash
    EXPECT_EQ(ReadBytes("..\\f.txt"), "x");  // relative paths follow it
    // The process holds its current folder: it cannot be removed.
    EXPECT_FALSE(platform::FolderRemove(sub.c_str()));

    ASSERT_TRUE(platform::CurrentFolderSet("C:\\"));
    ASSERT_TRUE(platform::CurrentFolderGet(current));
    EXPECT_EQ(current, "C:\\");

    for (const std::string& bad : {dir / "f.txt", dir / "missing", std::string()}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(platform::CurrentFolderSet(bad.c_str()));
    }
    ASSERT_TRUE(platform::CurrentFolderGet(current));
    EXPECT_EQ(current, "C:\\");  // failures leave it
    EXPECT_TRUE(platform::FolderRemove(sub.c_str()));
}

TEST(PlatformFolders, SearchListsDotsFoldersAndFiles)
{
    ScratchDir dir;
    ASSERT_TRUE(platform::FolderCreate((dir / "Sub").c_str()));
    ASSERT_TRUE(WriteBytes(dir / "b.txt", "12345"));
    ASSERT_TRUE(WriteBytes(dir / "表示.txt", ""));  // 表 ends in the byte of a backslash
    ASSERT_TRUE(WriteBytes(dir / "Sub\\inner.txt", "x"));
    ASSERT_TRUE(platform::FileAttributesSet((dir / "表示.txt").c_str(), platform::AttrHidden));

    std::map<std::string, platform::FindEntry> byName;
    for (const auto& entry : Search(dir / "*"))
        byName[entry.name] = entry;
    ASSERT_EQ(byName.size(), 5u);
    for (const char* name : {".", "..", "Sub"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(byName.count(name), 1u);
        EXPECT_EQ(byName[name].attributes & platform::AttrDirectory, uint32_t{platform::AttrDirectory});
    }
    EXPECT_EQ(byName["b.txt"].attributes, uint32_t{platform::AttrArchive});
    EXPECT_EQ(byName["b.txt"].sizeLow, 5u);
    EXPECT_EQ(byName["表示.txt"].sizeLow, 0u);
    EXPECT_EQ(byName["表示.txt"].attributes, uint32_t{platform::AttrHidden | platform::AttrArchive});
    EXPECT_EQ(byName["Sub"].sizeLow, 0u);

    // Patterns: an exact name gives that entry under its stored name; "*.*"
    // matches names without a dot too; '?' is one character.
    EXPECT_EQ(Names(Search(dir / "SUB")), std::vector<std::string>{"Sub"});
    EXPECT_EQ(Search(dir / "*.*").size(), 5u);
    EXPECT_EQ(Names(Search(dir / "?.TXT")), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(Names(Search(dir / "表*")), std::vector<std::string>{"表示.txt"});
    EXPECT_EQ(Names(Search(dir / "Sub\\*.txt")), std::vector<std::string>{"inner.txt"});
}

TEST(PlatformFolders, SearchReportsLastWriteTimeInUtc)
{
    ScratchDir dir;
    std::string old = dir / "old.txt", fresh = dir / "fresh.txt";
    ASSERT_TRUE(WriteBytes(old, "x"));
    ASSERT_TRUE(folders::SetLastWrite(old, 2001, 2, 3, 4, 5, 6));
    ASSERT_TRUE(WriteBytes(fresh, "x"));

    auto entries = Search(old);
    ASSERT_EQ(entries.size(), 1u);
    const auto& e = entries[0];
    EXPECT_EQ(std::vector<int>({e.year, e.month, e.day, e.hour, e.minute, e.second}),
              std::vector<int>({2001, 2, 3, 4, 5, 6}));

    entries = Search(fresh);
    ASSERT_EQ(entries.size(), 1u);
    const auto& f = entries[0];
    long long written = UtcSeconds(f.year, f.month, f.day, f.hour, f.minute, f.second);
    EXPECT_LE(std::llabs(written - static_cast<long long>(std::time(nullptr))), 120);
}

TEST(PlatformFolders, SearchesThatFindNothing)
{
    ScratchDir dir;
    ASSERT_TRUE(platform::FolderCreate((dir / "empty").c_str()));
    platform::FindEntry entry;
    for (const std::string& pattern : {dir / "missing\\*", dir / "empty\\x*", dir / "none.txt",
                                       dir / "empty\\", std::string()}) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(platform::FolderFindFirst(pattern.c_str(), entry), nullptr);
    }
    // An empty folder still has its dots; a drive root has none.
    EXPECT_EQ(Names(Search(dir / "empty\\*")), std::vector<std::string>({".", ".."}));
    auto root = Names(Search("C:\\*"));
    EXPECT_FALSE(root.empty());
    for (const auto& name : root)
        EXPECT_TRUE(name != "." && name != "..") << name;
    EXPECT_FALSE(platform::FolderFindNext(nullptr, entry));
    platform::FolderFindClose(nullptr);
}

TEST(PlatformFolders, ShortPathNamesTheSameFile)
{
    ScratchDir dir;
    std::string file = dir / "A long file name.text";
    ASSERT_TRUE(WriteBytes(file, "same"));
    std::string shortPath;
    ASSERT_TRUE(platform::ShortPathGet(file.c_str(), shortPath));
    EXPECT_EQ(ReadBytes(shortPath), "same");
    EXPECT_FALSE(platform::ShortPathGet((dir / "missing.txt").c_str(), shortPath));
}

TEST(PlatformFolders, ANameWhoseCharactersMapOnlyOneWayReadsWithQuestionMarks)
{
    // The yen sign and the overline have no CP932 form of their own; a best-fit
    // conversion would make the yen sign a backslash, so "..¥..¥x" would read as
    // a path that climbs out of its folder.
    ScratchDir dir;
    ASSERT_TRUE(dir.HostNamedFile(u8"..\u00A5..\u00A5x\u203E.txt"));
    std::vector<platform::FindEntry> entries = Search(dir / "*");
    std::vector<std::string> names;
    for (const platform::FindEntry& entry : entries)
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "..?..?x?.txt"}));
}
