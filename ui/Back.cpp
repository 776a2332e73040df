/*
 * Sets up the background window behind the dialog: three right-aligned labels on a coloured form.
 * The constructor gives them the built-in texts and navy; FormCreate later puts in whatever the
 * package supplies and makes the dialog a child window. Clicking the link opens the label's text,
 * and a close request is passed to the dialog, which must therefore outlive this form.
 */
#include "ui/Back.h"

#include <utility>

#include "foundation/FWinShell.h"
#include "foundation/InstallationNames.h"
#include "ui/WindowHost.h"

#ifndef TAVRIN_COPYRIGHT  // settings of the build (CMakeLists.txt)
#define TAVRIN_COPYRIGHT "Copyright (C) 2026 The Tavrin developers"
#endif
#ifndef TAVRIN_URL
#define TAVRIN_URL "https://tavrin.example.org/"
#endif

const char* const BuiltInTitle = "Tavrin Version 0.6";
const char* const BuiltInCopyright = TAVRIN_COPYRIGHT;
const char* const BuiltInUrl = TAVRIN_URL;

namespace {

void BottomRightLabel(TControl& label, std::uint32_t colour)
{
    label.Font.height = 13;
    label.Font.bold = true;
    label.TextColor = colour;
    label.Align = TextAlign::Right;
    label.AutoSize = true;
    label.Transparent = true;
    label.VerticalCenter = true;
    label.Anchors = AnchorRight | AnchorBottom;
}
}  // namespace

// In the body, texts names the parameter, which is already moved from; the member holds the
// strings. Each label ends at 524 of the 532 pixels of width (383 + 141, 296 + 228, 389 + 135),
// and the right anchor keeps that margin of 8 when the form is maximized.
TBackForm::TBackForm(TForm& dialog, BackgroundTexts texts)
    : TForm("BackForm"),
      TitleLabel(*this, "TitleLabel", ControlKind::Label, nullptr, {383, 316, 141, 13}, -1),
      CopyrightLabel(*this, "CopyrightLabel", ControlKind::Label, nullptr, {296, 333, 228, 13}, -1),
      UrlLabel(*this, "UrlLabel", ControlKind::Label, nullptr, {389, 349, 135, 13}, -1),
      dialog(dialog),
      texts(std::move(texts))
{
    Caption.Assign("セットアップ");
    Width = 532;
    Height = 373;
    MinWidth = 540;
    MinHeight = 400;
    Border = FormBorder::None;
    Placement = FormPlacement::Maximized;
    VisibleAtCreation = true;
    Color = ColorNavy;

    BottomRightLabel(TitleLabel, ColorWhite);
    TitleLabel.Text.Assign(BuiltInTitle);
    BottomRightLabel(CopyrightLabel, ColorWhite);
    CopyrightLabel.Text.Assign(BuiltInCopyright);
    BottomRightLabel(UrlLabel, ColorAqua);
    UrlLabel.Text.Assign(BuiltInUrl);
    UrlLabel.Font.underline = true;
    UrlLabel.HandCursor = true;
    UrlLabel.OnClick = [this] { UrlLabelClick(); };
}

void TBackForm::FormCreate()
{
    Host().SetParent(dialog, *this);
    if (!texts.title.empty())
        TitleLabel.Text.Assign(texts.title.c_str());
    if (!texts.copyright.empty())
        CopyrightLabel.Text.Assign(texts.copyright.c_str());
    if (!texts.url.empty())
        UrlLabel.Text.Assign(texts.url.c_str());
    Color = texts.colour;
}

void TBackForm::UrlLabelClick()
{
    FWinShell shell;
    // The label is read rather than texts.url, which is empty when the built-in link is shown.
    shell.OpenDocument(UrlLabel.Text.Text(), kShowCommand);
}

bool TBackForm::FormCloseRequest()
{
    return dialog.FormCloseRequest();
}
