/*
 * Checks work that is put off until the machine restarts: moves and deletions are queued,
 * MachineRestart carries them out, and the files left behind are compared. The NT family queues
 * them in a registry value and Windows 9x in WININIT.INI, so each family has its own test, both
 * entering through FWinShell. The format of the registry value is tested separately, without a
 * machine. The last test follows a restart request through the privilege it needs and the settings
 * that can refuse it. Where machine state matters, the TestMachine comes first, then the settings,
 * then the calls under test.
 */
#include "platform/posix/machine/Restart.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/FWinShell.h"
#include "platform/Files.h"
#include "platform/Machine.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/posix/files/Attributes.h"
#include "platform/posix/machine/Privileges.h"
#include "platform/posix/machine/Settings.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestMachine.h"

using namespace platform::posix;
using namespace std::string_literals;

namespace {

void SetFamily(bool ntFamily)
{
    MachineSettings settings = DefaultSettings();
    settings.ntFamily = ntFamily;
    // A fatal assertion returns from this helper alone, so a failed write is reported but the
    // calling test carries on.
    ASSERT_TRUE(SettingsWrite(settings));
}

bool PendingValueExists()
{
    platform::RegistryKey key{};
    // A key that cannot be opened counts as no value.
    if (platform::RegistryKeyOpen(platform::RegistryLocalMachine, SessionManagerKey, &key) != 0)
        return false;
    std::uint32_t size = 0;
    // No data buffer is passed, because the result code alone tells whether the value exists.
    bool exists = platform::RegistryValueQuery(key, PendingRenamesValue, nullptr, nullptr, &size) == 0;
    platform::RegistryKeyClose(key);
    return exists;
}

std::string WininitPath()
{
    std::string windows;
    platform::WindowsDirGet(windows);
    return windows + "\\WININIT.INI";
}

}  // namespace

// The value as Wine's MoveFileEx writes it: a move replacing its target, a
// deletion, a move that does not replace, then the closing empty string.
TEST(RestartPendingRenames, TheValuesFormat)
{
    // The s suffix keeps the embedded NULs; a plain C string would end at the first one. Strings
    // are read in pairs, source then target. An empty target means a deletion, and a leading "!"
    // means replace and is not part of the path.
    std::string data = "\\??\\C:\\a.tmp\0!\\??\\C:\\a.dll\0\\??\\C:\\old.txt\0\0\\??\\C:\\b\0\\??\\C:\\c\0\0"s;
    std::vector<PendingMove> moves = PendingRenamesParse(data);
    ASSERT_EQ(3u, moves.size());
    EXPECT_EQ("\\??\\C:\\a.tmp", moves[0].from);
    EXPECT_EQ("\\??\\C:\\a.dll", moves[0].to);
    EXPECT_TRUE(moves[0].replace);
    EXPECT_EQ("\\??\\C:\\old.txt", moves[1].from);
    EXPECT_EQ("", moves[1].to);
    EXPECT_EQ("\\??\\C:\\c", moves[2].to);
    EXPECT_FALSE(moves[2].replace);
    // Formatting has to restore the "!" mark, the empty target and the closing empty string byte
    // for byte.
    EXPECT_EQ(data, PendingRenamesFormat(moves));

    EXPECT_TRUE(PendingRenamesParse(""s).empty());
    EXPECT_TRUE(PendingRenamesParse("\0"s).empty());
    EXPECT_EQ(1u, PendingRenamesParse("\\??\\C:\\x"s).size());  // cut short: a deletion
}

// The order decides the outcome. temp replaces target, obsolete is deleted, first replaces kept,
// and kept is deleted. Then target, now holding "new", moves to the vacated name obsolete. The
// final move finds that name taken, so obsolete.2 stays with its "x". Of six entries one is
// refused, and MachineRestart is expected to return 1.
TEST(RestartNtFamily, MovesAndDeletionsHappenAtRestartInOrder)
{
    TestMachine machine;
    ScratchDir dir;
    std::string target = dir / "使用中.dll", temp = dir / "使用中.dll.TAVRIN.1.2.TMP";
    std::string obsolete = dir / "obsolete.txt", kept = dir / "kept.txt", first = dir / "first.txt";
    ASSERT_TRUE(WriteBytes(target, "old"));
    ASSERT_TRUE(WriteBytes(temp, "new"));
    ASSERT_TRUE(WriteBytes(obsolete, "x"));
    ASSERT_TRUE(WriteBytes(kept, "kept"));
    ASSERT_TRUE(WriteBytes(first, "first"));
    ASSERT_TRUE(InUseHold(target.c_str()));
    FWinShell shell;

    EXPECT_EQ(1, shell.MoveFileOnReboot(temp.c_str(), target.c_str()));
    EXPECT_EQ(1, shell.MoveFileOnReboot(obsolete.c_str(), "NUL"));
    EXPECT_EQ(1, shell.MoveFileOnReboot(first.c_str(), kept.c_str()));
    EXPECT_EQ(1, shell.MoveFileOnReboot(kept.c_str(), "nul"));  // after the move onto it
    // A pair without "!" does not replace an existing file.
    ASSERT_TRUE(PendingRenameAdd(target.c_str(), obsolete.c_str(), false));
    ASSERT_TRUE(WriteBytes(obsolete + ".2", "x"));
    ASSERT_TRUE(PendingRenameAdd((obsolete + ".2").c_str(), obsolete.c_str(), false));
    EXPECT_EQ(6u, PendingRenamesRead().size());
    // Queueing alone must leave the disk untouched.
    EXPECT_EQ("old", ReadBytes(target));

    EXPECT_EQ(1, MachineRestart());  // the last move finds the one before it there
    EXPECT_TRUE(FileMissing(target));
    EXPECT_EQ("new", ReadBytes(obsolete));
    EXPECT_TRUE(FileMissing(temp));
    EXPECT_TRUE(FileMissing(kept));
    EXPECT_TRUE(FileMissing(first));
    EXPECT_EQ("x", ReadBytes(obsolete + ".2"));
    EXPECT_FALSE(PendingValueExists());
    EXPECT_TRUE(platform::FileDelete(obsolete.c_str()));  // no longer held in use
}

