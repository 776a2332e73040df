#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/LastError.h"
#include "platform/posix/files/Attributes.h"
#include "tests/support/Scratch.h"

// A failed primitive of the stand-in says why with the Windows error a
// Windows machine gives for the same failure.

namespace {

namespace Error = platform::WindowsError;

struct Failure {
    const char* what;
    std::function<bool()> call;  // true when the primitive failed, as it should
    std::uint32_t expected;
};

}  // namespace

TEST(StandInLastError, FailuresGiveTheirWindowsError)
{
    ScratchDir dir;
    const std::string file = dir / "file.txt";
    const std::string folder = dir / "folder";
    const std::string readOnly = dir / "readonly.txt";
    const std::string held = dir / "held.txt";
    ASSERT_TRUE(WriteBytes(file, "x"));
    ASSERT_TRUE(WriteBytes(readOnly, "x"));
    ASSERT_TRUE(WriteBytes(held, "x"));
    ASSERT_TRUE(platform::FolderCreate(folder.c_str()));
    ASSERT_TRUE(WriteBytes(dir / "folder\\inside.txt", "x"));
    ASSERT_TRUE(platform::FileAttributesSet(readOnly.c_str(), platform::AttrReadOnly));
    ASSERT_TRUE(platform::posix::InUseHold(held.c_str()));
    const std::string missing = dir / "missing.txt";
    const std::string missingFolder = dir / "nofolder\\name.txt";

    const Failure failures[] = {
        {"copy of a missing file", [&] { return !platform::FileCopy(missing.c_str(), (dir / "c1").c_str(), true); },
         Error::FileNotFound},
        {"copy from a missing folder",
         [&] { return !platform::FileCopy(missingFolder.c_str(), (dir / "c2").c_str(), true); }, Error::PathNotFound},
        {"copy onto an existing file, failing if it exists",
         [&] { return !platform::FileCopy(file.c_str(), readOnly.c_str(), true); }, Error::FileExists},
        {"copy onto a read-only file", [&] { return !platform::FileCopy(file.c_str(), readOnly.c_str(), false); },
         Error::AccessDenied},
        {"copy onto a file in use", [&] { return !platform::FileCopy(file.c_str(), held.c_str(), false); },
         Error::SharingViolation},
        {"copy into a missing folder", [&] { return !platform::FileCopy(file.c_str(), missingFolder.c_str(), true); },
         Error::PathNotFound},
        {"copy of a folder", [&] { return !platform::FileCopy(folder.c_str(), (dir / "c3").c_str(), true); },
         Error::AccessDenied},
        {"delete of a missing file", [&] { return !platform::FileDelete(missing.c_str()); }, Error::FileNotFound},
        {"delete of a read-only file", [&] { return !platform::FileDelete(readOnly.c_str()); }, Error::AccessDenied},
        {"delete of a file in use", [&] { return !platform::FileDelete(held.c_str()); }, Error::SharingViolation},
        {"open of a missing file to read", [&] { return platform::FileOpen(missing.c_str(), "rb") == nullptr; },
         Error::FileNotFound},
        {"open of a read-only file to write", [&] { return platform::FileOpen(readOnly.c_str(), "wb") == nullptr; },
         Error::AccessDenied},
        {"folder made where one is", [&] { return !platform::FolderCreate(folder.c_str()); }, Error::AlreadyExists},
        {"folder made in a missing folder",
         [&] { return !platform::FolderCreate((dir / "nofolder\\sub").c_str()); }, Error::PathNotFound},
        {"folder removed that holds a file", [&] { return !platform::FolderRemove(folder.c_str()); },
         Error::DirNotEmpty},
        {"file removed as a folder", [&] { return !platform::FolderRemove(file.c_str()); }, Error::Directory},
        {"attributes of a missing file",
         [&] { return platform::FileAttributesGet(missing.c_str()) == platform::AttrInvalid; }, Error::FileNotFound},
        {"a name Windows cannot hold", [&] { return !platform::FileDelete((dir / "a?b").c_str()); },
         Error::InvalidName},
    };
    for (const Failure& failure : failures) {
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
    auto traced = [&](const char* setting) {
        if (setting != nullptr)
            setenv("TAVRIN_TRACE", setting, 1);
        else
            unsetenv("TAVRIN_TRACE");
        testing::internal::CaptureStderr();
        platform::FileCopy(missing.c_str(), (dir / "copy").c_str(), true);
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
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
}
