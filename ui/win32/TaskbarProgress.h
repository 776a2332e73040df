#pragma once

#include "ui/Form.h"
#include "ui/win32/WinApi.h"

struct ITaskbarList3;

// The progress of the work a form waits for, on the application's task-bar
// button (ITaskbarList3): the share done while the work runs, nothing before
// it has counted its whole or after its end. Used on the user-interface thread
// only, which it joins to COM at its first use. Where the shell has no such
// list (an older Windows, a stub), nothing is shown and nothing fails.
class TaskbarProgress {
public:
    TaskbarProgress() = default;
    ~TaskbarProgress();
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;

    // The button's window; running: the work has not ended yet.
    void Show(HWND button, const FormProgress& progress, bool running);
    // The shell made the button (again, after a restart of Explorer): what it
    // showed is gone and is set afresh at the next Show.
    void ButtonCreated();
    // The message the shell sends the button's window when it has made the button.
    static UINT ButtonCreatedMessage();

private:
    bool Connect();

    ITaskbarList3* list = nullptr;
    bool tried = false;     // the list was asked for, once
    bool joinedCom = false; // this object's CoInitializeEx is to be undone
    bool shown = false;     // the button shows a value now
    ULONGLONG lastValue = 0;
};
