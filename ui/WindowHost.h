#pragma once

#include "foundation/FUserInterface.h"

class TForm;
class TTimer;

// What a form asks of the toolkit that shows it. The running front end installs
// one at start (beside the message boxes of foundation/FUserInterface.h); tests
// install a scripted one. All calls come from the user-interface thread.
class WindowHost {
public:
    virtual ~WindowHost() = default;

    // Makes the form's window, hidden, from its state.
    virtual void CreateWindow(TForm& form) = 0;
    virtual void DestroyWindow(TForm& form) = 0;
    // Shows the window, then calls its FormShow.
    virtual void Show(TForm& form) = 0;
    // Shows the window, calls its FormShow, and runs the messages, the other
    // windows disabled, until the form's ModalResult is set or it is closed
    // (mrCancel unless a result was set); hides it and returns the result.
    virtual int ShowModal(TForm& form) = 0;
    // Hides the window; closing the main window ends Run.
    virtual void Close(TForm& form) = 0;
    virtual void SetTimer(TForm& form, TTimer& timer, bool on) = 0;
    // Makes child's window a child window of parent's.
    virtual void SetParent(TForm& child, TForm& parent) = 0;
    // The window's handle, which owns the jobs' message boxes.
    virtual WindowHandle Handle(TForm& form) = 0;
    // The text of the task-bar button.
    virtual void SetApplicationTitle(const char* title) = 0;
    // The standard exception box.
    virtual void ShowException(const char* message) = 0;
    // The message loop: shows the main window and returns when it is closed.
    virtual void Run(TForm& mainForm) = 0;
};

// The installed host, not owned; null uninstalls it. With none installed,
// Host() is one that makes no windows: Show and ShowModal only call FormShow,
// and ShowModal returns the form's ModalResult.
void SetWindowHost(WindowHost* host);
WindowHost& Host();