TEST(RestartWindows9x, TwoDeletionsGiveTwoNulLinesInOrder)
{
    TestMachine machine;
    SetFamily(false);
    ScratchDir dir;
    std::string a = dir / "a.txt", b = dir / "b.txt", target = dir / "target.dll", temp = dir / "target.tmp";
    // Each file holds its own path, so finding temp's path inside target later proves which file
    // was moved there.
    for (const std::string& file : {a, b, target, temp})
        ASSERT_TRUE(WriteBytes(file, file));
    FWinShell shell;

    EXPECT_FALSE(platform::FileMoveAtRestart(a.c_str(), nullptr));  // no MoveFileEx on Windows 9x
    EXPECT_EQ(1, shell.MoveFileOnReboot(a.c_str(), "NUL"));
    EXPECT_EQ(1, shell.MoveFileOnReboot(b.c_str(), "nul"));
    EXPECT_EQ(1, shell.MoveFileOnReboot(temp.c_str(), target.c_str()));
    EXPECT_FALSE(PendingValueExists());

    std::string wininit = ReadBytes(WininitPath());
    size_t section = wininit.find("[rename]");
    // The device name is written as the caller spelled it, so these case-sensitive searches tell
    // the two deletions apart although both lines have the same key but for case.
    size_t first = wininit.find("NUL=" + a);
    size_t second = wininit.find("nul=" + b);
    size_t move = wininit.find(target + "=" + temp);
    // npos is the largest size_t, so a missing line could pass the order checks below as the
    // greater side.
    ASSERT_NE(std::string::npos, section);
    ASSERT_NE(std::string::npos, first);
    ASSERT_NE(std::string::npos, second);
    ASSERT_NE(std::string::npos, move);
    EXPECT_LT(section, first);
    EXPECT_LT(first, second);
    EXPECT_LT(second, move);

    EXPECT_EQ(0, MachineRestart());
    EXPECT_TRUE(FileMissing(a));
    EXPECT_TRUE(FileMissing(b));
    EXPECT_TRUE(FileMissing(temp));
    EXPECT_EQ(temp, ReadBytes(target));
    EXPECT_TRUE(FileMissing(WininitPath()));
}

TEST(RestartRequests, RecordedOnlyWhenPrivilegeAndRestartAreGranted)
{
    {
        TestMachine machine;
        FWinShell shell;
        EXPECT_FALSE(platform::WindowsRestart());  // the shutdown privilege is not enabled
        // RebootWindows enables the privilege itself, since the direct call above failed without
        // it, and a granted restart leaves it disabled again.
        EXPECT_EQ(1, shell.RebootWindows());
        EXPECT_TRUE(RestartRequested());
        EXPECT_FALSE(PrivilegeIsEnabled("SeShutdownPrivilege"));
        MachineRestart();
        EXPECT_FALSE(RestartRequested());
    }
    {
        TestMachine machine;
        MachineSettings settings = DefaultSettings();
        settings.refuseRestart = true;
        ASSERT_TRUE(SettingsWrite(settings));
        EXPECT_EQ(0, FWinShell().RebootWindows());
        EXPECT_FALSE(RestartRequested());
        EXPECT_TRUE(PrivilegeIsEnabled("SeShutdownPrivilege"));  // left enabled
        // The refused restart left the privilege on, so it is switched off by hand before this
        // machine goes away.
        EXPECT_TRUE(platform::PrivilegeAdjust("", "SeShutdownPrivilege", false));
    }
    {
        TestMachine machine;
        MachineSettings settings = DefaultSettings();
        settings.refusePrivilege = true;
        ASSERT_TRUE(SettingsWrite(settings));
        EXPECT_EQ(0, FWinShell().RebootWindows());
        EXPECT_FALSE(RestartRequested());
    }
    {
        TestMachine machine;
        SetFamily(false);  // no privilege needed
        EXPECT_TRUE(platform::WindowsRestart());
        EXPECT_TRUE(RestartRequested());
    }
}
