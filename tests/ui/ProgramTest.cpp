// The whole program through its entry, with scripted windows and boxes, on the
// stand-in machine with the real jobs: the mode table, the order the windows
// are made in, an installation and its removal, and the exception box.

#include <gtest/gtest.h>

#include <stdexcept>

#include "installer/Installer.h"
#include "uninstaller/Uninstaler.h"
#include "tests/installer/InstallRun.h"
#include "tests/ui/UiScene.h"

namespace {

std::string RecordIn(const std::string& installDir) { return installDir + "\\_tavrinuninst0644.dat"; }

const char* const kScript =
    "[SETUP]\nTitle=サンプル\nWinTitle=サンプルのセットアップ\n"
    "[FOLDER]\nFolderName=Sample\n"
    "[STARTMENU]\nGroupName=サンプル\n"
    "[LOCALFILES]\nSource=local\n"
    "[STARTMENU0]\nName=サンプル\nFile=app.txt\n"
    "[UNINSTALL]\nName=TavrinProgramTest\nDispText=サンプル\n";

// Presses Enter on the progress window once its job has ended.
void FinishWithEnter(TForm& form)
{
    auto& status = static_cast<TStatusForm&>(form);
    ASSERT_TRUE(TickWhileEnabled(status.StatusTimer));
    EXPECT_TRUE(status.PressEnter());
}

}  // namespace

TEST(Program, InstallModeMakesTheWindowsInTheirOrderAndInstallsOnEnter)
{
    UiScene scene(kScript);
    ASSERT_TRUE(scene.package.File("local\\app.txt", "app"));
    CurrentFolder current(scene.package.Path());
    bool checkedBeforeLoop = false;
    scene.host.whileRunning = [&](TForm& main) {
        // Before the user acts: the background and the dialog exist, the
        // progress window exists but is hidden.
        ASSERT_EQ(&main, MainForm);
        ASSERT_NE(BackForm, nullptr);
        ASSERT_NE(StatusForm, nullptr);
        EXPECT_TRUE(scene.host.Visible(*BackForm));
        EXPECT_FALSE(scene.host.Visible(*StatusForm));
        EXPECT_EQ(scene.host.ParentOf(*MainForm), BackForm);
        checkedBeforeLoop = true;
        MainForm->FolderEdit.Type(scene.installDir.c_str());
        EXPECT_TRUE(MainForm->PressEnter());
    };
    scene.host.whileModal = FinishWithEnter;

    EXPECT_EQ(RunProgram("setup.exe  "), 0);

    EXPECT_TRUE(checkedBeforeLoop);
    EXPECT_EQ(MainForm, nullptr);  // every window destroyed at the end
    const std::vector<std::string> expected = {
        "title セットアップ", "create MainForm", "create BackForm", "parent MainForm BackForm",
        "show BackForm", "create StatusForm", "run MainForm", "show MainForm",
        "modal StatusForm", "timer StatusForm StatusTimer on", "timer StatusForm StatusTimer off",
        "modal end 1", "close MainForm", "destroy StatusForm", "destroy BackForm", "destroy MainForm"};
    EXPECT_EQ(scene.host.calls, expected);
    EXPECT_EQ(ReadBytes(scene.installDir + "\\app.txt"), "app");
    EXPECT_FALSE(FileMissing(RecordIn(scene.installDir)));
    EXPECT_TRUE(scene.boxes.Boxes().empty());
}

TEST(Program, UninstallModeAsksFirstAndTakesTheWholeTailAsTheRecordPath)
{
    UiScene scene(kScript);
    ASSERT_TRUE(scene.package.File("local\\app.txt", "app"));
    // A folder with a blank: the registered uninstall command does not quote it.
    const std::string installDir = scene.target / "My App";
    {
        PackageJob job(scene.package.Path());
        job->InstallDir.Assign(installDir.c_str());
        ASSERT_EQ(job.Run().result, 0);
    }
    const std::string record = RecordIn(installDir);
    const std::string commandLine = "C:\\windows\\_tavrinuninst0644.exe " + record;

    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        scene.boxes.Answer(answer);
        scene.host.calls.clear();
        scene.host.whileRunning = [&](TForm& main) {
            ASSERT_EQ(&main, StatusForm);
            EXPECT_EQ(std::string(static_cast<CUninstaller*>(StatusForm->Job)->RecordPath.Text()), record);
            FinishWithEnter(main);
        };
        EXPECT_EQ(RunProgram(commandLine.c_str()), 0);
        const auto boxes = scene.boxes.Boxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, "ソフトウエアを削除してよろしいですか？");
        EXPECT_EQ(boxes.back().caption, "セットアップ");
        EXPECT_EQ(boxes.back().flags, unsigned(MB_YESNO | MB_ICONQUESTION));
        EXPECT_EQ(scene.host.calls.at(1), "create StatusForm");
        EXPECT_EQ(scene.host.calls.at(2), "run StatusForm");
        if (answer == IDNO) {
            // Nothing removed, and no job started.
            EXPECT_EQ(ReadBytes(installDir + "\\app.txt"), "app");
            EXPECT_FALSE(FileMissing(record));
        } else {
            EXPECT_TRUE(FileMissing(installDir + "\\app.txt"));
            EXPECT_TRUE(FileMissing(record));
        }
        EXPECT_EQ(scene.host.calls.back(), "destroy StatusForm");
    }
}

TEST(Program, AnExceptionFromAWindowIsShownInTheExceptionBoxAndTheProgramEndsWithZero)
{
    UiScene scene(kScript);
    CurrentFolder current(scene.package.Path());
    scene.host.onCreate = [](TForm& form) {
        if (std::string(form.Name) == "BackForm")
            throw std::runtime_error("no window");
    };
    EXPECT_EQ(RunProgram("setup.exe"), 0);
    EXPECT_EQ(scene.host.calls.at(3), "exception no window");
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_EQ(scene.host.calls.back(), "destroy MainForm");  // the dialog, and so the job, went too
}
