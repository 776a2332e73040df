// The steps after the copy, each on a small package: shortcuts, controls,
// shared-file counters and file types, with the record entries they collect.
// Both builds.

#include <gtest/gtest.h>

#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "platform/Shortcut.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A package whose LOCALFILES tree holds app.txt, installed into a fresh folder.
struct StepScene {
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ScratchDir target;
    // Must stay declared after target: members are initialised in the order of declaration, and
    // the constructor builds this path from target.
    std::string installDir;

    explicit StepScene(const std::string& script) : installDir(target / "App")
    {
        // The script text is joined on directly behind the Source line, so keys at its start,
        // before any heading, still belong to [LOCALFILES]. The control and shared-file tests pass
        // their Reg and Share keys that way. EXPECT is used because the ASSERT macros return from
        // the function, which a constructor does not allow.
        EXPECT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n" + script));
        EXPECT_TRUE(package.File("local\\app.txt", "app"));
    }

    // Runs the job as well as setting it up, so choices such as SetUseStartup must be made on the
    // job before this call. An empty group makes the programs folder itself the group.
    InstallOutcome Install(PackageJob& job, const std::string& group = "")
    {
        job->InstallDir.Assign(installDir.c_str());
        job->GroupName.Assign(group.c_str());
        return job.Run();
    }
};

// The pairs after the copy's (those the later steps collected).
Pairs PairsAfterCopy(CInstaller& job, const std::string& programsDir)
{
    // Relies on the record being in the order of the steps. From DIR install folder, FILE app.txt,
    // DIR programs, FILE App.LNK it returns the last two. If the group folder was never recorded,
    // the result is empty.
    Pairs all = RecordPairs(job), after;
    bool seen = false;
    for (const auto& pair : all) {
        // Once set, seen stays true, so the DIR entry itself and everything after it are taken.
        seen = seen || (pair.first == "DIR" && pair.second == programsDir);
        if (seen)
            after.push_back(pair);
    }
    return after;
}

}  // namespace

TEST(Shortcuts, ItemsAreNumberedFromZeroAndOnlyTheChosenFoldersAreUsed)
{
    StepScene scene(
        "[STARTMENU0]\nName=App\nFile=bin\\app.exe\n"
        "[STARTMENU1]\nName=App\nFile=app.txt\n"        // same name: overwrites, both recorded
        "[STARTMENU2]\nName=Missing\nFile=nothing.exe\n"  // the target is not looked for
        "[STARTUP1]\nName=AfterAGap\nFile=app.txt\n"      // no STARTUP0: no Startup item
        "[DESKTOP0]\nName=TavrinDesk\nFile=app.txt\n");  // the desktop box is cleared
    PackageJob job(scene.package.Path());
    // Startup is chosen, so the missing AfterAGap shortcut comes from the gap in the numbers and
    // not from the choice.
    job->SetUseStartup(1);
    InstallOutcome outcome = scene.Install(job, "Tavrin Steps\\Nested\\Group");

    EXPECT_EQ(outcome.result, 0);
    EXPECT_TRUE(outcome.messages.empty());
    const std::string programs = job->ProgramsDir.Text();
    EXPECT_TRUE(DirExists(programs.c_str()));  // every missing level made
    // App.LNK stands twice because each item adds its own entry, even when it writes over the
    // shortcut of the one before.
    EXPECT_EQ(PairsAfterCopy(*job, programs), (Pairs{{"DIR", programs},
                                                     {"FILE", programs + "\\App.LNK"},
                                                     {"FILE", programs + "\\App.LNK"},
                                                     {"FILE", programs + "\\Missing.LNK"}}));
    platform::ShortcutInfo info;
    ASSERT_TRUE(platform::ShortcutRead((programs + "\\App.LNK").c_str(), info));
    // Item 1 was written last, so App.LNK points to app.txt and no longer to bin\app.exe.
    EXPECT_EQ(info.target, scene.installDir + "\\app.txt");
    ASSERT_TRUE(platform::ShortcutRead((programs + "\\Missing.LNK").c_str(), info));
    EXPECT_EQ(info.target, scene.installDir + "\\nothing.exe");
    EXPECT_TRUE(FileMissing(JoinPath(job->StartupDir.Text(), "AfterAGap.LNK")));
    EXPECT_TRUE(FileMissing(JoinPath(job->DesktopDir.Text(), "TavrinDesk.LNK")));
}

