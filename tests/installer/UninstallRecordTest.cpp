// The uninstall registration: the record file byte for byte, its unique name,
// the Uninstall entry and its "(n)" names, the uninstall shortcut. Both builds.

#include <gtest/gtest.h>

#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "platform/Shortcut.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

namespace {

// Expected as the one message of a second installation of the same software; the first
// installation must give no message.
const char* const kNotice =
    "ご注意：同じソフトを２回以上インストールするとアンインストール項目が複数表示されるようになりますが、"
    "いずれか１つを削除すると使用できなくなります。";

}  // namespace

// Nothing is installed here: the job's fields and record entries are set by hand, and
// SaveUninstallInfo alone turns them into the record. That keeps every path fixed, so the whole
// file can be compared with a literal.
TEST(UninstallRecord, TheExampleRecordIsWrittenByteForByte)
{
    TestMachine machine;
    TestPackage package;
    ASSERT_TRUE(package.ScriptLines("[UNINSTALL]\nName=SampleTool\nDispText=SampleTool1.0\n"));
    // The example's entry name must be free (a Wine prefix may hold it from an earlier run).
    platform::RegistryKey uninstall{};
    // The job below registers for all users, hence the local machine root. A name already taken
    // would get a suffix such as "(1)", as the next test shows, and the bytes would no longer
    // match.
    if (platform::RegistryKeyOpen(platform::RegistryLocalMachine, kUninstallKey, &uninstall) == 0) {
        platform::RegistryKeyDelete(uninstall, "SampleTool");
        platform::RegistryKeyClose(uninstall);
    }
    // The record is written into the installation folder, which no installation has made in this
    // test.
    ASSERT_TRUE(CreatePath("C:\\Apps\\SampleTool"));
    PackageJob job(package.Path());
    FWinShell shell;
    job->IsNT = 1;
    job->SetAllUsers(1);
    job->InstallDir.Assign("C:\\Apps\\SampleTool");
    job->WindowsDir.Assign(shell.GetWindowsDir());
    job->ProgramsDir.Assign("C:\\Menu\\Sample");
    // Folders and files are added in turn, as an installation would meet them; the record sorts
    // them into [DIR] and [FILE], each numbered from 0 in the order added.
    job->AddRecordEntry("DIR", "C:\\Apps\\SampleTool");
    job->AddRecordEntry("FILE", "C:\\Apps\\SampleTool\\tool.exe");
    job->AddRecordEntry("DIR", "C:\\Menu\\Sample");
    job->AddRecordEntry("FILE", "C:\\Menu\\Sample\\Tool.LNK");

    EXPECT_TRUE(job->SaveUninstallInfo());
    // COUNT stands right after entry 0 but holds the final number, so its place in the text is
    // part of the comparison. [FILE] counts 3 although two files were added above: the record
    // lists itself as the last one.
    EXPECT_EQ(ReadBytes("C:\\Apps\\SampleTool\\_tavrinuninst0644.dat"),
              "[UNINSTALL]\r\n"
              "Name=SampleTool\r\n"
              "DispText=SampleTool1.0\r\n"
              "AllUser=true\r\n"
              "[DIR]\r\n"
              "0=C:\\Apps\\SampleTool\r\n"
              "COUNT=2\r\n"
              "1=C:\\Menu\\Sample\r\n"
              "[FILE]\r\n"
              "0=C:\\Apps\\SampleTool\\tool.exe\r\n"
              "COUNT=3\r\n"
              "1=C:\\Menu\\Sample\\Tool.LNK\r\n"
              "2=C:\\Apps\\SampleTool\\_tavrinuninst0644.dat\r\n");
    EXPECT_TRUE(job->Messages.Count() == 0);
}

