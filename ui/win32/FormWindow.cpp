/*
 * Builds the window of a form with its controls and carries the form's state to them. Create makes
 * the frame, then the child windows level by level, then the first layout; Render later sends a
 * changed caption or colour and runs Layout, which places each control by how far its parent has
 * grown from its design size. Lookups lead from an ID, a window or a TControl back to the
 * ControlWindow. Focus passes both ways through form.ActiveControl, with `shown` holding what was
 * last applied.
 */
#include "ui/win32/FormWindow.h"

#include <algorithm>

#include "ui/win32/Colors.h"
#include "ui/win32/Fonts.h"
#include "ui/win32/WideText.h"

namespace tavrin::win32 {

namespace {

struct FrameStyle {
    DWORD style;
    DWORD exStyle;
};

FrameStyle FrameOf(const TForm& form, bool hasGroups)
{
    FrameStyle frame{WS_POPUP, WS_EX_CONTROLPARENT};
    switch (form.Border) {
    case FormBorder::Dialog:
        frame.style |= WS_CAPTION;
        frame.exStyle |= WS_EX_DLGMODALFRAME;
        break;
    case FormBorder::Sizeable:
        frame.style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case FormBorder::None:
        break;
    }
    // WS_SYSMENU puts its menu and buttons on the title bar, so they appear only together with
    // WS_CAPTION.
    if (form.BorderIcons)
        frame.style |= WS_SYSMENU;
    // A group box does not paint its inside, so a form with one paints beneath it.
    frame.style |= WS_CLIPSIBLINGS | (hasGroups ? 0 : WS_CLIPCHILDREN);
    return frame;
}

// Keyboard groups: each focusable control or group box starts one, except a
// radio button right after another, so the arrow keys move between them.
bool StartsGroup(const TControl& control, const TControl* previous)
{
    if (control.Kind != ControlKind::GroupBox && control.TabOrder < 0)
        return false;
    // For a button, two radio buttons and an edit field in tab order, the button, the first radio
    // button and the edit field start groups; the second radio button stays in the first one's
    // group.
    return !(control.Kind == ControlKind::RadioButton && previous != nullptr &&
             previous->Kind == ControlKind::RadioButton);
}

// Takes the place of a group box's own procedure, which it reads back from GWLP_USERDATA. In
// nested boxes the parent is itself a box with this procedure, so a message climbs from box to box
// until it reaches the form.
LRESULT CALLBACK GroupBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        // The controls inside talk to the form, as if the box were not there.
        return SendMessageW(GetParent(window), message, wParam, lParam);
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        // The form is asked for the brush as if for a static control, so the inside of the box
        // gets the colour the form answers with; without an answer it gets the system's button
        // face.
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(GetParent(window), WM_CTLCOLORSTATIC, wParam, reinterpret_cast<LPARAM>(window)));
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    default:
        return CallWindowProcW(original, window, message, wParam, lParam);
    }
}

}  // namespace

FormWindow::FormWindow(TForm& form) : form(form)
{
    // IDs follow the place in `controls`, which ControlById relies on: the vector must not be
    // reordered or shortened afterwards.
    int id = kFirstControlId;
    for (TControl* control : form.Controls())
        controls.push_back(std::make_unique<ControlWindow>(*control, id++));
}

FormWindow::~FormWindow()
{
    Destroy();
}

void FormWindow::Create(const wchar_t* className, HWND owner, void* userData, Fonts& fonts)
{
    bool hasGroups = std::any_of(controls.begin(), controls.end(),
                                 [](const auto& c) { return c->control.Kind == ControlKind::GroupBox; });
    FrameStyle frame = FrameOf(form, hasGroups);
    RECT outer{0, 0, form.Width, form.Height};
    // The form's size is that of the client area here, so the frame is added around it. Left and
    // top may become negative, hence the subtractions below.
    if (form.SizeIsClient)
        AdjustWindowRectEx(&outer, frame.style, FALSE, frame.exStyle);
    int width = outer.right - outer.left;
    int height = outer.bottom - outer.top;
    if (form.Placement == FormPlacement::Maximized) {
        // Made at its maximised size, over the primary monitor, so that it is
        // never resized on the way (a window manager may undo that).
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
    }
    hwnd = CreateWindowExW(frame.exStyle, className, Wide(form.Caption.Text()).c_str(), frame.style, 0, 0, width,
                           height, owner, nullptr, GetModuleHandleW(nullptr), userData);
    if (hwnd == nullptr)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    // The controls' positions are for the design client area; the anchors
    // keep their distances from it.
    designClient = {client.right, client.bottom};
    // The measured client area may be larger than the design, as in a maximised window. With a
    // design width of 600 and a client width of 1920, Layout then gets a dx of 1320.
    if (form.SizeIsClient)
        designClient = {form.Width, form.Height};
    name.Set(hwnd, Wide(form.Name));
    // Has to come before Layout, which hands the tooltips to each control: Tooltips::Set drops a
    // text given while there is no tooltip window.
    tooltips.Attach(hwnd);
    CreateChildren(nullptr, hwnd);
    Layout(fonts);
    if (form.Placement != FormPlacement::Maximized)
        Centre();
}

