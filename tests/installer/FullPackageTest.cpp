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

// WithTag replaces each {tag}, so file class, extension and uninstall name are peculiar to the
// run. GroupName has no tag here; SetUpTestSuite gives the job a tagged group instead. Two probe
// commands leave marker files, pre.txt and end.txt, and Cmd1 has no option on purpose, to show how
// its command line ends without one.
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

// A failed ASSERT leaves only this function, so the caller has to ask HasFatalFailure before it
// goes on.
void BuildPackage(TestPackage& package, const std::string& tag)
{
    ASSERT_TRUE(package.ScriptLines(WithTag(kScript, tag)));
    // This copy in the package root is the one the pre-command starts, before anything is
    // installed.
    ASSERT_TRUE(package.HostFile("probe.exe", TAVRIN_FIXTURE_PROBE));
    ASSERT_TRUE(package.File("local\\app.exe", "the application"));
    // This copy is installed with the application, so that the end command finds it in the
    // installation folder and the uninstall command can be recorded with its path there.
    ASSERT_TRUE(package.HostFile("local\\probe.exe", TAVRIN_FIXTURE_PROBE));
    // Reg0 has this file registered as a control, so it must be a real library; app.exe and
    // shared.dll are plain text, as they are only copied, linked to or named.
    ASSERT_TRUE(package.HostFile("local\\control.dll", TAVRIN_FIXTURE_CONTROL_OK));
    ASSERT_TRUE(package.File("local\\doc\\readme.txt", "お読みください"));
    ASSERT_TRUE(package.File("local\\lib\\shared.dll", "shared library"));
    // These three go into folders shared by the whole machine, so the tag is part of their names.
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
    // The map sorts its keys by name, so the order of first appearance is kept apart. Pairs DIR,
    // FILE, DIR, FILE become one DIR section with two values followed by one FILE section with
    // two.
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> values;
    for (const auto& pair : pairs) {
        // The lookup has to come before the line that adds the value, because operator[] creates
        // the section and it would then never enter the order.
        if (values.find(pair.first) == values.end())
            order.push_back(pair.first);
        values[pair.first].push_back(pair.second);
    }
    for (const std::string& section : order)
        record.Entries(section, values[section]);
}

// A link that cannot be read ends only this helper; the calling test goes on to check its other
// links. The link path is added to each message to tell them apart.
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

// Tells whether a status belongs to a successful run. Two of the texts, 準備しています... and 仕上げています...,
// are the Message values of the script's pre-command and end command. The uninstall command's
// message is left out, so showing it during the install would fail the test.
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
    // The status for a single file goes on with its source path, so only the fixed opening can be
    // compared.
    return status.rfind("ファイルをコピーしています...\r\n\r\n コピー元:", 0) == 0;
}
// The package installed once, on a machine of its own, for every test below:
// each checks one aspect of what the install left.
class FullPackage : public testing::Test {
protected:
    // Member order matters: group is built from tag and installDir from target, and destruction
    // runs in reverse, so the machine goes last.
    struct Installed {
        TestMachine machine;
        ScriptedUserInterface ui;
        TestPackage package;
        ScratchDir target;  // made in the machine above, removed before it
        std::string tag = RunTag();
        std::string group = "Tavrin Full サンプル " + tag;
        std::string installDir = target / "Sample App";
        std::string script;  // setup.ini before the install
        InstallOutcome outcome;
        bool boxesShown = false;
        // The job's folders, as it left them.
        std::string programsDir, startupDir, desktopDir, commonFilesDir, windowsDir, systemDir;
        std::string record;  // the record's bytes when the job ended
        // Set as the last step of the set-up; it stays false when the package could not be built.
        bool ran = false;
    };

