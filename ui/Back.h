#pragma once

#include "ui/Form.h"

// The full-screen background of install mode: the package's title, copyright
// line and web link at its bottom right on the script's colour; the dialog is
// its child window.
class TBackForm : public TForm {
public:
    TBackForm();

    TControl TitleLabel;
    TControl CopyrightLabel;
    TControl UrlLabel;

    void FormCreate() override;
    void UrlLabelClick();
    // A close of the background is a close of the dialog.
    bool FormCloseRequest() override;
};

// The built-in texts of the three labels (settings of the build).
extern const char* const BuiltInTitle;
extern const char* const BuiltInCopyright;
extern const char* const BuiltInUrl;
