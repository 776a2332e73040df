// The progress window: the outcome table of both modes, the modal results it
// gives the dialog, the memo, the restart request and the closes it refuses.
// Stand-in machine (restarts are only recorded there).

#include <gtest/gtest.h>

#include <memory>

#include "platform/posix/machine/Restart.h"
#include "platform/posix/machine/Settings.h"
#include "tests/ui/OutcomeJobs.h"
#include "tests/ui/UiScene.h"

namespace {

// The part of a finished window's state that differs between outcomes. EndState and the case
// tables fill it by position, so the order of the two members matters.
struct Ended {
    std::string rebootCaption;
    bool notRebootShown;
};

Ended EndState(const TStatusForm& form)
{
    // These checks hold for every outcome. OutcomeJob sets its status text just before it returns,
    // so finding that text in the label shows that the window read the job's last status before it
    // turned its timer off.
    EXPECT_TRUE(form.ReBootBtn.Enabled);
    EXPECT_TRUE(form.DetailMemo.Enabled);
    EXPECT_FALSE(form.StatusTimer.Enabled());
    EXPECT_EQ(std::string(form.StatusLabel.Text.Text()), "最後の状態です。");
    // A button that is visible but disabled counts as not shown, since nobody could press it.
    return {form.ReBootBtn.Text.Text(), form.NotReBootBtn.Visible && form.NotReBootBtn.Enabled};
}

// A progress window made and shown as its mode shows it, the job's end awaited.
struct StatusScene {
    // The scene comes before the form because members are built in order and destroyed in reverse:
    // the scripted host and boxes are there when the constructor creates the window and still
    // there when the destructor takes it down.
    UiScene scene;
    TStatusForm form;

    StatusScene() { form.Create(); }
    ~StatusScene() { form.Destroy(); }

    // Install mode: shown modally; `act` ends it after the job's end.
    int ShowInstall(CInstaller& job, const std::function<void(TStatusForm&)>& act)
    {
        form.SetInstallJob(&job);
        // The callback has to be in place before ShowModal, which returns only after the modal
        // part is over. It holds act by reference, so it is good for this one call.
        scene.host.whileModal = [&](TForm&) {
            EXPECT_TRUE(TickWhileEnabled(form.StatusTimer));
            act(form);
        };
        return form.ShowModal();
    }

    // Uninstall mode: the main window, the removal confirmed.
    void ShowUninstall(CUninstaller* job)
    {
        form.SetUninstallJob(job);  // the window owns it from here
        // The answer is set before Show because the confirmation box comes up inside Show. With
        // Yes the job starts there too, and the ticks below then follow it to its end.
        scene.boxes.Answer(IDYES);
        form.Show();
        EXPECT_TRUE(TickWhileEnabled(form.StatusTimer));
    }
};

}  // namespace

TEST(StatusForm, TheButtonsAtTheEndFollowTheOutcomeInBothModes)
{
    struct Case {
        int result;
        int restart;
        Ended install;
        Ended uninstall;
    };
    // Rows are result, restart, then the expected buttons per mode. An abort outranks a pending
    // restart: -1/1 expects the same as -1/0, while 0/1 alone offers the second button. The
    // captions differ between the modes in every row but 0/0.
    const Case cases[] = {
        {0, 0, {"終了", false}, {"終了", false}},
        {-1, 0, {"セットアップ中断", false}, {"アンインストール中断", false}},
        {0, 1, {"すぐにWindowsを再起動する", true}, {"Windowsを再起動する", true}},
        {-1, 1, {"セットアップ中断", false}, {"アンインストール中断", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.result) + "/" + std::to_string(c.restart));
        {
            StatusScene s;
            OutcomeInstall job(c.result, c.restart, {});
            s.ShowInstall(job, [&](TStatusForm& form) {
                Ended end = EndState(form);
                EXPECT_EQ(end.rebootCaption, c.install.rebootCaption);
                EXPECT_EQ(end.notRebootShown, c.install.notRebootShown);
                // Ends the modal showing directly, so this test depends on the buttons' look and
                // not on what pressing them does.
                form.ModalResult = mrOk;
            });
        }
        {
            StatusScene s;
            s.ShowUninstall(new OutcomeUninstall(c.result, c.restart));
            Ended end = EndState(s.form);
            EXPECT_EQ(end.rebootCaption, c.uninstall.rebootCaption);
            EXPECT_EQ(end.notRebootShown, c.uninstall.notRebootShown);
        }
    }
}

