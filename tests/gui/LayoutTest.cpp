#include <gtest/gtest.h>

#include <vector>

#include "tests/gui/Session.h"

using namespace robot;

namespace {

constexpr const wchar_t* kFace = L"ＭＳ Ｐゴシック";

struct Expected {
    const wchar_t* name;
    const wchar_t* className;
    RECT rect;  // left, top, width, height in the parent's client area; height -1: the system's
    const wchar_t* text;
    const wchar_t* hint;
    int height;  // character height in pixels
    bool bold;
    bool italic;
};

// The options dialog of the sample package, as the script fills it.
const Expected kDialog[] = {
    {L"TitleLabel", L"Static", {8, 8, 393, 25}, L"Tavrinサンプル 1.0", L"", 24, true, true},
    {L"TextLabel", L"Static", {8, 40, 465, 17}, L"インストーラーの動きを確かめるための小さなソフトウエアです。", L"", 12, false, false},
    {L"HelpBtn", L"Button", {408, 8, 67, 25}, L"ヘルプ...", L"セットアップの説明を表示します", 12, false, false},
    {L"StartmenuGroup", L"Button", {8, 64, 465, 73}, L"スタートメニュー登録", L"", 12, false, false},
    {L"GroupCombo", L"ComboBox", {80, 24, 377, -1}, L"Tavrinサンプル", L"「スタート」メニューに登録するグループ名を指定します", 12, false, false},
    {L"AllUsersRadio", L"Button", {96, 48, 169, 17}, L"全てのユーザーが使用する", L"全てのユーザーの「スタート」メニューに登録します", 12, false, false},
    {L"CurrentUserRadio", L"Button", {272, 48, 185, 17}, L"現在のユーザーのみ使用する", L"現在使用しているユーザーの「スタート」メニューに登録します", 12, false, false},
    {L"InstallGroup", L"Button", {8, 144, 465, 81}, L"インストール先", L"", 12, false, false},
    {L"FolderEdit", L"Edit", {80, 24, 377, 20}, L"C:\\Program Files\\Tavrinサンプル", L"ファイルをインストールするフォルダを指定します", 12, false, false},
    {L"DefaultBtn", L"Button", {288, 48, 81, 25}, L"標準に戻す", L"このソフトの標準のフォルダにします", 12, false, false},
    {L"OpenBtn", L"Button", {376, 48, 81, 25}, L"参照...", L"フォルダを自分で選択します", 12, false, false},
    {L"MiscGroup", L"Button", {8, 232, 369, 73}, L"そのほかの設定", L"", 12, false, false},
    {L"StartupCheck", L"Button", {8, 24, 177, 17}, L"スタートアップに登録する", L"Windowsを使うとき自動的に起動します", 12, false, false},
    {L"DesktopCheck", L"Button", {200, 24, 161, 17}, L"デスクトップに登録する", L"ディスクトップにアイコンを登録します", 12, false, false},
    {L"FileTypeCheck", L"Button", {8, 48, 177, 17}, L"ファイルの関連付けを行う", L"このソフトで使用するファイルの関連付けを行います", 12, false, false},
    {L"AutoRunCheck", L"Button", {200, 48, 161, 17}, L"インストール後すぐに起動", L"セットアップ終了後自動的に起動します", 12, false, false},
    {L"OkBtn", L"Button", {384, 272, 88, 33}, L"実行する", L"セットアップを実行します", 12, true, false},
    {L"CancelBtn", L"Button", {384, 240, 89, 25}, L"中止する", L"セットアップを中止します", 12, false, false},
};

// The progress window as made, hidden, at its first size.
const Expected kStatus[] = {
    {L"StatusLabel", L"Static", {8, 8, 473, 49}, L"しばらくお待ちください...", L"", 12, false, false},
    {L"Label1", L"Static", {8, 64, 473, 25}, L"詳細なメッセージ", L"", 12, false, false},
    {L"DetailMemo", L"Edit", {8, 88, 477, 135}, L"メッセージはありません。", L"", 12, false, false},
    {L"ReBootBtn", L"Button", {292, 230, 193, 33}, L"終了", L"", 12, true, false},
    {L"NotReBootBtn", L"Button", {92, 230, 193, 33}, L"あとでWindowsを再起動する", L"", 12, false, false},
};

std::wstring Describe(const RECT& r)
{
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L" " + std::to_wstring(r.right) + L"x" +
           std::to_wstring(r.bottom);
}

void ExpectControls(SetupRun& run, HWND form, const Expected* begin, const Expected* end,
                    const std::map<HWND, std::wstring>& tooltips)
{
    for (const Expected* e = begin; e != end; ++e) {
        SCOPED_TRACE(testing::Message() << "control " << e - begin);
        HWND control = run.Control(form, e->name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClassOf(control), e->className);
        RECT rect = RectInParent(control);
        if (e->rect.bottom < 0)  // a combo box's height follows its font
            rect.bottom = -1;
        EXPECT_EQ(Describe(rect), Describe(e->rect));
        EXPECT_EQ(TextOf(control), e->text);
        EXPECT_EQ(HintOf(control), e->hint);
        auto tooltip = tooltips.find(control);
        EXPECT_EQ(tooltip == tooltips.end() ? L"" : tooltip->second, e->hint);
        Font font;
        ASSERT_TRUE(run.Probe().FontOf(control, font));
        EXPECT_EQ(font.face, kFace);
        // The face has no leading, and the controls' heights are made for its
        // lines: a face standing in for it has lines no higher, and at most a
        // pixel lower.
        EXPECT_LE(font.lineHeight, e->height);
        EXPECT_GE(font.lineHeight, e->height - 1);
        EXPECT_EQ(font.weight >= FW_BOLD, e->bold);
        EXPECT_EQ(font.italic, e->italic);
        EXPECT_EQ(font.charset, SHIFTJIS_CHARSET);
    }
}

// Draws the text in the font on white and returns the pixels.
std::vector<DWORD> Drawn(HFONT font, const wchar_t* text)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 32;
    info.bmiHeader.biHeight = -32;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT all{0, 0, 32, 32};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    TextOutW(dc, 2, 2, text, lstrlenW(text));
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + 32 * 32);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

}  // namespace