    // Runs once before the first test of the suite. Anything a test needs from the job is copied
    // into Installed here, because the job itself ends with this function; the tests then only
    // read the result and the machine.
    static void SetUpTestSuite()
    {
        installed = new Installed;
        Installed& it = *installed;
        BuildPackage(it.package, it.tag);
        // Returning here leaves ran false, and SetUp then fails each test instead of letting it
        // check a machine without an installation.
        if (HasFatalFailure())
            return;
        // Taken before the job exists, so that a later test can show that the installation left
        // the script alone.
        it.script = ReadBytes(it.package / "setup.ini");
        PackageJob job(it.package.Path());
        // The choices a user would make are set here, before Run acts on them. Group and folder
        // replace what the script proposes, and the switches turn on the parts the script marks as
        // selectable.
        job->InstallDir.Assign(it.installDir.c_str());
        job->GroupName.Assign(it.group.c_str());
        job->SetAllUsers(1);
        job->SetUseStartup(1);
        job->SetUseDesktop(1);
        job->SetUseFileTypes(1);
        it.outcome = job.Run();
        it.boxesShown = !it.ui.Boxes().empty();
        // The texts are copied into strings of their own because the job is closed a few lines
        // below.
        it.programsDir = job->ProgramsDir.Text();
        it.startupDir = job->StartupDir.Text();
        it.desktopDir = job->DesktopDir.Text();
        it.commonFilesDir = job->CommonFilesDir.Text();
        it.windowsDir = job->WindowsDir.Text();
        it.systemDir = job->SystemDir.Text();
        it.record = ReadBytes(it.installDir + "\\_tavrinuninst0644.dat");
        job.Close();
        it.ran = true;
    }

    // Deleting the object removes the package, the target folder and the machine, so no test may
    // touch installed afterwards.
    static void TearDownTestSuite()
    {
        delete installed;
        installed = nullptr;
    }

    // A fatal failure in SetUp keeps the test body from running. The pointer itself is valid even
    // when the build failed, since the object is created before anything else.
    void SetUp() override { ASSERT_TRUE(installed->ran) << "the package could not be built"; }

    // The folders of the all-users scope, resolved as the job resolves them.
    static std::string ProgramsDir() { return JoinPath(FWinShell().GetProgramsDir(true), installed->group); }
    // The uninstaller lies in the Windows folder and not beside the application, which is why the
    // record's path has to be handed to it as an argument.
    static std::string Uninstaller() { return JoinPath(installed->windowsDir, "_tavrinuninst0644.exe"); }
    static std::string Record() { return installed->installDir + "\\_tavrinuninst0644.dat"; }
    static std::string FileClass() { return "TavrinFull" + installed->tag + ".Document"; }

    // A pointer rather than an object, so that the machine is made and removed at the suite's
    // start and end and not with the program's static data.
    static Installed* installed;
};

FullPackage::Installed* FullPackage::installed = nullptr;

}  // namespace

TEST_F(FullPackage, EndsWithSuccessThroughTheStepsOnly)
{
    const InstallOutcome& outcome = installed->outcome;
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, "セットアップは正常に終了しました。");
    EXPECT_EQ(outcome.messages, std::vector<std::string>());
    EXPECT_EQ(outcome.restartNeeded, 0);
    EXPECT_FALSE(installed->boxesShown);
    // Checks that each status seen is a known one, not the order in which they came. An error text
    // that showed only for a moment would be caught here even though the final status is success.
    for (const std::string& status : outcome.statusesSeen)
        EXPECT_TRUE(IsStepStatus(status)) << status;
}

TEST_F(FullPackage, UsesTheFoldersOfAllUsers)
{
    // The expected folders come from a fresh shell object, with true selecting the all-users
    // variants. Common Files, Windows and System take no such choice.
    FWinShell shell;
    EXPECT_EQ(installed->programsDir, ProgramsDir());
    EXPECT_EQ(installed->startupDir, shell.GetStartupDir(true));
    EXPECT_EQ(installed->desktopDir, shell.GetDesktopDir(true));
    EXPECT_EQ(installed->commonFilesDir, std::string(shell.GetCommonFilesDir()));
    EXPECT_EQ(installed->windowsDir, std::string(shell.GetWindowsDir()));
    EXPECT_EQ(installed->systemDir, std::string(shell.GetSystemDir()));
}