// The same package is installed twice on one machine into one folder. The loop runs both
// installations and keeps what is needed from each job; the checks after it compare the two
// records, registry entries and shortcuts.
TEST(UninstallRecord, ASecondInstallationIntoTheSameFolderGetsItsOwnRecordEntryAndShortcut)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    // The tag goes into both the entry name and the group name, so the registry key and the menu
    // folder belong together and differ from the fixed names of other tests.
    const std::string tag = RunTag();
    ASSERT_TRUE(package.ScriptLines(WithTag("[LOCALFILES]\nSource=local\n"
                                            "[UNINSTALL]\nName=TavrinTwice{tag}\nDispText=二回 1.0\n"
                                            "MakeLink=true\nLinkName=削除\n",
                                            tag)));
    ASSERT_TRUE(package.File("local\\app.txt", "app"));
    ScratchDir target;
    const std::string installDir = target / "Twice";
    const std::string firstRecord = installDir + "\\_tavrinuninst0644.dat";
    const std::string secondRecord = installDir + "\\_tavrinuninst0644~1.dat";

    std::string programsDir, uninstaller, firstBytes;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first installation" : "second installation");
        // Only the second run finds app.txt in place and has to ask, so the answers are queued
        // just before it.
        if (run == 1) {
            ui.Answer(IDYES);  // overwrite app.txt
            ui.Answer(IDYES);  // and every later file
        }
        PackageJob job(package.Path());
        job->InstallDir.Assign(installDir.c_str());
        job->GroupName.Assign(("Tavrin Twice " + tag).c_str());
        InstallOutcome outcome = job.Run();
        EXPECT_EQ(outcome.result, 0);
        // Copied out because the job ends with each pass; the checks after the loop need both
        // paths.
        programsDir = job->ProgramsDir.Text();
        uninstaller = JoinPath(job->WindowsDir.Text(), "_tavrinuninst0644.exe");
        if (run == 0) {
            EXPECT_TRUE(outcome.messages.empty());
            // Kept now, to prove after the second run that the first record did not change.
            firstBytes = ReadBytes(firstRecord);
        } else {
            // The notice is the only message, and having one is what changes the closing status
            // from the plain success text.
            EXPECT_EQ(outcome.messages, std::vector<std::string>{kNotice});
            EXPECT_EQ(outcome.status, "セットアップは終了しました。\r\nいくつかメッセージがあります。");
        }
    }

    // The first record is untouched; the second names the suffixed entry.
    EXPECT_EQ(ReadBytes(firstRecord), firstBytes);
    // Both installations share the folder, so the second record lists the same folders and app.txt
    // as its own. What is unique is suffixed in two ways: "(1)" for the entry, its display text
    // and the shortcut, "~1" for the record's file name. AllUser=false matches the entries below
    // the current user's root.
    RecordText expected;
    expected.Section("UNINSTALL")
        .Entry("Name", "TavrinTwice" + tag + "(1)")
        .Entry("DispText", "二回 1.0(1)")
        .Entry("AllUser", "false")
        .Entries("DIR", {installDir, programsDir})
        .Entries("FILE", {installDir + "\\app.txt", programsDir + "\\削除(1).LNK", secondRecord});
    EXPECT_EQ(ReadBytes(secondRecord), expected.Text());

    // Two entries below HKEY_CURRENT_USER, each naming its own record.
    std::string text;
    const std::string key = std::string(kUninstallKey) + "\\TavrinTwice" + tag;
    EXPECT_TRUE(RegistryText(platform::RegistryCurrentUser, key, "DisplayName", text));
    EXPECT_EQ(text, "二回 1.0");
    EXPECT_TRUE(RegistryText(platform::RegistryCurrentUser, key, "UninstallString", text));
    // Both entries start the same uninstaller program; the record passed to it is all that tells
    // the installations apart.
    EXPECT_EQ(text, "\"" + uninstaller + "\" " + firstRecord);
    EXPECT_TRUE(RegistryText(platform::RegistryCurrentUser, key + "(1)", "DisplayName", text));
    EXPECT_EQ(text, "二回 1.0(1)");
    EXPECT_TRUE(RegistryText(platform::RegistryCurrentUser, key + "(1)", "UninstallString", text));
    EXPECT_EQ(text, "\"" + uninstaller + "\" " + secondRecord);

    // Two uninstall shortcuts, the second with "(1)" before its extension.
    platform::ShortcutInfo info;
    // The first shortcut must still carry the first record, which shows that the second run did
    // not overwrite it.
    ASSERT_TRUE(platform::ShortcutRead((programsDir + "\\削除.LNK").c_str(), info));
    EXPECT_EQ(info.arguments, firstRecord);
    ASSERT_TRUE(platform::ShortcutRead((programsDir + "\\削除(1).LNK").c_str(), info));
    EXPECT_EQ(info.arguments, secondRecord);
}

// The script asks for display text, a shortcut and an uninstall command, but gives no Name. The
// installation must still succeed with the plain success status, and leave neither a record nor an
// uninstall shortcut behind.
TEST(UninstallRecord, WithoutAnUninstallNameNothingIsRegistered)
{
    TestMachine machine;
    TestPackage package;
    ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n"
                                    "[UNINSTALL]\nDispText=名前なし\nMakeLink=true\nLinkName=TavrinNoName\n"
                                    "[UNINSTCOMMAND]\nCommand=probe.exe\n"));
    ASSERT_TRUE(package.File("local\\app.txt", "app"));
    ScratchDir target;
    PackageJob job(package.Path());
    job->InstallDir.Assign(target.Path().c_str());
    job->GroupName.Assign("Tavrin No Name");
    InstallOutcome outcome = job.Run();

    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, "セットアップは正常に終了しました。");
    EXPECT_TRUE(FileMissing(target / "_tavrinuninst0644.dat"));
    // The shortcut is looked for in the folder the job worked out, so the job has to be alive
    // still.
    EXPECT_TRUE(FileMissing(JoinPath(job->ProgramsDir.Text(), "TavrinNoName.LNK")));
}
