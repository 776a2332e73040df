/*
 * Turns window messages into calls on the forms, and the forms' state back into windows. A window
 * procedure takes its FormWindow from the window's user data and passes the message to the one
 * host, which runs handlers through Call: focus in, handler, then everything rendered. An
 * exception caught there waits in pending until Pump, back in ordinary code, throws it again. Run
 * and ShowModal both drive Pump, so modal loops nest inside the main one. A form gets its window
 * in CreateWindow; without one, Show and ShowModal just run its FormShow.
 */
#include "ui/win32/Win32WindowHost.h"

#include "ui/win32/WideText.h"

using tavrin::win32::ColorRef;
using tavrin::win32::ControlWindow;
using tavrin::win32::FormWindow;
using tavrin::win32::Wide;

namespace {

// Windows leaves the numbers from WM_APP on to applications, so this cannot collide with a system
// message.
constexpr UINT kActivateTopForm = WM_APP + 1;
constexpr int kApplicationIcon = 1;
constexpr wchar_t kApplicationClass[] = L"TavrinApplication";

Win32WindowHost* current = nullptr;  // the one host of the process

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The create parameter arrives with this message and is kept in the window for all later ones.
    // Messages sent earlier still, such as WM_GETMINMAXINFO, find no form and take the default
    // path below.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* form = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr || current == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    // The last message a window gets. The pointer is cleared first, so nothing can reach the
    // FormWindow through a dead window.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        form->Forget();
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (form->hwnd == nullptr)
        form->hwnd = window;  // messages sent while the window is being made
    return current->FormMessage(*form, message, wParam, lParam);
}

LRESULT CALLBACK ApplicationProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (current == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return current->ApplicationMessage(window, message, wParam, lParam);
}

// A class name that is already registered is kept with its first procedure, so a form created a
// second time under the same name reuses its class.
void RegisterFormClass(const std::wstring& name, WNDPROC procedure)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    if (GetClassInfoExW(instance, name.c_str(), &windowClass))
        return;
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kApplicationIcon));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name.c_str();
    RegisterClassExW(&windowClass);
}

// The kinds that by default stand on the system's window colour; Colors gives the others the
// form's background.
bool IsField(ControlKind kind)
{
    return kind == ControlKind::Edit || kind == ControlKind::ComboBox || kind == ControlKind::Memo;
}

}  // namespace