// Files, in all four target folders, without the read-only attribute.
TEST_F(FullPackage, CopiesIntoEveryTargetFolder)
{
    const std::string& installDir = installed->installDir;
    const std::string& tag = installed->tag;
    EXPECT_EQ(ReadBytes(installDir + "\\app.exe"), "the application");
    EXPECT_EQ(ReadBytes(installDir + "\\doc\\readme.txt"), "お読みください");
    EXPECT_EQ(ReadBytes(installDir + "\\lib\\shared.dll"), "shared library");
    // BuildPackage made the source read-only, so a plain copy of the attributes would fail here.
    EXPECT_EQ(platform::FileAttributesGet((installDir + "\\doc\\readme.txt").c_str()) & platform::AttrReadOnly, 0u);
    EXPECT_EQ(ReadBytes(JoinPath(installed->commonFilesDir, "TavrinFull" + tag + "\\common.txt")), "common");
    EXPECT_EQ(ReadBytes(JoinPath(installed->windowsDir, "tavrin-full-" + tag + ".ini")), "[windows]");
    EXPECT_EQ(ReadBytes(JoinPath(installed->systemDir, "tavrin-full-" + tag + ".sys")), "system");
    // The installed uninstaller is compared with the running program by size only.
    EXPECT_EQ(ReadBytes(Uninstaller()).size(), ReadBytes(OwnProgramPath()).size());
}

// The pre-command ran in the package folder, the end command in the installation.
TEST_F(FullPackage, RunsEachCommandInItsFolder)
{
    // The probe writes into its current folder, so the place of each marker file shows where the
    // command ran.
    EXPECT_EQ(ReadBytes(installed->package / "pre.txt"), "first\n");
    EXPECT_EQ(ReadBytes(installed->installDir + "\\end.txt"), "done\n");
    // The uninstall command must only be recorded; this file would appear if the install had run
    // it.
    EXPECT_TRUE(FileMissing(installed->installDir + "\\un.txt"));
}

// Shortcuts: Start menu, Startup, desktop, and the uninstall shortcut.
TEST_F(FullPackage, MakesEveryShortcut)
{
    const std::string& installDir = installed->installDir;
    const std::string programsDir = ProgramsDir();
    ExpectShortcut(programsDir + "\\サンプル.LNK", installDir + "\\app.exe", installDir, "");
    ExpectShortcut(programsDir + "\\Readme.LNK", installDir + "\\doc\\readme.txt", installDir + "\\doc", "");
    ExpectShortcut(JoinPath(installed->startupDir, "Sample.LNK"), installDir + "\\app.exe", installDir, "");
    ExpectShortcut(JoinPath(installed->desktopDir, "Sample.LNK"), installDir + "\\app.exe", installDir, "");
    // The only link with an argument: it starts the uninstaller in the Windows folder and names
    // the record to work from.
    ExpectShortcut(programsDir + "\\アンインストール.LNK", Uninstaller(), installed->windowsDir, Record());
}

// The Uninstall entry below HKEY_LOCAL_MACHINE.
TEST_F(FullPackage, RegistersTheUninstallEntryForTheMachine)
{
    const std::string entry = std::string(kUninstallKey) + "\\TavrinFull" + installed->tag;
    std::string text;
    EXPECT_TRUE(RegistryText(platform::RegistryLocalMachine, entry, "DisplayName", text));
    EXPECT_EQ(text, "サンプル ソフト 1.0");
    EXPECT_TRUE(RegistryText(platform::RegistryLocalMachine, entry, "UninstallString", text));
    EXPECT_EQ(text, "\"" + Uninstaller() + "\" " + Record());
    // With all users chosen, the entry belongs to the machine alone; a second one below the
    // current user would be wrong.
    EXPECT_FALSE(RegistryKeyPresent(platform::RegistryCurrentUser, entry));
}

TEST_F(FullPackage, CountsTheSharedFile)
{
    std::uint32_t counter = 0;
    // The value is named by the file's full path. The machine is new, so the first installation
    // has to leave the count at 1.
    EXPECT_TRUE(RegistryDword(platform::RegistryLocalMachine, kSharedDllsKey,
                              installed->installDir + "\\lib\\shared.dll", counter));
    EXPECT_EQ(counter, 1u);
}

