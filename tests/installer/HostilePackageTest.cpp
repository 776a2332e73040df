// Packages and choices that would place files, keys or programs outside the
// places they belong: names that climb out of their folder or key, paths that
// Windows resolves elsewhere, sources outside the package, an installation
// folder that is not Shift-JIS. Each refused item gets its step's error line,
// nothing is made outside, and the step goes on with the next item. Both builds.

#include <gtest/gtest.h>

#include "foundation/FFile.h"
#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "platform/Registry.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/RegistryCleanup.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

namespace {

// The status a failed copy ends with. The tests expect it together with result -1, while refused
// shortcuts, classes or keys leave the result at 0.
const char* const kCopyFailed = "ファイルのコピーに失敗しました。";

// Puts the item in parentheses straight after the text, with no blank between, because the tests
// compare whole message lines: "E" and "a.LNK" give "E(a.LNK)".
std::string Line(const std::string& start, const std::string& item)
{
    return start + "(" + item + ")";
}

std::string ShortcutFailed(const std::string& link)
{
    return Line("エラー:ショートカットの作成に失敗しました", link);
}

std::string DiskError(const std::string& path)
{
    return Line("エラー:ディスクが一杯か書込禁止になっています", path);
}

// Searches for a part of the value, not the whole, so a refused name is also found inside a
// recorded path such as "...\sub\TavrinEscape.LNK". Section names are not searched.
bool AnyRecordValueHolds(CInstaller& job, const std::string& text)
{
    for (const auto& pair : RecordPairs(job))
        if (pair.second.find(text) != std::string::npos)
            return true;
    return false;
}

}  // namespace