TEST(StatusForm, InstallModeGivesTheDialogItsModalResult)
{
    struct Case {
        const char* name;
        int result;
        int restart;
        bool escape;
        int modalResult;
        std::vector<std::string> boxes;
    };
    const std::string warning = "手動でWindowsを再起動してください。インストールしたソフトウェアは再起動するまで使用しないで下さい。";
    // The expected modal result follows the restart flag and the key, not the job's result: Enter
    // gives mrCancel for both 0/1 and -1/1. Escape is tried only with 0/1, the one outcome that
    // shows NotReBootBtn, and it adds the warning box.
    const Case cases[] = {
        {"Enter, nothing pending", 0, 0, false, mrOk, {}},
        {"Enter, restart pending", 0, 1, false, mrCancel, {}},
        {"Enter, aborted with a restart pending", -1, 1, false, mrCancel, {}},
        {"Escape, restart pending", 0, 1, true, mrOk, {warning}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatusScene s;
        OutcomeInstall job(c.result, c.restart, {});
        const int result = s.ShowInstall(job, [&](TStatusForm& form) {
            EXPECT_TRUE(c.escape ? form.PressEscape() : form.PressEnter());
        });
        EXPECT_EQ(result, c.modalResult);
        EXPECT_EQ(BoxTexts(s.scene.boxes), c.boxes);
        EXPECT_FALSE(platform::posix::RestartRequested());  // the dialog asks for it, not this window
    }
}

TEST(StatusForm, WhileTheJobRunsNothingEndsTheWindowAfterItsEndACloseMeansNoRestart)
{
    StatusScene s;
    // Restart is 1 so that the final check means something: Enter would end this outcome with
    // mrCancel, so mrOk can only come from the close.
    OutcomeInstall job(0, 1, {});
    // Held before the window starts the job; otherwise the body could be over before the checks
    // below look at a running one.
    job.hold = true;
    s.form.SetInstallJob(&job);
    s.scene.host.whileModal = [&](TForm&) {
        s.form.StatusTimer.OnTimer();
        EXPECT_TRUE(job.IsRunning());
        EXPECT_FALSE(s.form.PressEnter());   // ReBootBtn disabled
        EXPECT_FALSE(s.form.PressEscape());  // NotReBootBtn hidden
        EXPECT_FALSE(s.form.FormCloseRequest());
        EXPECT_EQ(s.form.ModalResult, mrNone);
        // The job must be let go before the ticks, because the timer stays on until the window
        // sees the job's end.
        job.hold = false;
        EXPECT_TRUE(TickWhileEnabled(s.form.StatusTimer));
        EXPECT_TRUE(s.form.FormCloseRequest());
    };
    EXPECT_EQ(s.form.ShowModal(), mrOk);  // not mrCancel: closing never restarts
}

TEST(StatusForm, TheMemoShowsTheMessagesAsOneTextOrKeepsItsNotice)
{
    for (bool withLines : {false, true}) {
        StatusScene s;
        std::vector<std::string> lines;
        if (withLines)
            lines = {"エラー:一行目(C:\\a)", "情報:二行目"};
        OutcomeInstall job(0, 0, lines);
        s.ShowInstall(job, [&](TStatusForm& form) { form.PressEnter(); });
        // Two lines are joined by one CR LF with none after the last. With no lines the notice
        // stays. The memo is read after ShowModal has returned, so its text has to outlive the
        // showing.
        EXPECT_EQ(std::string(s.form.DetailMemo.Text.Text()),
                  withLines ? "エラー:一行目(C:\\a)\r\n情報:二行目" : "メッセージはありません。");
        EXPECT_TRUE(s.form.DetailMemo.Enabled);
    }
}

TEST(StatusForm, AJobThatCannotStartIsReportedAndStartedOnlyOnce)
{
    {
        StatusScene s;
        OutcomeInstall job(0, 0, {});
        // Set before Start, so that the job is certain to be still running when the window tries
        // to start it.
        job.hold = true;
        ASSERT_TRUE(job.Start());  // already running: the window's Start fails
        s.form.SetInstallJob(&job);
        EXPECT_EQ(s.form.ShowModal(), mrAbort);
        EXPECT_EQ(BoxTexts(s.scene.boxes), std::vector<std::string>{"セットアップを開始できませんでした。"});
        EXPECT_EQ(s.scene.boxes.Boxes()[0].owner, static_cast<WindowHandle>(&s.form));
        job.Finish();
    }
    {
        StatusScene s;
        auto* job = new OutcomeUninstall(0, 0);
        job->hold = true;
        ASSERT_TRUE(job->Start());
        s.form.SetUninstallJob(job);
        // Yes is needed to get as far as the failing start; with No the window would close without
        // trying, and the second box would never appear.
        s.scene.boxes.Answer(IDYES);
        s.form.Show();
        EXPECT_EQ(BoxTexts(s.scene.boxes),
                  (std::vector<std::string>{"ソフトウエアを削除してよろしいですか？", "アンインストールを開始できませんでした。"}));
        EXPECT_TRUE(s.scene.host.Closed(s.form));
        // The job is still valid although the window has closed, since closing does not delete it.
        // It has to end here, before the scene takes the window and its job away.
        job->Finish();
    }
    {
        StatusScene s;
        OutcomeInstall job(0, 0, {});
        s.ShowInstall(job, [&](TStatusForm& form) {
            // By now the ticks have seen the job end, so a second start would be possible and
            // would raise runs to 2.
            form.FormShow();  // shown again: no second start
            form.PressEnter();
        });
        EXPECT_EQ(job.runs, 1);
    }
}

TEST(StatusForm, UninstallModeRestartsOnEnterWhenAskedAndReportsARefusedRestart)
{
    const std::string failed =
        "Windowsの再起動に失敗しました。再起動の権限をもたないユーザーでログオンしています。手動で再起動してください。";
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "accepted");
        StatusScene s;
        // Read, change one field and write back, which leaves the machine's other settings alone.
        // This comes after the scene, whose fresh machine is the one to be changed.
        platform::posix::MachineSettings settings = platform::posix::SettingsRead();
        settings.refuseRestart = refused;
        ASSERT_TRUE(platform::posix::SettingsWrite(settings));
        s.ShowUninstall(new OutcomeUninstall(0, 1));
        EXPECT_TRUE(s.form.PressEnter());
        EXPECT_EQ(platform::posix::RestartRequested(), !refused);
        std::vector<std::string> expected = {"ソフトウエアを削除してよろしいですか？"};
        if (refused)
            expected.push_back(failed);
        EXPECT_EQ(BoxTexts(s.scene.boxes), expected);
        EXPECT_TRUE(s.scene.host.Closed(s.form));  // closed in both cases
    }
}

