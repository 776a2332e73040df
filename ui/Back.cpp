#include "ui/Back.h"

#include "foundation/FWinShell.h"
#include "installer/Installer.h"
#include "ui/Main.h"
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
constexpr int kShow = 5;  // SW_SHOW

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

TBackForm::TBackForm()
    : TForm("BackForm"),
      TitleLabel(*this, "TitleLabel", ControlKind::Label, nullptr, {383, 316, 141, 13}, -1),
      CopyrightLabel(*this, "CopyrightLabel", ControlKind::Label, nullptr, {296, 333, 228, 13}, -1),
      UrlLabel(*this, "UrlLabel", ControlKind::Label, nullptr, {389, 349, 135, 13}, -1)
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
    Host().SetParent(*MainForm, *this);
    CInstaller& job = *MainForm->InstallJob;
    FString text;
    if (job.GetCopyrightTitle(text))
        TitleLabel.Text.Assign(text.Text());
    if (job.GetCopyright(text))
        CopyrightLabel.Text.Assign(text.Text());
    if (job.GetUrl(text))
        UrlLabel.Text.Assign(text.Text());
    Color = static_cast<std::uint32_t>(job.GetBackgroundColor());
}

void TBackForm::UrlLabelClick()
{
    FWinShell shell;
    shell.OpenDocument(UrlLabel.Text.Text(), kShow);
}

bool TBackForm::FormCloseRequest()
{
    return MainForm != nullptr && MainForm->FormCloseRequest();
}