TEST(Shortcuts, AShortcutThatCannotBeWrittenOnlyAddsItsMessage)
{
    // A name no file can have, and one whose shortcut path passes the system's
    // limit of 260 bytes although no part of it is longer than a name may be.
    const std::string longName(240, 'L');
    StepScene scene("[STARTMENU0]\nName=bad?name\nFile=app.txt\n"
                    "[STARTMENU1]\nName=" + longName + "\nFile=app.txt\n"
                    "[STARTMENU2]\nName=Good\nFile=app.txt\n");
    PackageJob job(scene.package.Path());
    InstallOutcome outcome = scene.Install(job, "Tavrin Bad Shortcuts");
    // Checks that the second name really passes the limit: the backslash, 240 letters and ".LNK"
    // make 245 characters, so the programs folder needs at least 15. A path of 259 characters plus
    // its closing null still fits into 260.
    ASSERT_GT(job->ProgramsDir.Length() + 1 + longName.size() + 4, 259u);

    const std::string programs = job->ProgramsDir.Text();
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.messages,
              (std::vector<std::string>{"エラー:ショートカットの作成に失敗しました(" + programs + "\\bad?name.LNK)",
                                        "エラー:ショートカットの作成に失敗しました(" + programs + "\\" + longName +
                                            ".LNK)"}));
    // The result stays 0 although two shortcuts failed; the messages show only in this other
    // closing status.
    EXPECT_EQ(outcome.status, "セットアップは終了しました。\r\nいくつかメッセージがあります。");
    // A shortcut that was not written is not recorded, so the record names Good.LNK alone.
    EXPECT_EQ(PairsAfterCopy(*job, programs), (Pairs{{"DIR", programs}, {"FILE", programs + "\\Good.LNK"}}));
}

TEST(Controls, EachControlIsRegisteredOnceAndAFailureOnlyAddsItsMessage)
{
    // OK.DLL is ok.dll again; Reg5 stands after a gap; WINDOWSFILES is skipped
    // (no Source), so its Reg0 is never read.
    StepScene scene("Reg0=ok.dll\nReg1=fail.dll\nReg2=OK.DLL\nReg3=missing.dll\nReg5=after-a-gap.dll\n"
                    "[WINDOWSFILES]\nReg0=never-read.dll\n");
    ASSERT_TRUE(scene.package.HostFile("local\\ok.dll", TAVRIN_FIXTURE_CONTROL_OK));
    ASSERT_TRUE(scene.package.HostFile("local\\fail.dll", TAVRIN_FIXTURE_CONTROL_FAIL));
    PackageJob job(scene.package.Path());
    InstallOutcome outcome = scene.Install(job);

    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, "セットアップは終了しました。\r\nいくつかメッセージがあります。");
    // The list holds ok, fail and missing: OK.DLL is dropped as a duplicate and Reg5 is not
    // reached. It counts what was asked for, whether or not the registration works.
    EXPECT_EQ(job->ControlFiles.Count(), 3);
    // Only a control that registered gets a REG entry.
    EXPECT_EQ(RecordValues(*job, "REG"), std::vector<std::string>{scene.installDir + "\\ok.dll"});
    // missing.dll is not in the package at all and still ends in the same message as a control
    // that refuses to register.
    EXPECT_EQ(outcome.messages,
              (std::vector<std::string>{"エラー:コントロールの登録に失敗しました(" + scene.installDir + "\\fail.dll)",
                                        "エラー:コントロールの登録に失敗しました(" + scene.installDir + "\\missing.dll)"}));
}

