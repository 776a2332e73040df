#pragma once

#include <exception>
#include <memory>
#include <vector>

#include "ui/win32/Colors.h"
#include "ui/win32/Fonts.h"
#include "ui/win32/FormWindow.h"
#include "ui/win32/TaskbarProgress.h"
#include "ui/win32/WinApi.h"

// The forms as real windows (setup.exe). After every handler or timer tick it
// calls, the host shows the forms' state again, changing only what differs;
// the user's input goes back through the state (TControl::Click, Type).
//
// How a program (a test robot) finds the windows:
// - The application window, class "TavrinApplication", holds the application
//   title (the task-bar text) and owns the top-level forms. It lies off screen.
// - Each form's window has the class "Tavrin" + the form's name
//   ("TavrinMainForm", "TavrinBackForm", "TavrinStatusForm"). The options
//   dialog is a child window of the background once that is made.
// - Each control is a standard window ("Static", "Button", "Edit",
//   "ComboBox"); controls inside a group box are children of the group box's
//   window. A control's ID is 1000 + its place in the form's creation order
//   (the order of the form's Controls()).
// - Forms and controls carry their name in the window property "TavrinName",
//   controls with a hint carry it in "TavrinHint", and every control its font
//   in "TavrinFont" as "face;height;weight;italic;underline;charset" (the face
//   in use, the height as in LOGFONT: minus the pixel height). Each property's
//   value is a global atom; GlobalGetAtomNameW gives the text.
// - Hints are tooltips ("tooltips_class32", one per form, owned by the form).
// - While the progress window's job runs, the application's task-bar button
//   shows how far it has got (TaskbarProgress.h); the windows stay as they are.
class Win32WindowHost : public WindowHost {
public:
    Win32WindowHost();
    ~Win32WindowHost() override;
    Win32WindowHost(const Win32WindowHost&) = delete;
    Win32WindowHost& operator=(const Win32WindowHost&) = delete;

    void CreateWindow(TForm& form) override;
    void DestroyWindow(TForm& form) override;
    void Show(TForm& form) override;
    int ShowModal(TForm& form) override;
    void Close(TForm& form) override;
    void SetTimer(TForm& form, TTimer& timer, bool on) override;
    void SetParent(TForm& child, TForm& parent) override;
    WindowHandle Handle(TForm& form) override;
    void SetApplicationTitle(const char* title) override;
    void ShowException(const char* message) override;
    void Run(TForm& mainForm) override;

    // The window procedures' work.
    LRESULT FormMessage(tavrin::win32::FormWindow& window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ApplicationMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    // Runs a handler of the forms from a window procedure: the focus is taken
    // into the forms' state first, the forms shown again after. An exception
    // cannot pass through the system's code between here and the message
    // loop: it is kept and thrown again by the loop.
    template <typename Handler>
    void Call(Handler&& handler);
    void RenderAll();
    void ShowProgress();
    void TakeFocus();
    // One message of a message loop; false when it was WM_QUIT.
    bool Pump();
    bool Keyboard(const MSG& message);
    void Command(tavrin::win32::FormWindow& window, tavrin::win32::ControlWindow& control, int code);
    LRESULT Colors(tavrin::win32::FormWindow& window, HDC dc, HWND control, UINT message, WPARAM wParam, LPARAM lParam);
    void ActivateTopForm();
    void AskToClose(TForm& form);
    tavrin::win32::FormWindow* Find(const TForm& form);
    // The innermost form window that holds the given window.
    tavrin::win32::FormWindow* FormOf(HWND window);

    HWND application = nullptr;
    std::wstring title;
    tavrin::win32::Fonts fonts;
    tavrin::win32::Brushes brushes;
    std::vector<std::unique_ptr<tavrin::win32::FormWindow>> windows;
    std::vector<tavrin::win32::FormWindow*> modals;
    TForm* mainForm = nullptr;
    bool mainClosed = false;
    std::exception_ptr pending;
    TaskbarProgress taskbar;
};