// Makes the controls directly inside `parent` (null for the form itself) and calls itself for each
// group box made. Only group boxes are entered, so a control gets a window only if all its parents
// are group boxes.
void FormWindow::CreateChildren(const TControl* parent, HWND parentWindow)
{
    std::vector<ControlWindow*> children;
    // Collected in creation order, which the stable sort keeps among equals: tab orders 2, -1, 0,
    // -1 become -1, -1, 0, 2, with the two -1 controls in their old order.
    for (auto& c : controls) {
        if (c->control.Parent == parent)
            children.push_back(c.get());
    }
    // Window order is tab order; controls that take no focus go first.
    std::stable_sort(children.begin(), children.end(),
                     [](const ControlWindow* a, const ControlWindow* b) { return a->control.TabOrder < b->control.TabOrder; });
    const TControl* previous = nullptr;
    for (ControlWindow* c : children) {
        c->Create(parentWindow, StartsGroup(c->control, previous));
        // Controls that take no focus are passed over here, so they cannot part two radio buttons
        // of one group.
        if (c->control.TabOrder >= 0 || c->control.Kind == ControlKind::GroupBox)
            previous = &c->control;
        if (c->control.Kind == ControlKind::GroupBox && c->hwnd != nullptr) {
            // The old procedure is stored before the new one is set, because GroupBoxProcedure
            // needs it from its first message on. The contents are made last, so their
            // notifications already pass through it.
            SetWindowLongPtrW(c->hwnd, GWLP_USERDATA, GetWindowLongPtrW(c->hwnd, GWLP_WNDPROC));
            SetWindowLongPtrW(c->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GroupBoxProcedure));
            CreateChildren(&c->control, c->hwnd);
        }
    }
}

void FormWindow::Destroy()
{
    name.Drop();
    // The window may have gone already, together with its owner or parent, while the handle is
    // still held. Destroying it takes the child windows along, so Forget then clears their handles
    // too.
    if (hwnd != nullptr && IsWindow(hwnd))
        DestroyWindow(hwnd);
    Forget();
}

void FormWindow::Forget()
{
    hwnd = nullptr;
    for (auto& c : controls)
        c->hwnd = nullptr;
}

// Also serves as the control part of Render. A group box must precede its contents in creation
// order, so that its ShownRect already has the new size when theirs is worked out.
void FormWindow::Layout(Fonts& fonts)
{
    if (hwnd == nullptr)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    if (client.right == 0 && client.bottom == 0 && IsIconic(hwnd))
        return;  // minimised: keep the controls where they are
    for (auto& c : controls) {
        const TControl* parent = c->control.Parent;
        int dx = client.right - designClient.cx;
        int dy = client.bottom - designClient.cy;
        // ControlFor finds nothing for a null parent, so controls directly on the form keep the
        // form's growth. In a box designed 300 wide and now shown 500 wide, the contents get a dx
        // of 200.
        if (ControlWindow* box = ControlFor(parent)) {
            const RECT& shownBox = box->ShownRect();
            dx = (shownBox.right - shownBox.left) - parent->Position.width;
            dy = (shownBox.bottom - shownBox.top) - parent->Position.height;
        }
        c->Render(c->Bounds(dx, dy, fonts), fonts, tooltips);
    }
}

