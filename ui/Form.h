#pragma once

#include <cstdint>
#include <vector>

#include "foundation/FJobProgress.h"
#include "foundation/FString.h"
#include "foundation/FUserInterface.h"
#include "ui/Controls.h"

// Modal results, by their values in the forms library.
enum : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
};

enum class FormBorder { Dialog, None, Sizeable };
enum class FormPlacement { DesktopCenter, Maximized };
enum class FormWork { None, Running, Ended };

// How far the work a form waits for has got, for a host that shows it beside
// the form (a bar, the task-bar button): the job's own figures.
using FormProgress = FJobProgress;

// A window as plain state and event handlers: its own settings, its controls
// (in creation order) and timers. The window itself is made, shown and closed
// by the installed window host (ui/WindowHost.h).
class TForm {
public:
    explicit TForm(const char* name);
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    const char* const Name;
    FString Caption;
    // The client area, or the outer size when SizeIsClient is false.
    int Width = 0;
    int Height = 0;
    bool SizeIsClient = true;
    int MinWidth = 0;  // outer size limits; 0: none
    int MinHeight = 0;
    FormBorder Border = FormBorder::Dialog;
    bool BorderIcons = false;  // system menu and close box
    FormPlacement Placement = FormPlacement::DesktopCenter;
    bool VisibleAtCreation = false;
    std::uint32_t Color = ColorButtonFace;
    FontState Font;
    TControl* ActiveControl = nullptr;  // the control with the focus
    // Set while the form is shown modally: any value but mrNone ends the modal loop.
    int ModalResult = mrNone;

    const std::vector<TControl*>& Controls() const { return controls; }
    const std::vector<TTimer*>& Timers() const { return timers; }

    // The host makes the window, then FormCreate runs; a form visible from
    // its creation shows itself.
    void Create();
    // FormDestroy runs, then the host destroys the window. Once only.
    void Destroy();
    void Show();
    int ShowModal();
    void Close();
    WindowHandle Handle();

    // The keyboard: Enter clicks the default button, Escape the cancel button,
    // when the user can reach it. True when a button was clicked.
    bool PressEnter();
    bool PressEscape();

    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormDestroy() {}
    // The window was asked to close other than by its buttons (Alt+F4, the
    // close message, the end of the session). The form does what that means
    // itself; false when it refuses to close now.
    virtual bool FormCloseRequest() { return false; }
    // The work the form waits for elsewhere (a job on its worker thread): a
    // host may give the form's timer its next tick as soon as it has ended
    // instead of at the end of the interval.
    virtual FormWork Work() { return FormWork::None; }
    // The progress of that work, as its latest timer tick saw it.
    virtual FormProgress Progress() { return {}; }

    // Called by the controls' and timers' constructors.
    void AddControl(TControl& control) { controls.push_back(&control); }
    void AddTimer(TTimer& timer) { timers.push_back(&timer); }

private:
    bool PressButton(bool cancel);

    std::vector<TControl*> controls;
    std::vector<TTimer*> timers;
    bool created = false;
};