TEST(SharedFiles, EachFileIsRaisedByExactlyOne)
{
    StepScene scene("Share0=listed.dll\nShare1=counted.dll\nShare2=LISTED.DLL\n");
    for (const char* name : {"listed.dll", "counted.dll", "found.dll", "fresh.dll"})
        ASSERT_TRUE(scene.package.File(std::string("local\\") + name, name));
    FWinShell shell;
    // Counters are kept by full path, so they can be raised before the run, while the install
    // folder does not exist yet.
    auto counter = [&](const char* name) { return shell.GetSharedDllCount((scene.installDir + "\\" + name).c_str()); };
    auto raise = [&](const char* name, int times) {
        for (int i = 0; i < times; ++i)
            shell.ChangeSharedDllCount((scene.installDir + "\\" + name).c_str(), true);
    };
    raise("listed.dll", 2);   // listed: 2 -> 3
    raise("counted.dll", 1);  // listed and already counted when copied: 1 -> 2
    raise("found.dll", 3);    // only already counted when copied: 3 -> 4
    PackageJob job(scene.package.Path());
    InstallOutcome outcome = scene.Install(job);

    EXPECT_EQ(outcome.result, 0);
    EXPECT_TRUE(outcome.messages.empty());
    // listed.dll is named by Share0 and Share2 and also has a counter already. It still rises by
    // one step only, from 2 to 3, as it is kept once in the list.
    EXPECT_EQ(counter("listed.dll"), 3);
    EXPECT_EQ(counter("counted.dll"), 2);
    EXPECT_EQ(counter("found.dll"), 4);
    // Neither named by a Share key nor counted before, so the copy leaves it without a counter.
    EXPECT_EQ(counter("fresh.dll"), 0);
    // The copy adds the counted files as it meets them, then the section's list.
    std::vector<std::string> shared = RecordValues(*job, "SHARE");
    // The size is asserted first because back() on an empty vector is undefined.
    ASSERT_EQ(shared.size(), 3u);
    EXPECT_EQ(shared.back(), scene.installDir + "\\listed.dll");
}

TEST(FileTypes, ClassesAreAlwaysWrittenAndExtensionsOnlyWhenChosen)
{
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "associations chosen" : "associations not chosen");
        // Each pass has names of its own, so keys written by one pass cannot satisfy or upset the
        // checks of the other.
        const std::string tag = chosen ? "On" : "Off";
        StepScene scene("[FILETYPE0]\nName=TavrinSteps" + tag +
                        ".Plain\n"  // no verbs, no icon file
                        "[FILETYPE1]\nName=TavrinSteps" + tag +
                        ".Doc\nDispText=文書\nIconFile=app.txt\nIconNumber=-2\n"
                        "Cmd0=open\nCmd0CmdLine=app.txt\nCmd2=never\n"
                        "[FILETYPE3]\nName=TavrinSteps" + tag + ".AfterAGap\n"
                        "[FILEEXT0]\nExt=tvs" + tag + "\nFileType=TavrinSteps" + tag + ".Doc\n"
                        "[FILEEXT1]\nExt=tvx" + tag + "\nFileType=NotDefinedByThePackage\nMIME=text/x-tavrin\n");
        PackageJob job(scene.package.Path());
        job->SetUseFileTypes(chosen ? 1 : 0);
        InstallOutcome outcome = scene.Install(job);
        EXPECT_EQ(outcome.result, 0);

        const std::string plain = "TavrinSteps" + tag + ".Plain", doc = "TavrinSteps" + tag + ".Doc";
        std::string text;
        EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, plain, "", text));
        EXPECT_EQ(text, "");
        EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, plain + "\\DefaultIcon", "", text));
        // Without an IconFile the name part stays empty, which leaves the install folder, a
        // backslash and the default number 0.
        EXPECT_EQ(text, scene.installDir + "\\,0");
        EXPECT_FALSE(RegistryKeyPresent(platform::RegistryClassesRoot, plain + "\\shell"));
        EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, doc + "\\DefaultIcon", "", text));
        // A negative IconNumber is passed on as it stands.
        EXPECT_EQ(text, scene.installDir + "\\app.txt,-2");
        EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, doc + "\\shell\\open\\command", "", text));
        EXPECT_EQ(text, "\"" + scene.installDir + "\\app.txt\" \"%1\" ");
        // Verbs are numbered like the items: Cmd1 is missing, so Cmd2 is not read. In the same way
        // FILETYPE3 is passed over because there is no FILETYPE2.
        EXPECT_FALSE(RegistryKeyPresent(platform::RegistryClassesRoot, doc + "\\shell\\never"));
        EXPECT_FALSE(RegistryKeyPresent(platform::RegistryClassesRoot, "TavrinSteps" + tag + ".AfterAGap"));
        // The classes are recorded in both passes, in line with being written in both.
        EXPECT_EQ(RecordValues(*job, "FILETYPE"), (std::vector<std::string>{plain, doc}));

        EXPECT_EQ(RegistryKeyPresent(platform::RegistryClassesRoot, ".tvs" + tag), chosen);
        if (chosen) {
            EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, ".tvs" + tag, "", text));
            EXPECT_EQ(text, doc);
            // The first extension has no MIME key, so it gets no Content Type value at all, not an
            // empty one. The second gets its value although its class is not defined by this
            // package.
            EXPECT_FALSE(RegistryText(platform::RegistryClassesRoot, ".tvs" + tag, "Content Type", text));
            EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, ".tvx" + tag, "Content Type", text));
            EXPECT_EQ(text, "text/x-tavrin");
            // The record holds the extensions as the script spells them, without the dot that the
            // registry keys carry.
            EXPECT_EQ(RecordValues(*job, "FILEEXT"), (std::vector<std::string>{"tvs" + tag, "tvx" + tag}));
        } else {
            EXPECT_TRUE(RecordValues(*job, "FILEEXT").empty());
        }
    }
}