TEST(HostilePackage, NamesThatWouldLeaveTheirFolderOrKeyAreRefusedOneByOne)
{
    // Each name breaks a rule in its own way: climbing, a separator of either kind, a drive colon,
    // two dots in a row, nothing but dots and a blank, half a double-byte character.
    // "Tavrin..Escape" climbs nowhere and is still expected to be refused.
    const std::string badNames[] = {
        "..\\..\\TavrinEscape", "sub\\TavrinEscape", "sub/TavrinEscape", "C:TavrinEscape",
        "Tavrin..Escape",       ". .",               "Tavrin\x83",  // a first byte with no second
    };
    for (const std::string& bad : badNames) {
        SCOPED_TRACE(bad);
        // Each name gets its own set of objects. The job is declared last of those that matter
        // here, after the package and the target, so it is destroyed before them and has made the
        // previous folder current by then; Windows will not remove a folder that is current.
        TestMachine machine;
        ScriptedUserInterface ui;
        TestPackage package;
        ScratchDir target;
        const std::string tag = RunTag();
        // "ソ" and "表" end in the byte 0x5C: the good names must not be taken for paths.
        const std::string good = "Good表ソ" + tag;
        // In each numbered section the bad item is number 0 and the good one number 1, so a good
        // item that arrives proves the step went on after the refusal. FILEEXT0 pairs a bad
        // extension with a good class, so the extension alone is at fault. The uninstall name is
        // good too; only its LinkName is bad.
        ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n"
                                        "[STARTMENU0]\nName=" + bad + "\nFile=app.txt\n"
                                        "[STARTMENU1]\nName=" + good + "\nFile=app.txt\n"
                                        "[DESKTOP0]\nName=" + bad + "\nFile=app.txt\n"
                                        "[DESKTOP1]\nName=" + good + "\nFile=app.txt\n"
                                        "[FILETYPE0]\nName=" + bad + "\nDispText=bad\n"
                                        "[FILETYPE1]\nName=" + good + "\nDispText=good\n"
                                        "[FILEEXT0]\nExt=" + bad + "\nFileType=" + good + "\n"
                                        "[FILEEXT1]\nExt=" + good + "\nFileType=" + good + "\n"
                                        "[UNINSTALL]\nName=TavrinHostile" + tag + "\nMakeLink=true\nLinkName=" + bad +
                                        "\n"));
        ASSERT_TRUE(package.File("local\\app.txt", "app"));
        PackageJob job(package.Path());
        job->InstallDir.Assign((target / "App").c_str());
        job->GroupName.Assign(("Tavrin Hostile " + tag).c_str());
        job->SetUseDesktop(1);
        job->SetUseFileTypes(1);
        InstallOutcome outcome = job.Run();

        EXPECT_EQ(outcome.result, 0);
        const std::string programs = job->ProgramsDir.Text(), desktop = job->DesktopDir.Text();
        // The lines come in the order of the steps: start menu, desktop, class, extension,
        // uninstall link. The two equal association lines belong to FILETYPE0 and FILEEXT0. The
        // last line repeats the first because the uninstall link would go into the same programs
        // folder under the same name.
        EXPECT_EQ(outcome.messages,
                  (std::vector<std::string>{ShortcutFailed(programs + "\\" + bad + ".LNK"),
                                            ShortcutFailed(JoinPath(desktop, bad + ".LNK")),
                                            Line("エラー:ファイルの関連付けに失敗しました", bad),
                                            Line("エラー:ファイルの関連付けに失敗しました", bad),
                                            ShortcutFailed(programs + "\\" + bad + ".LNK")}));
        EXPECT_FALSE(AnyRecordValueHolds(*job, bad));
        // Comparing the whole list catches both a bad name that was recorded and a good one that
        // was lost.
        EXPECT_EQ(RecordValues(*job, "FILETYPE"), std::vector<std::string>{good});
        // The extension is recorded without its dot, though its registry key has one, as the
        // cleanup below shows.
        EXPECT_EQ(RecordValues(*job, "FILEEXT"), std::vector<std::string>{good});
        EXPECT_FALSE(FileMissing(programs + "\\" + good + ".LNK"));
        EXPECT_FALSE(FileMissing(JoinPath(desktop, good + ".LNK")));
        // Where the link of the first name would land if Windows resolved it: two folders above
        // the programs folder.
        EXPECT_TRUE(FileMissing(programs + "\\..\\..\\TavrinEscape.LNK"));
        EXPECT_FALSE(RegistryKeyPresent(platform::RegistryClassesRoot, bad));
        EXPECT_FALSE(RegistryKeyPresent(platform::RegistryClassesRoot, "." + bad));
        // Creating a key "sub\TavrinEscape" would also create its parent, so the parent is checked
        // by itself.
        EXPECT_FALSE(RegistryKeyPresent(platform::RegistryClassesRoot, "sub"));

        // The good items were really made, on the desktop and in the registry, so they are removed
        // by name.
        RemoveFile(JoinPath(desktop, good + ".LNK").c_str());
        DeleteRegistryTree(platform::RegistryClassesRoot, good);
        DeleteRegistryTree(platform::RegistryClassesRoot, "." + good);
        DeleteRegistryTree(platform::RegistryCurrentUser, std::string(kUninstallKey) + "\\TavrinHostile" + tag);
    }
}

TEST(HostilePackage, AnUninstallNameThatWouldReachAnotherKeyRegistersNothing)
{
    // The first name climbs; the second would make a key below another one. A backslash separates
    // keys in the registry, so neither can be a single key name.
    for (const std::string bad : {"..\\..\\Run", "TavrinOther\\Sub"}) {
        SCOPED_TRACE(bad);
        TestMachine machine;
        ScriptedUserInterface ui;
        TestPackage package;
        ScratchDir target;
        ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n[UNINSTALL]\nName=" + bad + "\nDispText=x\n"));
        ASSERT_TRUE(package.File("local\\app.txt", "app"));
        PackageJob job(package.Path());
        job->InstallDir.Assign((target / "App").c_str());
        InstallOutcome outcome = job.Run();

        // The files are still copied and the job succeeds; only the registration is refused.
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.messages, std::vector<std::string>{Line("エラー:アンインストール情報の登録に失敗しました", bad)});
        EXPECT_TRUE(FileMissing(target / "App\\_tavrinuninst0644.dat"));
        EXPECT_FALSE(RegistryKeyPresent(platform::RegistryCurrentUser, std::string(kUninstallKey) + "\\" + bad));
        // The parent that the second name would have left behind.
        EXPECT_FALSE(RegistryKeyPresent(platform::RegistryCurrentUser, std::string(kUninstallKey) + "\\TavrinOther"));
    }
}

