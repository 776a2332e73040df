/*
 * Makes primitives fail on purpose and checks which Windows error the calling thread is left with,
 * then that the error belongs to that thread and that a failure can be traced to stderr. A table
 * pairs a failing call with its expected error, and one loop clears the error, runs the call and
 * compares. Rows that depend on the machine's settings rewrite them inside the call itself, just
 * before the primitive runs. The held file is put in use before the loop and let go after it,
 * since two rows rely on it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/LastError.h"
#include "platform/Machine.h"
#include "platform/Shell.h"
#include "platform/posix/files/Attributes.h"
#include "platform/posix/machine/Settings.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestMachine.h"

// What only the stand-in can set up gives the Windows error a Windows machine
// gives for it: a file held in use, a name Windows cannot hold, the machine's
// own settings. The codes every build shares are in tests/platform.

namespace {

namespace Error = platform::WindowsError;

struct Failure {
    const char* what;
    std::function<bool()> call;  // true when the primitive failed, as it should
    std::uint32_t expected;
};

// Starts from the defaults, so a row states its three switches in full and inherits none of them
// from the row before. A failed ASSERT here returns from this helper but not from the calling row,
// which goes on to its primitive.
void WriteSettings(bool ntFamily, bool refuseRestart, bool refusePrivilege)
{
    platform::posix::MachineSettings settings = platform::posix::DefaultSettings();
    settings.ntFamily = ntFamily;
    settings.refuseRestart = refuseRestart;
    settings.refusePrivilege = refusePrivilege;
    ASSERT_TRUE(platform::posix::SettingsWrite(settings));
}

}  // namespace

TEST(StandInLastError, FailuresGiveTheirWindowsError)
{
    TestMachine machine;
    ScratchDir dir;
    const std::string file = dir / "file.txt";
    const std::string held = dir / "held.txt";
    ASSERT_TRUE(WriteBytes(file, "x"));
    ASSERT_TRUE(WriteBytes(held, "x"));
    ASSERT_TRUE(platform::posix::InUseHold(held.c_str()));
    constexpr auto Replace = platform::ExistingTarget::Replace;

    const Failure failures[] = {
        {"copy onto a file in use", [&] { return !platform::FileCopy(file.c_str(), held.c_str(), Replace); },
         Error::SharingViolation},
        {"delete of a file in use", [&] { return !platform::FileDelete(held.c_str()); }, Error::SharingViolation},
        {"a name Windows cannot hold", [&] { return !platform::FileDelete((dir / "a?b").c_str()); },
         Error::InvalidName},
        {"move at restart on Windows 9x",
         [&] {
             WriteSettings(false, false, false);
             return !platform::FileMoveAtRestart(file.c_str(), nullptr);
         },
         Error::CallNotImplemented},
        {"restart refused by the machine",
         [&] {
             WriteSettings(true, true, false);
             return !platform::WindowsRestart();
         },
         Error::AccessDenied},
        {"restart without the shutdown privilege",
         [&] {
             // The machine itself would allow this restart. Switching the privilege off first is
             // what makes the failure PrivilegeNotHeld instead of the AccessDenied of the row
             // above.
             WriteSettings(true, false, false);
             platform::PrivilegeAdjust("", "SeShutdownPrivilege", false);
             return !platform::WindowsRestart();
         },
         Error::PrivilegeNotHeld},
        {"privilege the token lacks",
         [&] {
             WriteSettings(true, false, true);
             return !platform::PrivilegeAdjust("", "SeShutdownPrivilege", true);
         },
         Error::NotAllAssigned},
    };
    for (const Failure& failure : failures) {
        // The first two rows both expect SharingViolation, so without this reset the second could
        // pass on the error left by the first.
        platform::LastErrorSet(Error::Success);
        EXPECT_TRUE(failure.call()) << failure.what;
        EXPECT_EQ(platform::LastError(), failure.expected) << failure.what;
    }
    platform::posix::InUseRelease(held.c_str());
}

TEST(StandInLastError, KeptPerThread)
{
    ScratchDir dir;
    ASSERT_FALSE(platform::FileDelete((dir / "missing").c_str()));
    // Starts at a value other than Success, so the comparison below holds only if the other thread
    // really stored what it read.
    std::uint32_t seenByOther = 1;
    std::thread other([&] { seenByOther = platform::LastError(); });
    other.join();
    EXPECT_EQ(seenByOther, Error::Success);
    EXPECT_EQ(platform::LastError(), Error::FileNotFound);
}

TEST(StandInTrace, OneLineAFailureWhileSwitchedOn)
{
    ScratchDir dir;
    const std::string missing = dir / "missing.txt";
    // Runs one failing copy under the given setting, with null meaning unset, and returns what it
    // wrote to stderr. The variable is removed again afterwards, so later tests run untraced.
    auto traced = [&](const char* setting) {
        if (setting != nullptr)
            setenv("TAVRIN_TRACE", setting, 1);
        else
            unsetenv("TAVRIN_TRACE");
        testing::internal::CaptureStderr();
        platform::FileCopy(missing.c_str(), (dir / "copy").c_str(), platform::ExistingTarget::Keep);
        std::string text = testing::internal::GetCapturedStderr();
        unsetenv("TAVRIN_TRACE");
        return text;
    };
    EXPECT_EQ(traced(nullptr), "");
    EXPECT_EQ(traced(""), "");
    const std::string line = traced("1");
    EXPECT_NE(line.find("FileCopy"), std::string::npos) << line;
    EXPECT_NE(line.find("missing.txt"), std::string::npos) << line;
    EXPECT_NE(line.find("Windows error 2,"), std::string::npos) << line;
    EXPECT_NE(line.find("host errno 2 "), std::string::npos) << line;
    // The first newline is also the last character, so the failure took exactly one line.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
}