// Every control of the three windows of the sample package, in one run.
TEST(Layout, EveryControlAtItsPlaceWithItsTextHintAndFont)
{
    TempFolder package;
    ASSERT_TRUE(CopyTree(SamplePackage(), package.Path()));
    SetupRun run;
    ASSERT_TRUE(run.StartInstall(package.Path()));
    ASSERT_TRUE(run.Probe().Ready());
    Screenshot(L"1-dialog");

    HWND dialog = run.Dialog();
    EXPECT_EQ(TextOf(dialog), L"Tavrinサンプルのセットアップ");
    EXPECT_EQ(GetAncestor(dialog, GA_PARENT), run.Background());
    const RECT client = ClientRect(dialog);
    EXPECT_EQ(client.right, 480);
    EXPECT_EQ(client.bottom, 320);
    const LONG style = GetWindowLongW(dialog, GWL_STYLE);
    EXPECT_EQ(style & WS_SYSMENU, 0);
    EXPECT_NE(style & WS_DLGFRAME, 0);
    EXPECT_EQ(FocusIn(dialog), run.Control(dialog, L"OkBtn"));
    ExpectControls(run, dialog, std::begin(kDialog), std::end(kDialog), run.Probe().Tooltips(dialog));
    // The existing groups come first; the proposed one is the last item.
    std::vector<std::wstring> groups = ItemsOf(run.Control(dialog, L"GroupCombo"));
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.back(), L"Tavrinサンプル");

    // The dialog is centred on the screen-filling background.
    HWND back = run.Background();
    const RECT backClient = ClientRect(back);
    EXPECT_EQ(backClient.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(backClient.bottom, GetSystemMetrics(SM_CYSCREEN));
    RECT dialogRect = RectInParent(dialog);
    EXPECT_NEAR(dialogRect.left + dialogRect.right / 2, backClient.right / 2, 2);
    EXPECT_NEAR(dialogRect.top + dialogRect.bottom / 2, backClient.bottom / 2, 2);
    // The background's colour from the script (navy) around the labels.
    EXPECT_EQ(ScreenPixel(4, 4), RGB(0, 0, 0x80));

    // The three lines at the bottom right: right-aligned, 8 pixels from the
    // right edge, bottoms 44, 27 and 11 pixels above the bottom edge.
    struct Line {
        const wchar_t* name;
        const wchar_t* text;
        int bottomGap;
        COLORREF color;
        bool underline;
    } lines[] = {
        {L"TitleLabel", L"Tavrinサンプル Version 1.0", 44, RGB(255, 255, 255), false},
        {L"CopyrightLabel", L"Copyright (C) 2026 Tavrinサンプル製作所", 27, RGB(255, 255, 255), false},
        {L"UrlLabel", L"https://sample.tavrin.example.org/", 11, RGB(0, 255, 255), true},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(testing::Message() << "background line " << line.bottomGap);
        HWND label = run.Control(back, line.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(TextOf(label), line.text);
        RECT r = RectInParent(label);
        EXPECT_EQ(backClient.right - (r.left + r.right), 8);
        EXPECT_EQ(backClient.bottom - (r.top + r.bottom), line.bottomGap);
        EXPECT_EQ(r.bottom, 13);
        Font font;
        ASSERT_TRUE(run.Probe().FontOf(label, font));
        EXPECT_LE(font.lineHeight, 13);
        EXPECT_GE(font.lineHeight, 12);
        EXPECT_GE(font.weight, FW_BOLD);
        EXPECT_EQ(font.underline, line.underline);
        Colors colors;
        ASSERT_TRUE(run.Probe().ColorsOf(label, colors));
        EXPECT_EQ(colors.text, line.color);
        EXPECT_TRUE(colors.transparent);
    }

    HWND status = run.Status();
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(IsWindowVisible(status));
    EXPECT_EQ(TextOf(status), L"セットアップの進行状況");
    RECT outer{};
    GetWindowRect(status, &outer);
    EXPECT_EQ(outer.right - outer.left, 500);
    EXPECT_EQ(outer.bottom - outer.top, 300);
    EXPECT_EQ(GetWindowLongW(status, GWL_STYLE) & WS_SYSMENU, 0);
    ExpectControls(run, status, std::begin(kStatus), std::end(kStatus), {});
    // The copy status (what, a blank line, from, to) fits the status label whole.
    Font statusFont;
    ASSERT_TRUE(run.Probe().FontOf(run.Control(status, L"StatusLabel"), statusFont));
    EXPECT_LE(4 * statusFont.lineHeight, RectInParent(run.Control(status, L"StatusLabel")).bottom);
    HWND memo = run.Control(status, L"DetailMemo");
    EXPECT_FALSE(IsWindowEnabled(memo));
    EXPECT_NE(GetWindowLongW(memo, GWL_STYLE) & ES_READONLY, 0);
    EXPECT_NE(GetWindowLongW(memo, GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_FALSE(IsWindowEnabled(run.Control(status, L"ReBootBtn")));
    EXPECT_FALSE(IsWindowVisible(run.Control(status, L"NotReBootBtn")));

    std::wstring box;
    EXPECT_TRUE(run.CancelWithEscape(&box));
    EXPECT_EQ(box, L"セットアップを中止しました。");
}

// Wine draws the captions of framed windows itself: the caption buttons (the
// question boxes' close button) with Marlett's symbols, without which they
// show letters ("r" for close), and the titles in the captions' face, which
// must draw Japanese letters under either locale (under an English one that
// face is Tahoma Bold, which has none of its own).
TEST(Layout, CaptionsHaveTheirSymbolsAndJapaneseLetters)
{
    HDC dc = GetDC(nullptr);
    LOGFONTW wanted{};
    wanted.lfCharSet = SYMBOL_CHARSET;
    lstrcpynW(wanted.lfFaceName, L"Marlett", LF_FACESIZE);
    bool found = false;
    EnumFontFamiliesExW(
        dc, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
            *reinterpret_cast<bool*>(found) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    EXPECT_TRUE(found) << "Marlett is not among the prefix's fonts (tests/gui/prepare-prefix.sh)";

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    HFONT caption = CreateFontIndirectW(&metrics.lfCaptionFont);
    // U+0378 is no letter at all: every face draws it as its missing-letter box.
    EXPECT_NE(Drawn(caption, L"セ"), Drawn(caption, L"\x0378"))
        << "the captions' face draws no Japanese letters";
    DeleteObject(caption);
}