TEST(StatusForm, UninstallModeLaterRestartOnlySaysSoAndNoConfirmationStartsNothing)
{
    {
        StatusScene s;
        s.ShowUninstall(new OutcomeUninstall(0, 1));
        EXPECT_TRUE(s.form.PressEscape());
        const auto boxes = s.scene.boxes.Boxes();
        // An assert, because the next lines index the second box. The first is the confirmation
        // that ShowUninstall answers with Yes.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].text, "手動でWindowsを再起動してください。いくつかのファイルは再起動されるまで削除されずに残ります。");
        EXPECT_EQ(boxes[1].caption, "情報");
        EXPECT_EQ(boxes[1].flags, unsigned(MB_OK | MB_ICONINFORMATION));
        EXPECT_TRUE(s.scene.host.Closed(s.form));
        EXPECT_FALSE(platform::posix::RestartRequested());
    }
    {
        StatusScene s;
        auto* job = new OutcomeUninstall(0, 0);
        s.form.SetUninstallJob(job);
        s.scene.boxes.Answer(IDNO);
        s.form.Show();
        EXPECT_TRUE(s.scene.host.Closed(s.form));
        EXPECT_EQ(job->runs, 0);
    }
}

TEST(StatusForm, UninstallModeRefusesToCloseWhileItsConfirmationBoxIsUp)
{
    StatusScene s;
    EXPECT_EQ(s.form.Timers(), std::vector<TTimer*>{&s.form.StatusTimer});  // the toolkit finds its timer
    bool refused = false;
    // Runs while a box is up, which is the moment the close has to be refused. It is set before
    // ShowUninstall because the confirmation appears inside that call.
    s.scene.boxes.whileShown = [&](const ScriptedUserInterface::Box&) {
        refused = !s.form.FormCloseRequest();
    };
    auto* job = new OutcomeUninstall(0, 0);
    s.ShowUninstall(job);
    EXPECT_TRUE(refused);
    EXPECT_EQ(job->runs, 1);  // answered Yes: the job ran to its end in a window still open
    EXPECT_EQ(std::string(s.form.ReBootBtn.Text.Text()), "終了");
    // Drops the callback once it has served: it refers to the local refused, which is destroyed
    // before the scene.
    s.scene.boxes.whileShown = nullptr;
    EXPECT_TRUE(s.form.PressEnter());
    EXPECT_TRUE(s.scene.host.Closed(s.form));
}