Win32WindowHost::Win32WindowHost()
{
    // Must come before CreateWindowExW, which already sends messages to ApplicationProcedure. The
    // member application is still null during those, so ApplicationMessage works with the handle
    // it is given.
    current = this;
    RegisterFormClass(kApplicationClass, ApplicationProcedure);
    // Like the forms library's application window: the task-bar button with
    // the application title, owner of the forms, out of sight.
    application = CreateWindowExW(0, kApplicationClass, L"", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, -32000, -32000, 0, 0,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(application, SW_SHOWNOACTIVATE);
}

Win32WindowHost::~Win32WindowHost()
{
    // The forms go before their owner, since destroying the application window makes Windows
    // destroy the windows it owns. current stays set until both are gone, so the messages of the
    // teardown still find the host.
    windows.clear();
    if (application != nullptr)
        ::DestroyWindow(application);
    current = nullptr;
}

template <typename Handler>
void Win32WindowHost::Call(Handler&& handler)
{
    try {
        // When the handler throws, RenderAll is skipped, and what the handler had changed by then
        // shows at the next rendering.
        TakeFocus();
        handler();
        RenderAll();
    } catch (...) {
        // The first exception wins; a later one does not replace it before the loop has thrown it.
        if (!pending)
            pending = std::current_exception();
    }
}

void Win32WindowHost::RenderAll()
{
    for (auto& window : windows)
        window->Render(fonts);
    ShowProgress();
}

// The first form that waits for work tells the task-bar button its progress.
void Win32WindowHost::ShowProgress()
{
    for (auto& window : windows) {
        const FormWork work = window->form.Work();
        if (work != FormWork::None) {
            taskbar.Show(application, window->form.Progress(), work == FormWork::Running);
            return;
        }
    }
    taskbar.Show(application, FormProgress{}, false);
}

void Win32WindowHost::TakeFocus()
{
    // GetFocus gives null when the focus is in another thread's window. FormOf then finds nothing,
    // and the forms keep the focus they last recorded.
    HWND focus = GetFocus();
    if (FormWindow* window = FormOf(focus))
        window->TakeFocus(focus);
}

// Null for a form that has no entry, before CreateWindow or after DestroyWindow; callers have to
// test for it.
FormWindow* Win32WindowHost::Find(const TForm& form)
{
    for (auto& window : windows) {
        if (&window->form == &form)
            return window.get();
    }
    return nullptr;
}

FormWindow* Win32WindowHost::FormOf(HWND window)
{
    while (window != nullptr) {
        for (auto& form : windows) {
            if (form->hwnd == window)
                return form.get();
        }
        // Climbs from a control through its group box to the form. The climb ends at a window
        // without WS_CHILD, because for a popup GetParent gives the owner, which does not contain
        // it.
        window = (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
    }
    return nullptr;
}

void Win32WindowHost::CreateWindow(TForm& form)
{
    std::wstring className = L"Tavrin" + Wide(form.Name);
    RegisterFormClass(className, FormProcedure);
    // Held by pointer, so the addresses kept in the window's user data, in child and in modals
    // stay valid when the vector grows.
    windows.push_back(std::make_unique<FormWindow>(form));
    FormWindow& window = *windows.back();
    window.Create(className.c_str(), application, &window, fonts);
    // SetTimer does nothing for a form without a window, so timers enabled before this point are
    // started now.
    for (TTimer* timer : form.Timers()) {
        if (timer->Enabled())
            SetTimer(form, *timer, true);
    }
}

void Win32WindowHost::DestroyWindow(TForm& form)
{
    FormWindow* window = Find(form);
    if (window == nullptr)
        return;
    // A parent follows its child pointer on WM_ACTIVATE, so the pointer must be gone before the
    // FormWindow is.
    for (auto& other : windows) {
        if (other->child == window)
            other->child = nullptr;
    }
    window->Destroy();
    for (auto it = windows.begin(); it != windows.end(); ++it) {
        if (it->get() == window) {
            windows.erase(it);
            break;
        }
    }
}

void Win32WindowHost::Show(TForm& form)
{
    FormWindow* window = Find(form);
    if (window == nullptr || window->hwnd == nullptr) {
        form.FormShow();
        return;
    }
    // Rendered before the window appears, so it comes up filled, and again after FormShow for
    // whatever that changed. FormShow is called directly, not through Call, so its exception goes
    // straight to the caller.
    RenderAll();
    if (form.Placement == FormPlacement::Maximized) {
        ShowWindow(window->hwnd, SW_SHOWMAXIMIZED);
    } else {
        window->Centre();
        ShowWindow(window->hwnd, SW_SHOW);
    }
    form.FormShow();
    RenderAll();
    window->FocusActive();
}

// Shows the form with the other windows disabled and pumps messages until ModalResult is set,
// Close clears modalOpen, the main form closes or WM_QUIT comes. Without a result it returns
// mrCancel. ModalResult is not reset here: a value still set after FormShow ends the loop before
// its first message.
int Win32WindowHost::ShowModal(TForm& form)
{
    FormWindow* window = Find(form);
    if (window == nullptr || window->hwnd == nullptr) {
        form.FormShow();
        return form.ModalResult;
    }
    // Above the window that was active, so it is not lost behind the background.
    HWND active = GetActiveWindow();
    // GA_ROOT lifts a window inside another to its top level: for a dialog embedded in a
    // background form, the owner is the background. With no active window, the form's own, or one
    // that is no form, the application window is used.
    HWND owner = active != nullptr ? GetAncestor(active, GA_ROOT) : nullptr;
    if (owner == nullptr || owner == window->hwnd || (owner != application && FormOf(owner) == nullptr))
        owner = application;
    SetWindowLongPtrW(window->hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));

    // Undoes the modal state in its destructor, so this also happens when FormShow or Pump throws.
    // pop_back relies on nested modal forms ending in reverse order.
    struct Modal {
        Win32WindowHost& host;
        FormWindow& window;
        std::vector<HWND> disabled;
        ~Modal()
        {
            // The others first, so that the activation goes back to them.
            for (HWND other : disabled)
                EnableWindow(other, TRUE);
            if (window.hwnd != nullptr)
                ShowWindow(window.hwnd, SW_HIDE);
            window.modalOpen = false;
            host.modals.pop_back();
        }
    } modal{*this, *window, {}};
    modals.push_back(window);
    window->modalOpen = true;
    // Only windows still enabled are disabled and noted. If modal A has disabled the main form and
    // then opens B, B disables A alone and later enables A alone, leaving the main form to A.
    if (IsWindowEnabled(application)) {
        EnableWindow(application, FALSE);
        modal.disabled.push_back(application);
    }
    for (auto& other : windows) {
        if (other.get() != window && other->hwnd != nullptr && IsWindowEnabled(other->hwnd)) {
            EnableWindow(other->hwnd, FALSE);
            modal.disabled.push_back(other->hwnd);
        }
    }

    RenderAll();
    window->Centre();
    ShowWindow(window->hwnd, SW_SHOW);
    form.FormShow();
    RenderAll();
    window->FocusActive();
    while (!mainClosed && window->modalOpen && form.ModalResult == mrNone && Pump()) {
    }
    return form.ModalResult != mrNone ? form.ModalResult : mrCancel;
}

// Hides the window but does not destroy it; the FormWindow lives on until DestroyWindow. A modal
// loop for this form sees modalOpen cleared and returns.
void Win32WindowHost::Close(TForm& form)
{
    if (FormWindow* window = Find(form)) {
        if (window->hwnd != nullptr)
            ShowWindow(window->hwnd, SW_HIDE);
        window->modalOpen = false;
    }
    if (&form == mainForm) {
        mainClosed = true;
        PostMessageW(application, WM_NULL, 0, 0);  // wakes the message loop
    }
}

void Win32WindowHost::SetTimer(TForm& form, TTimer& timer, bool on)
{
    FormWindow* window = Find(form);
    if (window == nullptr || window->hwnd == nullptr)
        return;
    // Windows replaces a timer that has the same window and ID, so switching on a running timer
    // restarts it with the current Interval.
    UINT_PTR id = window->TimerId(timer);
    if (on)
        ::SetTimer(window->hwnd, id, static_cast<UINT>(timer.Interval), nullptr);
    else
        ::KillTimer(window->hwnd, id);
}

void Win32WindowHost::SetParent(TForm& child, TForm& parent)
{
    FormWindow* childWindow = Find(child);
    FormWindow* parentWindow = Find(parent);
    if (childWindow == nullptr || parentWindow == nullptr || childWindow->hwnd == nullptr || parentWindow->hwnd == nullptr)
        return;
    HWND hwnd = childWindow->hwnd;
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    // The style has to change from popup to child before the parent is set, as Windows does not
    // adjust it. SWP_FRAMECHANGED below makes the new style take effect on the frame.
    SetWindowLongPtrW(hwnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD);
    ::SetParent(hwnd, parentWindow->hwnd);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // Remembered so that WM_ACTIVATE can pass activation on; a parent keeps one child, the latest.
    parentWindow->child = childWindow;
}

WindowHandle Win32WindowHost::Handle(TForm& form)
{
    FormWindow* window = Find(form);
    return window != nullptr ? window->hwnd : nullptr;
}

void Win32WindowHost::SetApplicationTitle(const char* text)
{
    title = Wide(text);
    SetWindowTextW(application, title.c_str());
}

void Win32WindowHost::ShowException(const char* message)
{
    HWND owner = nullptr;
    // Before Run, or when the main form has no window, the box has no owner.
    if (FormWindow* window = mainForm != nullptr ? Find(*mainForm) : nullptr)
        owner = window->hwnd;
    MessageBoxW(owner, Wide(message).c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

// An exception thrown again by Pump leaves Run as well, so the caller has to handle it.
void Win32WindowHost::Run(TForm& form)
{
    mainForm = &form;
    mainClosed = false;
    form.Show();
    while (!mainClosed && Pump()) {
    }
}

bool Win32WindowHost::Pump()
{
    MSG message;
    BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
        PostQuitMessage(static_cast<int>(message.wParam));  // for the outer loops
        return false;
    }
    if (got == -1)
        return false;
    // Keyboard comes first, because IsDialogMessageW would turn Enter and Escape into commands of
    // its own. That function then handles Tab and the arrow keys, and what neither takes is
    // dispatched normally.
    if (!Keyboard(message)) {
        FormWindow* form = FormOf(message.hwnd);
        if (form == nullptr || !IsDialogMessageW(form->hwnd, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (pending) {
        std::exception_ptr error = pending;
        // Cleared before the throw, since Call stores an exception only while pending is empty.
        // From a nested modal loop the exception unwinds ShowModal into the Call that opened it,
        // which keeps it again for the next loop out.
        pending = nullptr;
        std::rethrow_exception(error);
    }
    return true;
}

// True means the key is used up and must not be dispatched. Keys for windows outside the forms are
// left alone.
bool Win32WindowHost::Keyboard(const MSG& message)
{
    const bool enterOrEscape =
        message.message == WM_KEYDOWN && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE);
    const bool altF4 = message.message == WM_SYSKEYDOWN && message.wParam == VK_F4;
    if (!enterOrEscape && !altF4)
        return false;
    FormWindow* form = FormOf(message.hwnd);
    if (form == nullptr)
        return false;
    // The innermost form is asked, so Alt+F4 in an embedded dialog closes the dialog, not the form
    // around it.
    if (altF4) {
        AskToClose(form->form);
        return true;
    }
    ControlWindow* control = form->ControlOf(message.hwnd);
    if (control != nullptr && control->control.Kind == ControlKind::ComboBox &&
        SendMessageW(control->hwnd, CB_GETDROPPEDSTATE, 0, 0))
        return false;  // the open list takes the key
    // Bit 30 of lParam tells that the key was already down. The repeat is swallowed here, so the
    // dialog handling does not see it either.
    if (message.lParam & (1 << 30))
        return true;  // a held key presses once
    // Escape goes to the form even when a button has the focus; Enter goes to the form from any
    // other control, a memo included.
    if (message.wParam == VK_ESCAPE)
        Call([form] { form->form.PressEscape(); });
    else if (control != nullptr && control->control.Kind == ControlKind::Button)
        Call([control] { control->control.Click(); });  // the focused button, as in every dialog
    else
        Call([form] { form->form.PressEnter(); });
    return true;
}

void Win32WindowHost::AskToClose(TForm& form)
{
    Call([&form] { form.FormCloseRequest(); });
}

void Win32WindowHost::Command(FormWindow&, ControlWindow& control, int code)
{
    TControl& state = control.control;
    // Notification codes have a meaning only together with the control's kind: BN_CLICKED and
    // STN_CLICKED are both 0.
    switch (state.Kind) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        if (code == BN_CLICKED)
            Call([&state] { state.Click(); });
        break;
    case ControlKind::Label:
        if (code == STN_CLICKED)
            Call([&state] { state.Click(); });
        break;
    case ControlKind::Edit:
    case ControlKind::Memo:
    case ControlKind::ComboBox:
        if ((code == EN_CHANGE && state.Kind != ControlKind::ComboBox) ||
            (code == CBN_EDITCHANGE && state.Kind == ControlKind::ComboBox)) {
            // Setting the text while rendering raises the same notification as typing; without
            // this test the host's own change would come back as user input.
            if (control.Rendering())
                break;
            std::string text = control.Accept();
            Call([&state, &text] { state.Type(text.c_str()); });
        } else if (code == CBN_SELCHANGE && state.Kind == ControlKind::ComboBox) {
            // At this moment the box's edit field still holds the old text, so the choice is read
            // from Items by index, which relies on the list having the same order. No selection
            // gives -1 and is dropped. The item is copied, as the handler may change Items.
            LRESULT index = SendMessageW(control.hwnd, CB_GETCURSEL, 0, 0);
            if (index < 0 || static_cast<size_t>(index) >= state.Items.size())
                break;
            std::string item = state.Items[index];
            control.AcceptText(item);
            Call([&state, &item] { state.Type(item.c_str()); });
        }
        break;
    case ControlKind::GroupBox:
        break;
    }
}

LRESULT Win32WindowHost::Colors(FormWindow& form, HDC dc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ControlWindow* control = form.ControlOf(window);
    if (control == nullptr || control->control.Kind == ControlKind::Button)
        return DefWindowProcW(form.hwnd, message, wParam, lParam);
    const TControl& state = control->control;
    const bool field = IsField(state.Kind);
    if (field && state.Color == ColorDefault && state.TextColor == ColorDefault)
        return DefWindowProcW(form.hwnd, message, wParam, lParam);
    // A label without a colour of its own takes the form's background, one with a colour takes
    // that. A field that sets just its text colour still gets the window colour behind it.
    COLORREF back = field || state.Color != ColorDefault ? ColorRef(state.Color, COLOR_WINDOW) : form.BackColor();
    SetTextColor(dc, ColorRef(state.TextColor, field ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(dc, back);
    if (state.Transparent)
        SetBkMode(dc, TRANSPARENT);
    // The brush fills the control while SetBkColor fills behind the letters, so both need the same
    // colour. Windows does not free this brush; it stays with brushes.
    return reinterpret_cast<LRESULT>(brushes.Get(back));
}

// The innermost modal form comes first, otherwise the main form's top-level window, since the main
// form may be embedded in another.
void Win32WindowHost::ActivateTopForm()
{
    HWND target = nullptr;
    if (!modals.empty())
        target = modals.back()->hwnd;
    else if (FormWindow* window = mainForm != nullptr ? Find(*mainForm) : nullptr)
        target = window->hwnd != nullptr ? GetAncestor(window->hwnd, GA_ROOT) : nullptr;
    if (target != nullptr && IsWindowVisible(target))
        SetActiveWindow(target);
}

LRESULT Win32WindowHost::ApplicationMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // This number is not a constant, so it cannot be a case label. Zero is ruled out because it
    // equals WM_NULL, which Close posts.
    if (message == TaskbarProgress::ButtonCreatedMessage() && message != 0) {
        taskbar.ButtonCreated();
        ShowProgress();
        return 0;
    }
    switch (message) {
    case WM_ACTIVATE:
        // Posted, not called, so that this activation is complete before ActivateTopForm moves it
        // on to a form.
        if (LOWORD(wParam) != WA_INACTIVE)
            PostMessageW(window, kActivateTopForm, 0, 0);
        return 0;
    case kActivateTopForm:
        ActivateTopForm();
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) != SC_CLOSE)
            break;
        [[fallthrough]];
    case WM_CLOSE: {
        // Closing from the task bar is a request to the innermost modal form, or else to the main
        // form.
        TForm* top = !modals.empty() ? &modals.back()->form : mainForm;
        if (top != nullptr)
            AskToClose(*top);
        return 0;
    }
    case WM_QUERYENDSESSION:
        return TRUE;  // each form answers for itself
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32WindowHost::FormMessage(FormWindow& form, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = form.hwnd;
    switch (message) {
    case WM_CLOSE:
        // Returning without DefWindowProcW keeps Windows from destroying the window; the form
        // decides what closing means.
        AskToClose(form.form);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            AskToClose(form.form);
            return 0;
        }
        break;
    case WM_QUERYENDSESSION: {
        bool agreed = true;
        Call([&form, &agreed] { agreed = form.form.FormCloseRequest(); });
        // FALSE asks Windows not to end the session.
        return agreed ? TRUE : FALSE;
    }
    case WM_TIMER: {
        TTimer* timer = form.TimerById(wParam);
        // A tick already queued still arrives after KillTimer, so Enabled is tested again here.
        if (timer != nullptr && timer->Enabled() && timer->OnTimer)
            Call([timer] { timer->OnTimer(); });
        return 0;
    }
    case WM_COMMAND:
        // lParam is zero for menu and accelerator commands, which name no control.
        if (lParam != 0) {
            ControlWindow* control = form.ControlById(LOWORD(wParam));
            if (control != nullptr && control->hwnd == reinterpret_cast<HWND>(lParam))
                Command(form, *control, HIWORD(wParam));
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        return Colors(form, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), message, wParam, lParam);
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, form.BackBrush(brushes));
        return 1;
    }
    case WM_SETCURSOR: {
        ControlWindow* control = form.ControlOf(reinterpret_cast<HWND>(wParam));
        if (control != nullptr && control->control.HandCursor && LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    }
    case WM_SIZE:
        // Layout may throw, and the exception must not cross the window procedure, so it is kept
        // for Pump as in Call, but without another rendering.
        try {
            form.Layout(fonts);
        } catch (...) {
            if (!pending)
                pending = std::current_exception();
        }
        return 0;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        if (form.form.MinWidth > 0)
            limits->ptMinTrackSize.x = form.form.MinWidth;
        if (form.form.MinHeight > 0)
            limits->ptMinTrackSize.y = form.form.MinHeight;
        if (form.form.Placement == FormPlacement::Maximized) {
            // Maximised over the whole primary monitor, task bar included.
            limits->ptMaxPosition = {0, 0};
            limits->ptMaxSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        }
        return 0;
    }
    case WM_ACTIVATE: {
        const bool active = LOWORD(wParam) != WA_INACTIVE;
        // Windows sends WM_ACTIVATE to top-level windows, so an embedded form is told by hand to
        // draw its caption active or inactive.
        FormWindow* child = form.child != nullptr && form.child->hwnd != nullptr ? form.child : nullptr;
        if (child != nullptr)
            SendMessageW(child->hwnd, WM_NCACTIVATE, active ? TRUE : FALSE, 0);
        if (!active)
            break;
        FormWindow& target = child != nullptr && IsWindowVisible(child->hwnd) ? *child : form;
        // If no control takes the focus, the form's window does, so that keys still arrive at a
        // form. Returning 0 skips DefWindowProcW, which would set the focus to this window itself.
        if (!target.FocusActive())
            SetFocus(target.hwnd);
        return 0;
    }
    case WM_SETFOCUS:
        form.FocusActive();
        return 0;
    // IsDialogMessageW asks this to learn the default button; 0 means there is none.
    case DM_GETDEFID: {
        int id = form.DefaultButtonId();
        return id != 0 ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
