#pragma once

#include "foundation/FUserInterface.h"
#include "ui/Form.h"

class FJob;

// The progress and result window in which both jobs run: it starts the job,
// polls its status every 100 ms and, at the end, shows the result, the job's
// message lines and the restart choice. Modal over the dialog in install mode
// (its modal result tells the dialog what to do next); the main window in
// uninstall mode.
class TStatusForm : public TForm {
public:
    TStatusForm();
    ~TStatusForm() override;

    // The one job the window runs: the dialog's install job (not owned), or
    // the uninstall job, owned and held until the process ends.
    FJob* Job = nullptr;
    bool Uninstalling = false;
    // A passive run: no confirmation, no questions, and the window closes
    // itself once the job has ended.
    bool ClosesItself = false;
    // Whether the job was started or failed to start, and whether the restart this window asked
    // for (uninstall mode) was started.
    bool JobStarted = false;
    bool StartFailed = false;
    bool RestartStarted = false;

    TControl StatusLabel;
    TControl Label1;
    TControl DetailMemo;
    TControl ReBootBtn;
    TControl NotReBootBtn;
    TTimer StatusTimer;

    // Install mode: the dialog hands in its job before showing the window.
    void SetInstallJob(FJob* job);
    // Uninstall mode: the window takes the job and deletes it when it goes.
    void SetUninstallJob(FJob* job);
    // Makes the uninstall job from the record path, unchanged.
    void CreateUninstallJob(const char* recordPath);

    void FormShow() override;
    void StatusTimerTimer();
    void ReBootBtnClick();
    void NotReBootBtnClick();
    // Refused while the job runs or its confirmation box is up; after its end
    // the window closes as if no restart was chosen.
    bool FormCloseRequest() override;
    FormWork Work() override;
    // The job's files and bytes done of its counted whole, read with its status line.
    FormProgress Progress() override { return progress; }

private:
    void StartJob();
    void ReadProgress();

    bool confirming = false;  // the removal's confirmation box is up
    bool started = false;     // the job is started once, however often the window is shown
    bool ended = false;
    FormProgress progress;
};

// Asks Windows to restart; a refusal is reported in an error box owned by owner.
// True when the restart was started.
bool RequestRestart(WindowHandle owner);
