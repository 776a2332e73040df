/*
 * Drives the platform calls into failure one by one and checks which Windows error code each
 * leaves behind. Small helpers turn a call into a yes/no "it failed" and clean up what it opened,
 * taking care that the code survives the cleanup. The test builds a scratch folder with known
 * contents, lists the failing calls in a table, then runs the table row by row. The error code is
 * shared state, so it is reset before a call and read straight after it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/LastError.h"
#include "platform/Machine.h"
#include "platform/Shell.h"
#include "platform/Shortcut.h"
#include "platform/Threads.h"
#include "platform/Version.h"
#include "tests/fixtures/folders/FolderFixtures.h"
#include "tests/fixtures/formats/Fixtures.h"
#include "tests/fixtures/shell/ShellFixtures.h"
#include "tests/support/Scratch.h"

// Every primitive of the seam that fails says why with the Windows error: the
// same code in both builds, so the stand-in's codes are those Wine gives.

namespace {

namespace Error = platform::WindowsError;

// One row of the table: a call that must fail and the code it must leave. The call is stored, not
// made, so that the loop can reset the error code immediately before it.
struct Failure {
    // Printed with a failed check, since the line of the check is the same for all rows.
    const char* what;
    std::function<bool()> call;  // true when the primitive failed, as it should
    // Compared with LastError() after the call, so nothing in the call may disturb the code once
    // the failure has set it.
    std::uint32_t expected;
};

// The file is closed only when the open succeeds against expectation, so a failed row leaks no
// handle. In the expected case nothing runs between the failing open and the return, and the error
// code stays as the open left it.
bool OpenFails(const std::string& path, const char* mode)
{
    std::FILE* file = platform::FileOpen(path.c_str(), mode);
    if (file != nullptr)
        std::fclose(file);
    return file == nullptr;
}

// The close also runs after a failed search, then with a null handle. The rows expect the search's
// own code afterwards, so they also rely on that close leaving the error code alone.
bool FindFails(const std::string& pattern)
{
    platform::FindEntry entry;
    platform::FindHandle* search = platform::FolderFindFirst(pattern.c_str(), entry);
    platform::FolderFindClose(search);
    return search == nullptr;
}

// A search that ends: every entry read, then one more.
bool FindNextFailsAtTheEnd(const std::string& pattern)
{
    platform::FindEntry entry;
    platform::FindHandle* search = platform::FolderFindFirst(pattern.c_str(), entry);
    // A search that does not even start is a different failure: false makes the row fail instead
    // of passing with the wrong cause.
    if (search == nullptr)
        return false;
    // The loop ends on the first FolderFindNext that returns false, and that call sets the code
    // the row checks. The entries themselves are of no interest.
    while (platform::FolderFindNext(search, entry)) {
    }
    // The row reads the code only after this close, so it must still be the one from the last
    // FolderFindNext.
    platform::FolderFindClose(search);
    return true;
}

// The four numbers are only there because the call needs somewhere to write; success or failure is
// all that counts.
bool VersionFails(const std::string& path)
{
    std::uint32_t a = 0, b = 0, c = 0, d = 0;
    return !platform::FileVersionRead(path.c_str(), a, b, c, d);
}

// Failure here means that the program could not be started. The exit code of a program that did
// run is ignored, so a nonzero one would not count as a failure.
bool RunFails(const std::string& commandLine)
{
    std::uint32_t exitCode = 0;
    return !platform::ProcessRun(commandLine.c_str(), true, 1, exitCode);
}

// True when the call reports failure, as for a missing library or a missing entry point. What the
// entry point itself returns goes to result and is not looked at.
bool EntryFails(const std::string& path, const char* entryPoint)
{
    std::int32_t result = 0;
    return !platform::ControlEntryCall(path.c_str(), entryPoint, result);
}

bool ShortcutReadFails(const std::string& path)
{
    platform::ShortcutInfo info;
    return !platform::ShortcutRead(path.c_str(), info);
}

// The thread exists only to have a handle whose priority can be set, so it has nothing to do.
void NoWork(void*) {}

// Starts a thread, tries the level on it and releases it again. If the thread cannot be started
// the result is false, so that a start failure is not mistaken for a refused priority.
bool PriorityFails(int level)
{
    platform::ThreadHandle thread = platform::ThreadStart(NoWork, nullptr);
    const bool failed = thread != platform::ThreadHandle{} && !platform::ThreadSetPriority(thread, level);
    // Taken before the release, which is another platform call and could replace the code.
    const std::uint32_t error = platform::LastError();
    platform::ThreadRelease(thread);
    // Puts the code of the priority call back, as the caller reads it after this helper has
    // returned.
    platform::LastErrorSet(error);
    return failed;
}

}  // namespace

// The scratch folder is set up with ASSERT, since a missing piece would make many rows fail for
// the wrong reason. The rows use EXPECT, so one wrong code does not hide the others.
TEST(LastError, EveryFailingPrimitiveGivesItsWindowsError)
{
    ScratchDir dir;
    const std::string file = dir / "file.txt";
    const std::string folder = dir / "folder";
    const std::string readOnly = dir / "readonly.txt";
    // Has the name of a program but holds plain text. It serves the rows for a file without a
    // version, a program that cannot start and a shortcut that is none.
    const std::string program = dir / "text.exe";
    ASSERT_TRUE(WriteBytes(file, "x"));
    ASSERT_TRUE(WriteBytes(readOnly, "x"));
    ASSERT_TRUE(WriteBytes(program, "neither a program nor a shortcut"));
    ASSERT_TRUE(platform::FolderCreate(folder.c_str()));
    // Makes the folder non-empty, so that removing it gives DirNotEmpty instead of succeeding and
    // taking the folder away from other rows.
    ASSERT_TRUE(WriteBytes(dir / "folder\\inside.txt", "x"));
    ASSERT_TRUE(platform::FileAttributesSet(readOnly.c_str(), platform::AttrReadOnly));
    // The two missing paths differ in what is missing. Here the folder exists and only the name
    // does not, which mostly gives FileNotFound; below, the folder is missing too, which gives
    // PathNotFound.
    const std::string missing = dir / "missing.txt";
    const std::string missingFolder = dir / "nofolder\\name.txt";
    // A real control in the scratch folder, so that the row with the unknown entry point gets past
    // loading and fails at the lookup, with ProcNotFound and not ModuleNotFound.
    const std::string control = CopyControl(dir, TAVRIN_SHELL_CONTROL, "control.dll");
    ASSERT_FALSE(control.empty());
    constexpr auto Keep = platform::ExistingTarget::Keep;
    constexpr auto Replace = platform::ExistingTarget::Replace;

    // The calls capture the paths above by reference and run only in the loop at the end, so those
    // variables must live until then. The rows share one folder: since each call is meant to fail,
    // it should leave the files as the next row needs them.
    const Failure failures[] = {
        // Files
        {"open of a missing file to read", [&] { return OpenFails(missing, "rb"); }, Error::FileNotFound},
        {"open in a missing folder", [&] { return OpenFails(missingFolder, "rb"); }, Error::PathNotFound},
        {"open of a folder", [&] { return OpenFails(folder, "rb"); }, Error::AccessDenied},
        {"delete of a missing file", [&] { return !platform::FileDelete(missing.c_str()); }, Error::FileNotFound},
        {"delete of a read-only file", [&] { return !platform::FileDelete(readOnly.c_str()); }, Error::AccessDenied},
        {"delete of a folder", [&] { return !platform::FileDelete(folder.c_str()); }, Error::AccessDenied},
        {"replace from a missing file",
         [&] { return !platform::FileReplace(missing.c_str(), (dir / "r1").c_str()); }, Error::FileNotFound},
        // Copies
        {"copy of a missing file", [&] { return !platform::FileCopy(missing.c_str(), (dir / "c1").c_str(), Keep); },
         Error::FileNotFound},
        {"copy from a missing folder",
         [&] { return !platform::FileCopy(missingFolder.c_str(), (dir / "c2").c_str(), Keep); }, Error::PathNotFound},
        {"copy onto an existing file that is kept",
         [&] { return !platform::FileCopy(file.c_str(), readOnly.c_str(), Keep); }, Error::FileExists},
        {"copy into a missing folder", [&] { return !platform::FileCopy(file.c_str(), missingFolder.c_str(), Keep); },
         Error::PathNotFound},
        {"copy of a folder", [&] { return !platform::FileCopy(folder.c_str(), (dir / "c3").c_str(), Keep); },
         Error::AccessDenied},
        // Folders
        {"search without a match", [&] { return FindFails(dir / "nothing*"); }, Error::FileNotFound},
        {"search for a missing name", [&] { return FindFails(missing); }, Error::FileNotFound},
        {"search in a missing folder", [&] { return FindFails(dir / "nofolder\\*"); }, Error::PathNotFound},
        {"search in a file", [&] { return FindFails(file + "\\*"); }, Error::InvalidName},
        {"search for a folder's empty name", [&] { return FindFails(dir.Path() + "\\"); }, Error::FileNotFound},
        {"search past the last entry", [&] { return FindNextFailsAtTheEnd(dir / "*"); }, Error::NoMoreFiles},
        {"folder made where one is", [&] { return !platform::FolderCreate(folder.c_str()); }, Error::AlreadyExists},
        {"folder made in a missing folder",
         [&] { return !platform::FolderCreate((dir / "nofolder\\sub").c_str()); }, Error::PathNotFound},
        {"folder removed that holds a file", [&] { return !platform::FolderRemove(folder.c_str()); },
         Error::DirNotEmpty},
        {"file removed as a folder", [&] { return !platform::FolderRemove(file.c_str()); }, Error::Directory},
        {"missing folder removed", [&] { return !platform::FolderRemove((dir / "nofolder").c_str()); },
         Error::FileNotFound},
        {"missing folder made current", [&] { return !platform::CurrentFolderSet((dir / "nofolder").c_str()); },
         Error::FileNotFound},
        {"file made current", [&] { return !platform::CurrentFolderSet(file.c_str()); }, Error::Directory},
        {"attributes of a missing file",
         [&] { return platform::FileAttributesGet(missing.c_str()) == platform::AttrInvalid; }, Error::FileNotFound},
        {"attributes in a missing folder",
         [&] { return platform::FileAttributesGet(missingFolder.c_str()) == platform::AttrInvalid; },
         Error::PathNotFound},
        {"attributes set on a missing file",
         [&] { return !platform::FileAttributesSet(missing.c_str(), platform::AttrHidden); }, Error::FileNotFound},
        {"short name of a missing file",
         [&] {
             std::string shortPath;
             return !platform::ShortPathGet(missing.c_str(), shortPath);
         },
         Error::FileNotFound},
        // Versions, programs, controls, documents
        {"version of a missing file", [&] { return VersionFails(missing); }, Error::FileNotFound},
        {"version of a program without one", [&] { return VersionFails(formats::Built("plain.exe")); },
         Error::ResourceDataNotFound},
        {"version of a file that is no program", [&] { return VersionFails(program); }, Error::ResourceDataNotFound},
        {"start of a missing program", [&] { return RunFails("\"" + (dir / "missing.exe") + "\""); },
         Error::FileNotFound},
        {"start of a file that is no program", [&] { return RunFails("\"" + program + "\""); },
         Error::BadExeFormat},
        {"control that is missing", [&] { return EntryFails(dir / "missing.dll", "DllRegisterServer"); },
         Error::ModuleNotFound},
        {"control without the entry point", [&] { return EntryFails(control, "NoSuchEntryPoint"); },
         Error::ProcNotFound},
        {"document that is missing", [&] { return !platform::DocumentOpen(missing.c_str(), 1); },
         Error::FileNotFound},
        // Shortcuts
        {"shortcut read from a missing file", [&] { return ShortcutReadFails(missing); }, Error::FileNotFound},
        {"shortcut read from another file", [&] { return ShortcutReadFails(program); }, Error::BadFormat},
        {"shortcut saved in a missing folder",
         [&] { return !platform::ShortcutCreate((dir / "nofolder\\a.lnk").c_str(), file.c_str(), "", "", "", 1); },
         Error::PathNotFound},
        // The machine
        {"privilege that does not exist",
         [&] { return !platform::PrivilegeAdjust("", "SeNoSuchPrivilege", true); }, Error::NoSuchPrivilege},
        {"thread priority Windows does not have", [&] { return PriorityFails(7); }, Error::InvalidParameter},
    };
    // Copied into a vector because the number of rows depends on the user running the test.
    std::vector<Failure> all(std::begin(failures), std::end(failures));
    if (folders::ReadOnlyEnforced()) {  // Wine run by root writes through
        // Mode "wb" asks for write access, which the read-only attribute refuses; were it granted,
        // the file would be emptied.
        all.push_back({"open of a read-only file to write", [&] { return OpenFails(readOnly, "wb"); },
                       Error::AccessDenied});
        // The same target as in the Keep row above, which fails with FileExists. With Replace the
        // existing file is no obstacle as such, and the read-only attribute is what stops the
        // copy.
        all.push_back({"copy onto a read-only file",
                       [&] { return !platform::FileCopy(file.c_str(), readOnly.c_str(), Replace); },
                       Error::AccessDenied});
    }
    for (const Failure& failure : all) {
        // Without this, a call that fails but sets no code could pass on the code of the row
        // before, as neighbouring rows often expect the same one.
        platform::LastErrorSet(Error::Success);
        // The call has to come before the check of the code, as it is what sets it.
        EXPECT_TRUE(failure.call()) << failure.what;
        EXPECT_EQ(platform::LastError(), failure.expected) << failure.what;
    }
}
