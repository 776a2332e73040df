#pragma once

#include <cstdint>
#include <string>

#include "ui/Form.h"

// What the background shows of the package; an empty text keeps the built-in one.
struct BackgroundTexts {
    std::string title;
    std::string copyright;
    std::string url;
    std::uint32_t colour = ColorNavy;
};

// The full-screen background of install mode: the package's title, copyright
// line and web link at its bottom right on the script's colour; the dialog is
// its child window. Both are handed in by whoever makes the windows.
class TBackForm : public TForm {
public:
    TBackForm(TForm& dialog, BackgroundTexts texts);

    TControl TitleLabel;
    TControl CopyrightLabel;
    TControl UrlLabel;

    void FormCreate() override;
    void UrlLabelClick();
    // A close of the background is a close of the dialog.
    bool FormCloseRequest() override;

private:
    TForm& dialog;
    const BackgroundTexts texts;
};

// The built-in texts of the three labels (settings of the build).
extern const char* const BuiltInTitle;
extern const char* const BuiltInCopyright;
extern const char* const BuiltInUrl;