// The window hands its hosts the job's progress as its ticks read it, and the
// last figures once the job has ended.
TEST(StatusForm, ProgressIsTheJobsAsTheTicksReadIt)
{
    class CountingJob : public OutcomeInstall {
    public:
        CountingJob() : OutcomeInstall(0, 0, {}) {}
        int Run() override
        {
            // Totals first, then steps that add up to them: 1 + 3 = 4 files and 100 + 300 = 400
            // bytes.
            CountProgress(4, 400);
            AdvanceProgress(1, 100);
            // Raised only after the first step is counted, so a test that waits for it finds
            // exactly 1 of 4 files and 100 of 400 bytes, and hold keeps them there.
            halfway = true;
            while (hold)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            AdvanceProgress(3, 300);
            return 0;
        }
        std::atomic<bool> halfway{false};
    };
    StatusScene s;
    CountingJob job;
    job.hold = true;
    EXPECT_FALSE(s.form.Progress().Counted);
    s.form.SetInstallJob(&job);
    s.scene.host.whileModal = [&](TForm&) {
        while (!job.halfway)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // One tick by hand makes the window read the job. Progress gives the figures of the latest
        // tick, not those of the moment it is called.
        s.form.StatusTimer.OnTimer();
        const FormProgress running = s.form.Progress();
        EXPECT_TRUE(running.Counted);
        EXPECT_EQ(running.FilesDone, 1u);
        EXPECT_EQ(running.FilesTotal, 4u);
        EXPECT_EQ(running.BytesDone, 100u);
        EXPECT_EQ(running.BytesTotal, 400u);
        job.hold = false;
        EXPECT_TRUE(TickWhileEnabled(s.form.StatusTimer));
        // The timer is off by now, so the figures have to come from a tick that read the job after
        // its last step.
        const FormProgress last = s.form.Progress();
        EXPECT_EQ(last.FilesDone, 4u);
        EXPECT_EQ(last.BytesDone, 400u);
        s.form.ModalResult = mrOk;
    };
    s.form.ShowModal();
}