void FormWindow::Render(Fonts& fonts)
{
    if (hwnd == nullptr)
        return;
    if (!shown.made || shown.caption != form.Caption.Text()) {
        SetWindowTextW(hwnd, Wide(form.Caption.Text()).c_str());
        shown.caption = form.Caption.Text();
    }
    // The first Render needs no repaint for the colour; it only records it.
    if (shown.made && shown.color != form.Color)
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    shown.color = form.Color;
    Layout(fonts);
    shown.made = true;
    // Comes after Layout, because FocusActive tests whether the control's window is visible and
    // enabled. While the form is hidden shown.active stays as it was, so the focus is still set by
    // a Render after it appears.
    if (form.ActiveControl != shown.active && IsWindowVisible(hwnd))
        FocusActive();
}

void FormWindow::Centre()
{
    RECT window;
    GetWindowRect(hwnd, &window);
    int width = window.right - window.left;
    int height = window.bottom - window.top;
    int areaWidth = GetSystemMetrics(SM_CXSCREEN);
    int areaHeight = GetSystemMetrics(SM_CYSCREEN);
    // For a popup GetParent returns the owner, so WS_CHILD decides whether to centre in the
    // parent. A 640 by 480 window on a 1920 by 1080 screen goes to 640, 300.
    if (HWND parent = GetParent(hwnd); parent != nullptr && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) {
        RECT client;
        GetClientRect(parent, &client);
        areaWidth = client.right;
        areaHeight = client.bottom;
    }
    SetWindowPos(hwnd, nullptr, (areaWidth - width) / 2, (areaHeight - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool FormWindow::FocusActive()
{
    // Recorded even if the focus cannot be set, so Render does not try again until ActiveControl
    // changes.
    shown.active = form.ActiveControl;
    ControlWindow* c = ControlFor(form.ActiveControl);
    if (c == nullptr || c->hwnd == nullptr || !c->control.Usable())
        return false;
    if (!IsWindowVisible(c->hwnd) || !IsWindowEnabled(c->hwnd))
        return false;
    SetFocus(c->hwnd);
    return true;
}

void FormWindow::TakeFocus(HWND focus)
{
    ControlWindow* c = ControlOf(focus);
    if (c == nullptr || c->control.TabOrder < 0)
        return;
    // Both sides are set, so the next Render sees no difference and leaves the focus where the
    // user put it.
    form.ActiveControl = &c->control;
    shown.active = &c->control;
}

ControlWindow* FormWindow::ControlById(int id)
{
    // ID 1003 gives index 3; IDs below 1000, such as IDOK and IDCANCEL, give a negative index and
    // no control.
    int index = id - kFirstControlId;
    if (index < 0 || index >= static_cast<int>(controls.size()))
        return nullptr;
    return controls[index].get();
}

ControlWindow* FormWindow::ControlOf(HWND window)
{
    if (window == nullptr)
        return nullptr;
    // Exact matches are tried on all controls before any combo box is searched for a child.
    for (auto& c : controls) {
        if (c->hwnd == window)
            return c.get();
    }
    // The edit field of a combo box stands for the box.
    for (auto& c : controls) {
        if (c->hwnd != nullptr && c->control.Kind == ControlKind::ComboBox && IsChild(c->hwnd, window))
            return c.get();
    }
    return nullptr;
}

ControlWindow* FormWindow::ControlFor(const TControl* control)
{
    for (auto& c : controls) {
        if (&c->control == control)
            return c.get();
    }
    return nullptr;
}

// The first default button in creation order; 0 when the form has none.
int FormWindow::DefaultButtonId() const
{
    for (const auto& c : controls) {
        if (c->control.Kind == ControlKind::Button && c->control.IsDefault)
            return c->id;
    }
    return 0;
}

UINT_PTR FormWindow::TimerId(TTimer& timer)
{
    // Timers are added at first sight and not removed, so an ID stays valid: the first timer gets
    // 1, the second 2, and the first asked for again still gets 1.
    auto known = std::find(timers.begin(), timers.end(), &timer);
    if (known == timers.end())
        known = timers.insert(timers.end(), &timer);
    return static_cast<UINT_PTR>(known - timers.begin()) + 1;
}

TTimer* FormWindow::TimerById(UINT_PTR id) const
{
    return id >= 1 && id <= timers.size() ? timers[id - 1] : nullptr;
}

COLORREF FormWindow::BackColor() const
{
    return ColorRef(form.Color, COLOR_BTNFACE);
}

HBRUSH FormWindow::BackBrush(Brushes& brushes) const
{
    return brushes.Get(BackColor());
}

}  // namespace tavrin::win32
