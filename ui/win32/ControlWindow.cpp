/*
 * Keeps one native Windows control in step with its TControl. Create makes the window hidden,
 * empty and without size; the first Render gives it font, place, text and state and then shows it,
 * and later ones send only what differs from the values remembered in shown. Bounds works out the
 * rectangle for a resized parent, and Accept goes the other way, reading what the user typed.
 * Create has to come first, as Render does nothing without a window.
 */
#include "ui/win32/ControlWindow.h"

#include "ui/win32/Fonts.h"
#include "ui/win32/Tooltips.h"
#include "ui/win32/WideText.h"

namespace tavrin::win32 {

namespace {

constexpr int kComboListHeight = 160;  // the drop-down list below the field

struct NativeKind {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

// Picks the window class and styles, which are fixed at creation: Render does not apply later
// changes to such fields as Align, IsDefault or ReadOnly.
NativeKind KindOf(const TControl& control)
{
    switch (control.Kind) {
    case ControlKind::Label: {
        DWORD style = SS_NOPREFIX | (control.Align == TextAlign::Right ? SS_RIGHT : SS_LEFT);
        if (control.VerticalCenter)
            style |= SS_CENTERIMAGE;
        // Without SS_NOTIFY a static control reports no clicks to its parent.
        if (control.OnClick || control.HandCursor)
            style |= SS_NOTIFY;
        return {L"Static", style, 0};
    }
    case ControlKind::Button:
        return {L"Button", static_cast<DWORD>(control.IsDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0};
    case ControlKind::CheckBox:
        // Not the automatic style, here and for radio buttons: a click alone does not change the
        // mark, which follows Checked through Render.
        return {L"Button", BS_CHECKBOX, 0};
    case ControlKind::RadioButton:
        return {L"Button", BS_RADIOBUTTON, 0};
    case ControlKind::GroupBox:
        // Lets keyboard navigation go into the child windows of the box.
        return {L"Button", BS_GROUPBOX, WS_EX_CONTROLPARENT};
    case ControlKind::ComboBox:
        return {L"ComboBox", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 0};
    case ControlKind::Edit:
        return {L"Edit", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::Memo: {
        DWORD style = ES_MULTILINE | ES_AUTOVSCROLL;
        if (control.ReadOnly)
            style |= ES_READONLY;
        if (control.VerticalScrollBar)
            style |= WS_VSCROLL;
        return {L"Edit", style, WS_EX_CLIENTEDGE};
    }
    }
    return {L"Static", 0, 0};
}

bool Focusable(const TControl& control)
{
    // A negative TabOrder keeps a control out of the Tab sequence.
    return control.TabOrder >= 0 && control.Kind != ControlKind::GroupBox;
}

// "face;height;weight;italic;underline;charset" of the font the control uses.
std::wstring FontDescription(HFONT font)
{
    LOGFONTW logical{};
    if (GetObjectW(font, sizeof(logical), &logical) == 0)
        return std::wstring();
    return std::wstring(logical.lfFaceName) + L';' + std::to_wstring(logical.lfHeight) + L';' +
           std::to_wstring(logical.lfWeight) + L';' + (logical.lfItalic ? L"1;" : L"0;") +
           (logical.lfUnderline ? L"1;" : L"0;") + std::to_wstring(logical.lfCharSet);
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void ControlWindow::Create(HWND parent, bool groupStart)
{
    NativeKind kind = KindOf(control);
    // WS_VISIBLE is left out so that the control does not appear before Render has placed and
    // filled it.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | kind.style;
    // A radio button is a tab stop only while it is the checked one.
    if (Focusable(control) && (control.Kind != ControlKind::RadioButton || control.Checked))
        style |= WS_TABSTOP;
    if (groupStart)
        style |= WS_GROUP;
    // For a child window the menu argument carries the control's id.
    hwnd = CreateWindowExW(kind.exStyle, kind.className, L"", style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    name.Set(hwnd, Wide(control.Name));
}

int ControlWindow::TextWidth(HFONT font)
{
    // Measuring needs a device context, so the last width is reused while font and text are
    // unchanged.
    if (font == measuredFont && measuredText == control.Text.Text())
        return measuredWidth;
    std::wstring text = Wide(control.Text.Text());
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The old font must go back before the context is released.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    measuredText = control.Text.Text();
    measuredFont = font;
    measuredWidth = size.cx;
    return measuredWidth;
}

// Takes dx and dy as the parent's growth over the design size. Anchored on both sides, a control
// stretches; on the right or bottom only, it moves; otherwise it stays. With left 10, width 100
// and dx 30, both sides give 10 to 140 and right only gives 40 to 140.
RECT ControlWindow::Bounds(int dx, int dy, Fonts& fonts)
{
    const ::Bounds& design = control.Position;
    int left = design.left;
    int top = design.top;
    int width = design.width;
    int height = design.height;
    const unsigned anchors = control.Anchors;
    if ((anchors & AnchorLeft) && (anchors & AnchorRight))
        width += dx;
    else if (anchors & AnchorRight)
        left += dx;
    if ((anchors & AnchorTop) && (anchors & AnchorBottom))
        height += dy;
    else if (anchors & AnchorBottom)
        top += dy;
    if (control.AutoSize && control.Kind == ControlKind::Label) {
        int fitted = TextWidth(fonts.Get(control.Font));
        // With left 10, width 100 and a text 60 wide, left becomes 50 and the right edge stays at
        // 110.
        if (control.Align == TextAlign::Right)
            left += width - fitted;  // grows to the left, the right edge stays
        width = fitted;
    }
    return RECT{left, top, left + width, top + height};
}

void ControlWindow::FitComboHeight(int height)
{
    // The field's height follows the font; make the closed box as high as
    // asked. Measured again after each change, as not every system counts
    // the field's own border the same way in its reply and in its setting.
    LRESULT field = SendMessageW(hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    // The item index -1 means the field, not the list. If 21 is wanted and the closed box measures
    // 24 with a field of 18, the error is -3 and the field is set to 15. Three tries bound the
    // loop where the sizes never agree.
    for (int attempt = 0; attempt < 3 && field != CB_ERR; ++attempt) {
        RECT closed{};
        GetWindowRect(hwnd, &closed);
        int error = height - (closed.bottom - closed.top);
        if (error == 0 || field + error <= 0)
            break;
        field += error;
        SendMessageW(hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
}

void ControlWindow::Render(const RECT& rect, Fonts& fonts, Tooltips& tooltips)
{
    if (hwnd == nullptr)
        return;
    // Some messages below make the control notify its parent before they return; the flag is up
    // for that time.
    rendering = true;
    const bool all = !shown.made;
    const bool combo = control.Kind == ControlKind::ComboBox;

    HFONT font = fonts.Get(control.Font);
    const bool fontChanged = all || font != shown.font;
    if (fontChanged) {
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        shown.font = font;
        fontName.Set(hwnd, FontDescription(font));
    }
    // A new font changes a combo box's field height, so the size is set again even for the same
    // rectangle.
    if (fontChanged || !SameRect(rect, shown.rect)) {
        int height = rect.bottom - rect.top;
        // The height given to a drop-down combo box includes its list, hence the addition;
        // FitComboHeight then sets the closed part.
        SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.right - rect.left,
                     combo ? height + kComboListHeight : height, SWP_NOZORDER | SWP_NOACTIVATE);
        if (combo)
            FitComboHeight(height);
        shown.rect = rect;
    }
    bool textNeeded = all || shown.text != control.Text.Text();
    if (combo && (all || control.Items != shown.items)) {
        SendMessageW(hwnd, CB_RESETCONTENT, 0, 0);  // which empties the field too
        for (const std::string& item : control.Items)
            SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item.c_str()).c_str()));
        shown.items = control.Items;
        // The text must be written after the items, even if it has not changed.
        textNeeded = true;
    }
    if (textNeeded) {
        SetWindowTextW(hwnd, Wide(control.Text.Text()).c_str());
        shown.text = control.Text.Text();
    }
    if ((control.Kind == ControlKind::CheckBox || control.Kind == ControlKind::RadioButton) &&
        (all || control.Checked != shown.checked)) {
        SendMessageW(hwnd, BM_SETCHECK, control.Checked ? BST_CHECKED : BST_UNCHECKED, 0);
        // Moves the tab stop along with the check, as in Create; a button with a negative TabOrder
        // gets none.
        if (control.Kind == ControlKind::RadioButton && Focusable(control)) {
            LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
            style = control.Checked ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
            SetWindowLongPtrW(hwnd, GWL_STYLE, style);
        }
        shown.checked = control.Checked;
    }
    if (all || control.Enabled != shown.enabled) {
        EnableWindow(hwnd, control.Enabled ? TRUE : FALSE);
        shown.enabled = control.Enabled;
    }
    if (all || control.Visible != shown.visible) {
        // SW_SHOWNA shows the control without activating it.
        ShowWindow(hwnd, control.Visible ? SW_SHOWNA : SW_HIDE);
        shown.visible = control.Visible;
    }
    if (all || shown.hint != control.Hint.Text()) {
        std::wstring text = Wide(control.Hint.Text());
        tooltips.Set(hwnd, text);
        hint.Set(hwnd, text);
        shown.hint = control.Hint.Text();
    }
    // Standard controls ask their parent for colours while painting, so a new colour needs a
    // repaint. The first showing paints anyway.
    if (!all && (control.Color != shown.color || control.TextColor != shown.textColor))
        InvalidateRect(hwnd, nullptr, TRUE);
    shown.color = control.Color;
    shown.textColor = control.TextColor;
    shown.made = true;
    rendering = false;
}

// Reads the field as CP932 and records it as shown, so the next Render leaves the field alone if
// control.Text has taken the same text. If control.Text differs, Render writes it over what was
// typed.
std::string ControlWindow::Accept()
{
    int length = GetWindowTextLengthW(hwnd);
    // One more for the terminating null, which the count returned by GetWindowTextW leaves out.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    length = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(length > 0 ? length : 0);
    shown.text = Cp932(text);
    return shown.text;
}

}  // namespace tavrin::win32
