#pragma once

#include "foundation/FUserInterface.h"
#include "ui/Form.h"

class CInstaller;
class CUninstaller;
class FThread;

// The progress and result window in which both jobs run: it starts the job,
// polls its status every 100 ms and, at the end, shows the result, the job's
// message lines and the restart choice. Modal over the dialog in install mode
// (its modal result tells the dialog what to do next); the main window in
// uninstall mode.
class TStatusForm : public TForm {
public:
    TStatusForm();
    ~TStatusForm() override;

    CInstaller* InstallJob = nullptr;      // set by the dialog; not owned
    CUninstaller* UninstallJob = nullptr;  // owned, held until the process ends

    TControl StatusLabel;
    TControl Label1;
    TControl DetailMemo;
    TControl ReBootBtn;
    TControl NotReBootBtn;
    TTimer StatusTimer;

    // Makes the uninstall job from the record path, unchanged.
    void CreateUninstallJob(const char* recordPath);

    void FormShow() override;
    void StatusTimerTimer();
    void ReBootBtnClick();
    void NotReBootBtnClick();
    // Refused while the job runs or its confirmation box is up; after its end
    // the window closes as if no restart was chosen.
    bool FormCloseRequest() override;

private:
    FThread* Job() const;
    int JobRestartNeeded() const;
    void StartJob();

    bool confirming = false;  // the removal's confirmation box is up
    bool started = false;     // the job is started once, however often the window is shown
    bool ended = false;
};

// Asks Windows to restart; a refusal is reported in an error box owned by owner.
void RequestRestart(WindowHandle owner);
