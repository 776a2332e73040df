// A package that uses every section, installed for all users with every option
// chosen, checked on the machine afterwards. Runs in both builds.

#include <gtest/gtest.h>

#include <map>

#include "foundation/FWinShell.h"
#include "platform/Folders.h"
#include "platform/Shortcut.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

const char* const kScript =
    "; サンプル ソフトのセットアップ\n"
    "[SETUP]\n"
    "Title=サンプル ソフト\n"
    "Text = セットアップします\n"
    "this line has no equals sign and is kept only in the author's file\n"
    "[FOLDER]\n"
    "FolderName=Sample App\n"
    "[STARTMENU]\n"
    "GroupName=Tavrin Full サンプル\n"
    "AllUsers=true\n"
    "Selectable=true\n"
    "[STARTUP]\n"
    "Selectable=true\n"
    "[DESKTOP]\n"
    "Selectable=true\n"
    "[FILETYPE]\n"
    "Selectable=true\n"
    "Default=true\n"
    "[PRECOMMAND0]\n"
    "Command=probe.exe\n"
    "Message=準備しています...\n"
    "Option=0 pre.txt first\n"
    "Wait=true\n"
    "[LOCALFILES]\n"
    "Source=local\n"
    "Reg0=control.dll\n"
    "Share0=lib\\shared.dll\n"
    "[COMMONFILES]\n"
    "Source=common\n"
    "[WINDOWSFILES]\n"
    "Source=windows\n"
    "[SYSTEMFILES]\n"
    "Source=system\n"
    "[STARTMENU0]\n"
    "Name=サンプル\n"
    "File=app.exe\n"
    "[STARTMENU1]\n"
    "Name=Readme\n"
    "File=doc\\readme.txt\n"
    "[STARTUP0]\n"
    "Name=Sample\n"
    "File=app.exe\n"
    "[DESKTOP0]\n"
    "Name=Sample\n"
    "File=app.exe\n"
    "[FILETYPE0]\n"
    "Name=TavrinFull{tag}.Document\n"
    "DispText=サンプル文書\n"
    "IconFile=app.exe\n"
    "IconNumber=1\n"
    "Cmd0=open\n"
    "Cmd0DispText=開く\n"
    "Cmd0CmdLine=app.exe\n"
    "Cmd0Option=/view\n"
    "Cmd1=edit\n"
    "Cmd1DispText=編集\n"
    "Cmd1CmdLine=app.exe\n"
    "[FILEEXT0]\n"
    "Ext=tvf{tag}\n"
    "FileType=TavrinFull{tag}.Document\n"
    "MIME=application/x-tavrin-full\n"
    "[UNINSTALL]\n"
    "Name=TavrinFull{tag}\n"
    "DispText=サンプル ソフト 1.0\n"
    "MakeLink=true\n"
    "LinkName=アンインストール\n"
    "[UNINSTCOMMAND]\n"
    "Command=probe.exe\n"
    "Message=削除の準備をしています...\n"
    "Option=0 un.txt\n"
    "Wait=TRUE\n"
    "[ENDCOMMAND0]\n"
    "Command=probe.exe\n"
    "Message=仕上げています...\n"
    "Option=0 end.txt done\n"
    "Wait=true\n";

void BuildPackage(TestPackage& package, const std::string& tag)
{
    ASSERT_TRUE(package.ScriptLines(WithTag(kScript, tag)));
    ASSERT_TRUE(package.HostFile("probe.exe", TAVRIN_FIXTURE_PROBE));
    ASSERT_TRUE(package.File("local\\app.exe", "the application"));
    ASSERT_TRUE(package.HostFile("local\\probe.exe", TAVRIN_FIXTURE_PROBE));
    ASSERT_TRUE(package.HostFile("local\\control.dll", TAVRIN_FIXTURE_CONTROL_OK));
    ASSERT_TRUE(package.File("local\\doc\\readme.txt", "お読みください"));
    ASSERT_TRUE(package.File("local\\lib\\shared.dll", "shared library"));
    ASSERT_TRUE(package.File(WithTag("common\\TavrinFull{tag}\\common.txt", tag), "common"));
    ASSERT_TRUE(package.File(WithTag("windows\\tavrin-full-{tag}.ini", tag), "[windows]"));
    ASSERT_TRUE(package.File(WithTag("system\\tavrin-full-{tag}.sys", tag), "system"));
    // An installed file never keeps its source's read-only attribute.
    ASSERT_TRUE(platform::FileAttributesSet((package / "local\\doc\\readme.txt").c_str(), platform::AttrReadOnly));
}