TEST(FileTypes, AClassThatCannotBeWrittenEndsTheInstallationBeforeTheRecord)
{
    // A key name longer than 255 characters is refused by the registry.
    StepScene scene("[FILETYPE0]\nName=TavrinStepsFine\n[FILETYPE1]\nName=" + std::string(300, 'B') +
                    "\n[UNINSTALL]\nName=TavrinStepsBad\n");
    PackageJob job(scene.package.Path());
    InstallOutcome outcome = scene.Install(job);

    // Unlike a shortcut or a control that fails, a class that cannot be written stops the job: the
    // result is -1 and the status names the failed step.
    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.status, "ファイルの関連付けに失敗しました。");
    EXPECT_EQ(outcome.messages, std::vector<std::string>{"エラー:レジストリに書込めませんでした(HKEY_CLASSES_ROOT\\" +
                                                         std::string(300, 'B') + ")"});
    // The first class was written before the second failed, so the job's record in memory has it,
    // although no record file is left on disk.
    EXPECT_EQ(RecordValues(*job, "FILETYPE"), std::vector<std::string>{"TavrinStepsFine"});
    EXPECT_TRUE(FileMissing(scene.installDir + "\\_tavrinuninst0644.dat"));
    // The script has an [UNINSTALL] section, yet the key is absent because the job ended before
    // that step.
    EXPECT_FALSE(RegistryKeyPresent(platform::RegistryCurrentUser, std::string(kUninstallKey) + "\\TavrinStepsBad"));
}

TEST(Shortcuts, TheWorkingFolderIsCutAtTheLastBackslashCharacterNotAtATrailByte)
{
    // ソ and 表 end in the byte 0x5C; the working folder is the target's folder.
    StepScene scene("[STARTMENU0]\nName=一覧\nFile=ソフト\\一覧表\n");
    PackageJob job(scene.package.Path());
    InstallOutcome outcome = scene.Install(job, "Tavrin Trail Bytes");

    EXPECT_EQ(outcome.result, 0);
    platform::ShortcutInfo info;
    ASSERT_TRUE(platform::ShortcutRead((std::string(job->ProgramsDir.Text()) + "\\一覧.LNK").c_str(), info));
    EXPECT_EQ(info.target, scene.installDir + "\\ソフト\\一覧表");
    // In code page 932 the target's last character 表 is 0x95 0x5C. A search by bytes for the last
    // 0x5C would stop inside it and give ソフト\一覧 with a stray 0x95 behind it. The real separator is
    // the one after ソフト, whose own first character holds the same byte.
    EXPECT_EQ(info.workingDir, scene.installDir + "\\ソフト");
}