TEST(HostilePackage, InstallationFoldersThatWindowsWouldReadOtherwiseAreRefusedAndNamed)
{
    // A folder Windows would resolve elsewhere gets the disk error; one that is
    // not Shift-JIS says so. Neither copies or records anything.
    struct Case {
        std::string rest;
        bool shiftJis;
    };
    const Case cases[] = {{"\\ \\App", true},     {"\\App\\ .", true},  {"\\App\\..\\App", true},
                          {"\\App\\\\sub", true},  {"\\App\x81", false}, {"\\App\xFF", false},
                          {"\\\x81 App", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        TestMachine machine;
        ScriptedUserInterface ui;
        TestPackage package;
        ScratchDir target;
        ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n[UNINSTALL]\nName=TavrinResolve\n"));
        ASSERT_TRUE(package.File("local\\app.txt", "app"));
        PackageJob job(package.Path());
        // Plain joining hands the job these exact bytes, and the message below must name the
        // folder in the same unresolved form.
        const std::string installDir = target.Path() + c.rest;
        job->InstallDir.Assign(installDir.c_str());
        InstallOutcome outcome = job.Run();

        // Unlike a refused shortcut, a refused installation folder fails the whole job, since
        // nothing can be copied without it.
        EXPECT_EQ(outcome.result, -1);
        EXPECT_EQ(outcome.status, kCopyFailed);
        EXPECT_EQ(outcome.messages,
                  std::vector<std::string>{c.shiftJis ? DiskError(installDir)
                                                      : Line("エラー:インストール先のフォルダ名に使えない文字があります", installDir)});
        EXPECT_TRUE(RecordPairs(*job).empty());
        EXPECT_TRUE(FileMissing(target / "App\\app.txt"));
        EXPECT_TRUE(FileMissing(target / "app.txt"));
    }
}

TEST(HostilePackage, ProgramsAndFilesNamedThroughDotDotAreRefusedEvenWhenTheyComeBack)
{
    // Each path leaves the installation folder and comes back into it, so
    // only the refusal keeps it from being used.
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ScratchDir target;
    const std::string tag = RunTag();
    // Climbing entries stand beside plain ones: Share0 against Share1, FILETYPE0 against
    // FILETYPE1. The start menu item is plain itself; its group, set below, is what climbs.
    ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\nShare0=..\\App\\app.txt\nShare1=app.txt\n"
                                    "[FILETYPE0]\nName=TavrinClimb" + tag + "\nCmd0=open\nCmd0CmdLine=..\\App\\probe.exe\n"
                                    "[FILETYPE1]\nName=TavrinStay" + tag + "\nCmd0=open\nCmd0CmdLine=probe.exe\n"
                                    "[STARTMENU0]\nName=App\nFile=app.txt\n"
                                    "[UNINSTCOMMAND]\nCommand=..\\App\\probe.exe\n"
                                    "[AUTORUN]\nCommand=..\\App\\probe.exe\nOption=0 auto.txt started\n"
                                    "[UNINSTALL]\nName=TavrinClimb" + tag + "\n"));
    ASSERT_TRUE(package.File("local\\app.txt", "app"));
    // A real program lies where "..\App\probe.exe" leads once the copy is done, so a refusal
    // cannot be put down to a missing file.
    ASSERT_TRUE(package.HostFile("local\\probe.exe", TAVRIN_FIXTURE_PROBE));
    PackageJob job(package.Path());
    const std::string installDir = target / "App";
    job->InstallDir.Assign(installDir.c_str());
    // A group that climbs out of the programs folder makes no folder there.
    job->GroupName.Assign(("..\\..\\TavrinClimb" + tag).c_str());
    InstallOutcome outcome = job.Run();

    EXPECT_EQ(outcome.result, 0);
    // Paths are named as joined, with the ".." still in them. The association line names the
    // class, not the command that climbs, and the shortcut line names the link, not its group.
    // AUTORUN adds no line here, because its command is tried separately through RunAutoRun.
    EXPECT_EQ(outcome.messages,
              (std::vector<std::string>{Line("エラー:共有ファイルの登録に失敗しました", installDir + "\\..\\App\\app.txt"),
                                        ShortcutFailed(std::string(job->ProgramsDir.Text()) + "\\App.LNK"),
                                        Line("エラー:ファイルの関連付けに失敗しました", "TavrinClimb" + tag),
                                        Line("エラー:アンインストール情報の登録に失敗しました",
                                             installDir + "\\..\\App\\probe.exe")}));
    EXPECT_EQ(RecordValues(*job, "SHARE"), std::vector<std::string>{installDir + "\\app.txt"});
    EXPECT_EQ(RecordValues(*job, "FILETYPE"), std::vector<std::string>{"TavrinStay" + tag});
    // One climbing command refuses the whole class, so not even its key is made.
    EXPECT_FALSE(RegistryKeyPresent(platform::RegistryClassesRoot, "TavrinClimb" + tag));
    EXPECT_EQ(ReadBytes(installDir + "\\_tavrinuninst0644.dat").find("UNINSTCOMMAND"), std::string::npos);
    FWinShell shell;
    // Starts from the shell's own programs folder, so the check does not depend on what the job
    // stored in ProgramsDir.
    EXPECT_FALSE(DirExists((std::string(shell.GetProgramsDir(false)) + "\\..\\..\\TavrinClimb" + tag).c_str()));
    EXPECT_TRUE(RecordValues(*job, "DIR") == std::vector<std::string>{installDir});
    // Autorun is switched on first, so that the false result is not owed to the choice being off.
    job->SetUseAutoRun(1);
    EXPECT_FALSE(job->RunAutoRun());

    // Share1 was accepted, so its shared count is taken back here; the count lives in the
    // registry, not in the scratch folder.
    shell.ChangeSharedDllCount((installDir + "\\app.txt").c_str(), false);
    DeleteRegistryTree(platform::RegistryClassesRoot, "TavrinStay" + tag);
    DeleteRegistryTree(platform::RegistryCurrentUser, std::string(kUninstallKey) + "\\TavrinClimb" + tag);
}