// The record's entry sections: the pairs grouped by section, sections in the
// order of their first pair.
void AppendEntrySections(RecordText& record, const Pairs& pairs)
{
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> values;
    for (const auto& pair : pairs) {
        if (values.find(pair.first) == values.end())
            order.push_back(pair.first);
        values[pair.first].push_back(pair.second);
    }
    for (const std::string& section : order)
        record.Entries(section, values[section]);
}

void ExpectShortcut(const std::string& link, const std::string& target, const std::string& workingDir,
                    const std::string& arguments)
{
    platform::ShortcutInfo info;
    ASSERT_TRUE(platform::ShortcutRead(link.c_str(), info)) << link;
    EXPECT_EQ(info.target, target) << link;
    EXPECT_EQ(info.workingDir, workingDir) << link;
    EXPECT_EQ(info.arguments, arguments) << link;
    EXPECT_EQ(info.description, "") << link;
    EXPECT_EQ(info.showCommand, 5) << link;
}

bool IsStepStatus(const std::string& status)
{
    static const char* const known[] = {
        "",
        "準備しています...",
        "ファイルのコピーをしています...",
        "メニューにアイコンを登録しています...",
        "コントロールを登録しています...",
        "共有ファイルを登録しています...",
        "ファイルの関連付けをしています...",
        "アンインストール情報を保存しています...",
        "仕上げています...",
        "セットアップは正常に終了しました。",
    };
    for (const char* text : known)
        if (status == text)
            return true;
    return status.rfind("ファイルをコピーしています...\r\n\r\n コピー元:", 0) == 0;
}

}  // namespace

