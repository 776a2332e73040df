#pragma once

#include <string>

#include "ui/Form.h"

struct InstallChoices;

class CInstaller;

// The install options dialog, the main window in install mode: creating it
// creates the install job; it shows the package's texts and proposes the
// group, the folder and the options; "実行する" hands the choices to the job
// and shows the progress window modally.
class TMainForm : public TForm {
public:
    TMainForm();

    CInstaller* InstallJob = nullptr;  // owned: made in FormCreate, deleted in FormDestroy

    // How the dialog ended: the progress window's modal result (mrNone when
    // it was never shown) and whether the restart it asked for was started.
    int ProgressResult = mrNone;
    bool RestartStarted = false;
    // Where "実行する" writes the final choices (an answers file); empty: nowhere.
    std::string SaveAnswersTo;

    TControl TitleLabel;
    TControl TextLabel;
    TControl HelpBtn;
    TControl StartmenuGroup;
    TControl Label3;
    TControl GroupCombo;
    TControl AllUsersRadio;
    TControl CurrentUserRadio;
    TControl InstallGroup;
    TControl Label4;
    TControl FolderEdit;
    TControl DefaultBtn;
    TControl OpenBtn;
    TControl MiscGroup;
    TControl StartupCheck;
    TControl DesktopCheck;
    TControl FileTypeCheck;
    TControl AutoRunCheck;
    TControl OkBtn;
    TControl CancelBtn;

    void FormCreate() override;
    void FormDestroy() override;
    void HelpBtnClick();
    void DefaultBtnClick();
    void OpenBtnClick();
    void OkBtnClick();
    void CancelBtnClick();
    // Shows these choices in the controls, as if the user had made them.
    void Preset(const InstallChoices& choices);
    // While idle a close acts as "中止する"; refused while the installation runs.
    bool FormCloseRequest() override;

private:
    void AddGroupsOf(const char* programsDir);
    // The script and the typed folder and group can be installed; otherwise an
    // error box has been shown and the field in question has the focus.
    bool ChoicesAccepted();

    bool installing = false;
};
