#include <cstdio>
#include <string>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/posix/paths/HostPath.h"
#include "tests/tools/MachineCommand.h"

namespace {

using MachineFilesCommand = MachineCommandTest;

bool Writable(const std::string& path)
{
    std::FILE* file = platform::FileOpen(path.c_str(), "ab");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

std::string HostOf(const std::string& path)
{
    std::string host;
    platform::posix::ToHostPath(path.c_str(), host);
    return host;
}

// ASCII letters upper-cased (the text must be ASCII: a double-byte
// character's second byte may read as a letter).
std::string UpperCased(const std::string& ascii)
{
    std::string upper = ascii;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

}  // namespace

// Attributes set by the command are the ones the machine enforces; the file
// is named by a Japanese Windows path and by its host path.
TEST_F(MachineFilesCommand, AttribSetsWhatTheMachineEnforces)
{
    const std::string file = scratch / "設定ファイル.ini";
    ASSERT_TRUE(WriteBytes(file, "[a]\n"));
    const std::string shown = Utf8(file);

    // Named in another letter case, shown as it is on disk.
    const std::string otherCase = UpperCased(scratch.Path()) + "\\設定ファイル.INI";
    CommandResult set = RunMachine({"attrib", "+r", "+H", Utf8(otherCase)});
    ASSERT_EQ(0, set.exitCode) << set.err;
    EXPECT_EQ("-ARH--  " + shown + "\n", set.out);
    EXPECT_EQ(platform::AttrArchive | platform::AttrReadOnly | platform::AttrHidden,
              platform::FileAttributesGet(file.c_str()));
    EXPECT_FALSE(Writable(file));

    CommandResult show = RunMachine({"attrib", HostOf(file)});
    EXPECT_EQ(set.out, show.out);

    CommandResult cleared = RunMachine({"attrib", "+s", "-r", "-h", HostOf(file)});
    ASSERT_EQ(0, cleared.exitCode) << cleared.err;
    EXPECT_EQ("-A--S-  " + shown + "\n", cleared.out);
    EXPECT_TRUE(Writable(file));
}

TEST_F(MachineFilesCommand, HeldFileCannotBeWrittenUntilReleased)
{
    const std::string file = scratch / "app.exe";
    ASSERT_TRUE(WriteBytes(file, "MZ"));
    const std::string shown = Utf8(file);

    CommandResult hold = RunMachine({"hold", shown});
    ASSERT_EQ(0, hold.exitCode) << hold.err;
    EXPECT_EQ("held " + shown + "\n", hold.out);
    EXPECT_FALSE(Writable(file));
    EXPECT_FALSE(platform::FileDelete(file.c_str()));
    EXPECT_EQ("MZ", ReadBytes(file));  // still readable, as a running program's image is
    EXPECT_EQ("-A---U  " + shown + "\n", RunMachine({"attrib", shown}).out);

    CommandResult release = RunMachine({"release", HostOf(file)});
    ASSERT_EQ(0, release.exitCode) << release.err;
    EXPECT_EQ("released " + shown + "\n", release.out);
    EXPECT_TRUE(Writable(file));
}