TEST(FullPackage, InstallsEverySectionForAllUsers)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    const std::string tag = RunTag();
    BuildPackage(package, tag);
    if (HasFatalFailure())
        return;
    const std::string script = ReadBytes(package / "setup.ini");
    ScratchDir target;
    const std::string installDir = target / "Sample App";

    PackageJob job(package.Path());
    job->InstallDir.Assign(installDir.c_str());
    const std::string group = "Tavrin Full サンプル " + tag;
    job->GroupName.Assign(group.c_str());
    job->SetAllUsers(1);
    job->SetUseStartup(1);
    job->SetUseDesktop(1);
    job->SetUseFileTypes(1);
    InstallOutcome outcome = job.Run();

    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, "セットアップは正常に終了しました。");
    EXPECT_EQ(outcome.messages, std::vector<std::string>());
    EXPECT_EQ(outcome.restartNeeded, 0);
    EXPECT_TRUE(ui.Boxes().empty());
    for (const std::string& status : outcome.statusesSeen)
        EXPECT_TRUE(IsStepStatus(status)) << status;

    // The folders of the all-users scope, resolved as the job resolves them.
    FWinShell shell;
    const std::string programsDir = JoinPath(shell.GetProgramsDir(true), group);
    const std::string startupDir = shell.GetStartupDir(true);
    const std::string desktopDir = shell.GetDesktopDir(true);
    EXPECT_EQ(job->ProgramsDir.Text(), programsDir);
    EXPECT_EQ(job->StartupDir.Text(), startupDir);
    EXPECT_EQ(job->DesktopDir.Text(), desktopDir);
    EXPECT_EQ(job->CommonFilesDir.Text(), std::string(shell.GetCommonFilesDir()));
    EXPECT_EQ(job->WindowsDir.Text(), std::string(shell.GetWindowsDir()));
    EXPECT_EQ(job->SystemDir.Text(), std::string(shell.GetSystemDir()));
    const std::string windowsDir = job->WindowsDir.Text();

    // Files, in all four target folders, without the read-only attribute.
    EXPECT_EQ(ReadBytes(installDir + "\\app.exe"), "the application");
    EXPECT_EQ(ReadBytes(installDir + "\\doc\\readme.txt"), "お読みください");
    EXPECT_EQ(ReadBytes(installDir + "\\lib\\shared.dll"), "shared library");
    EXPECT_EQ(platform::FileAttributesGet((installDir + "\\doc\\readme.txt").c_str()) & platform::AttrReadOnly, 0u);
    EXPECT_EQ(ReadBytes(JoinPath(job->CommonFilesDir.Text(), "TavrinFull" + tag + "\\common.txt")), "common");
    EXPECT_EQ(ReadBytes(JoinPath(windowsDir, "tavrin-full-" + tag + ".ini")), "[windows]");
    EXPECT_EQ(ReadBytes(JoinPath(job->SystemDir.Text(), "tavrin-full-" + tag + ".sys")), "system");
    const std::string uninstaller = JoinPath(windowsDir, "_tavrinuninst0644.exe");
    EXPECT_EQ(ReadBytes(uninstaller).size(), ReadBytes(OwnProgramPath()).size());

    // The pre-command ran in the package folder, the end command in the installation.
    EXPECT_EQ(ReadBytes(package / "pre.txt"), "first\n");
    EXPECT_EQ(ReadBytes(installDir + "\\end.txt"), "done\n");
    EXPECT_TRUE(FileMissing(installDir + "\\un.txt"));

    // Shortcuts: Start menu, Startup, desktop, and the uninstall shortcut.
    ExpectShortcut(programsDir + "\\サンプル.LNK", installDir + "\\app.exe", installDir, "");
    ExpectShortcut(programsDir + "\\Readme.LNK", installDir + "\\doc\\readme.txt", installDir + "\\doc", "");
    ExpectShortcut(JoinPath(startupDir, "Sample.LNK"), installDir + "\\app.exe", installDir, "");
    ExpectShortcut(JoinPath(desktopDir, "Sample.LNK"), installDir + "\\app.exe", installDir, "");
    const std::string record = installDir + "\\_tavrinuninst0644.dat";
    ExpectShortcut(programsDir + "\\アンインストール.LNK", uninstaller, windowsDir, record);

    // The Uninstall entry below HKEY_LOCAL_MACHINE.
    const std::string entry = std::string(kUninstallKey) + "\\TavrinFull" + tag;
    std::string text;
    EXPECT_TRUE(RegistryText(platform::RegistryLocalMachine, entry, "DisplayName", text));
    EXPECT_EQ(text, "サンプル ソフト 1.0");
    EXPECT_TRUE(RegistryText(platform::RegistryLocalMachine, entry, "UninstallString", text));
    EXPECT_EQ(text, "\"" + uninstaller + "\" " + record);
    EXPECT_FALSE(RegistryKeyPresent(platform::RegistryCurrentUser, entry));

    // The shared file's counter, the file class and the extension.
    std::uint32_t counter = 0;
    EXPECT_TRUE(RegistryDword(platform::RegistryLocalMachine, kSharedDllsKey, installDir + "\\lib\\shared.dll",
                              counter));
    EXPECT_EQ(counter, 1u);
    const std::string cls = "TavrinFull" + tag + ".Document";
    EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, cls, "", text));
    EXPECT_EQ(text, "サンプル文書");
    EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, cls + "\\DefaultIcon", "", text));
    EXPECT_EQ(text, installDir + "\\app.exe,1");
    EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, cls + "\\shell\\open", "", text));
    EXPECT_EQ(text, "開く");
    EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, cls + "\\shell\\open\\command", "", text));
    EXPECT_EQ(text, "\"" + installDir + "\\app.exe\" \"%1\" /view");
    EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, cls + "\\shell\\edit\\command", "", text));
    EXPECT_EQ(text, "\"" + installDir + "\\app.exe\" \"%1\" ");
    EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, ".tvf" + tag, "", text));
    EXPECT_EQ(text, cls);
    EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, ".tvf" + tag, "Content Type", text));
    EXPECT_EQ(text, "application/x-tavrin-full");

    // The uninstall record, byte for byte.
    Pairs pairs = {{"DIR", installDir}};
    AppendCopyEntries(package / "local", installDir, pairs);
    AppendCopyEntries(package / "common", job->CommonFilesDir.Text(), pairs);
    AppendCopyEntries(package / "windows", windowsDir, pairs);
    AppendCopyEntries(package / "system", job->SystemDir.Text(), pairs);
    pairs.insert(pairs.end(), {
        {"DIR", programsDir},
        {"FILE", programsDir + "\\サンプル.LNK"},
        {"FILE", programsDir + "\\Readme.LNK"},
        {"FILE", JoinPath(startupDir, "Sample.LNK")},
        {"FILE", JoinPath(desktopDir, "Sample.LNK")},
        {"REG", installDir + "\\control.dll"},
        {"SHARE", installDir + "\\lib\\shared.dll"},
        {"FILETYPE", cls},
        {"FILEEXT", "tvf" + tag},
        {"FILE", programsDir + "\\アンインストール.LNK"},
        {"FILE", record},
    });
    RecordText expected;
    expected.Section("UNINSTALL")
        .Entry("Name", "TavrinFull" + tag)
        .Entry("DispText", "サンプル ソフト 1.0")
        .Entry("AllUser", "true")
        .Section("UNINSTCOMMAND")
        .Entry("Command", installDir + "\\probe.exe")
        .Entry("Message", "削除の準備をしています...")
        .Entry("Option", "0 un.txt")
        .Entry("Wait", "TRUE");
    AppendEntrySections(expected, pairs);
    EXPECT_EQ(ReadBytes(record), expected.Text());

    // The author's script is never rewritten, not even its dropped line.
    job.Close();
    EXPECT_EQ(ReadBytes(package / "setup.ini"), script);
}