// The file class with its icon and verbs, and the extension.
TEST_F(FullPackage, RegistersTheFileType)
{
    const std::string& installDir = installed->installDir;
    const std::string cls = FileClass();
    // The script writes the extension without a dot and the registry key has one; the record keeps
    // the form without it.
    const std::string extension = ".tvf" + installed->tag;
    std::string text;
    EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, cls, "", text));
    EXPECT_EQ(text, "サンプル文書");
    EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, cls + "\\DefaultIcon", "", text));
    // IconFile and IconNumber are joined by a comma, with the file name completed to its installed
    // path.
    EXPECT_EQ(text, installDir + "\\app.exe,1");
    EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, cls + "\\shell\\open", "", text));
    EXPECT_EQ(text, "開く");
    EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, cls + "\\shell\\open\\command", "", text));
    // The command line is the quoted program, the quoted document placeholder and then the option
    // from the script.
    EXPECT_EQ(text, "\"" + installDir + "\\app.exe\" \"%1\" /view");
    EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, cls + "\\shell\\edit\\command", "", text));
    // The edit verb has no option, yet the blank before it stays, so the expected text ends in a
    // space.
    EXPECT_EQ(text, "\"" + installDir + "\\app.exe\" \"%1\" ");
    EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, extension, "", text));
    EXPECT_EQ(text, cls);
    EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, extension, "Content Type", text));
    EXPECT_EQ(text, "application/x-tavrin-full");
}

// The uninstall record, byte for byte.
TEST_F(FullPackage, WritesTheRecordByteForByte)
{
    const std::string& installDir = installed->installDir;
    const std::string& tag = installed->tag;
    const std::string programsDir = ProgramsDir();
    // The pairs are listed in the order in which the job makes its entries, beginning with the
    // installation folder. That order counts twice: for the entries within a section and for which
    // section comes first.
    Pairs pairs = {{"DIR", installDir}};
    // The copied files are worked out from the package folders, one call for each section in
    // script order, so a file added in BuildPackage needs no change here.
    AppendCopyEntries(installed->package / "local", installDir, pairs);
    AppendCopyEntries(installed->package / "common", installed->commonFilesDir, pairs);
    AppendCopyEntries(installed->package / "windows", installed->windowsDir, pairs);
    AppendCopyEntries(installed->package / "system", installed->systemDir, pairs);
    // What follows the copy: the group folder and shortcuts, then the control, shared file and
    // file type, and at the end the uninstall link and the record itself. Startup and desktop get
    // no DIR entry, because those folders are not the installation's own.
    pairs.insert(pairs.end(), {
        {"DIR", programsDir},
        {"FILE", programsDir + "\\サンプル.LNK"},
        {"FILE", programsDir + "\\Readme.LNK"},
        {"FILE", JoinPath(installed->startupDir, "Sample.LNK")},
        {"FILE", JoinPath(installed->desktopDir, "Sample.LNK")},
        {"REG", installDir + "\\control.dll"},
        {"SHARE", installDir + "\\lib\\shared.dll"},
        {"FILETYPE", FileClass()},
        {"FILEEXT", "tvf" + tag},
        {"FILE", programsDir + "\\アンインストール.LNK"},
        {"FILE", Record()},
    });
    RecordText expected;
    // The settings come before the entries. The script's bare probe.exe is recorded with its
    // installed path, while message, option and Wait are kept as written, so TRUE stays in
    // capitals.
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
    // One comparison covers order, line ends and the encoding of the Japanese text, since the
    // record was read as raw bytes.
    EXPECT_EQ(installed->record, expected.Text());
}

// The author's script is never rewritten, not even its dropped line.
TEST_F(FullPackage, LeavesTheAuthorsScriptAsItWas)
{
    // The line without an equals sign is part of this comparison, so saving a parsed form of the
    // script over the file would be noticed.
    EXPECT_EQ(ReadBytes(installed->package / "setup.ini"), installed->script);
}