TEST(HostilePackage, ACopySourceMustLieInsideThePackageFolder)
{
    // The package's script lies in pkg; its parent folder is outside it.
    struct Case {
        const char* source;
        bool inside;
    };
    // What counts is where the path ends. "local\..\..\outside" enters local, climbs two levels to
    // the parent of pkg and reaches outside. "local\..\local" ends in pkg\local and is accepted,
    // unlike the ".." in a program path or installation folder, which is refused even when it
    // comes back.
    const Case cases[] = {
        {"..", false},
        {"..\\..\\", false},
        {"local\\..\\..\\outside", false},
        {"local\\ \\", false},
        {"local\\..\\local", true},
        {".\\local\\", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TestMachine machine;
        ScriptedUserInterface ui;
        TestPackage package;
        ScratchDir target;
        ASSERT_TRUE(package.ScriptLines(std::string("[LOCALFILES]\nSource=") + c.source + "\n", "pkg"));
        ASSERT_TRUE(package.File("pkg\\local\\app.txt", "app"));
        // This folder exists, so "local\..\..\outside" has to be refused for its place and not as
        // a folder that cannot be found.
        ASSERT_TRUE(package.File("outside\\secret.txt", "secret"));
        PackageJob job(package / "pkg");
        job->InstallDir.Assign((target / "App").c_str());
        InstallOutcome outcome = job.Run();

        if (c.inside) {
            EXPECT_EQ(outcome.result, 0);
            EXPECT_EQ(ReadBytes(target / "App\\app.txt"), "app");
            continue;
        }
        EXPECT_EQ(outcome.result, -1);
        EXPECT_EQ(outcome.status, kCopyFailed);
        EXPECT_EQ(outcome.messages, std::vector<std::string>{Line("エラー:コピー元のフォルダがパッケージの中にありません",
                                                                  package.Path() + "\\pkg\\" + c.source)});
        // Where the files would land: copying ".." would bring App\outside and App\pkg, and
        // copying outside itself would put secret.txt directly into App.
        EXPECT_TRUE(FileMissing(target / "App\\outside\\secret.txt"));
        EXPECT_TRUE(FileMissing(target / "App\\secret.txt"));
        EXPECT_TRUE(FileMissing(target / "App\\pkg\\local\\app.txt"));
    }
}
