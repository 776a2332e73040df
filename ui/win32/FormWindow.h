#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/Form.h"
#include "ui/win32/AtomProperty.h"
#include "ui/win32/ControlWindow.h"
#include "ui/win32/Tooltips.h"
#include "ui/win32/WinApi.h"

namespace tavrin::win32 {

class Brushes;
class Fonts;

// The native window of one form and of its controls. It makes them from the
// form's state and keeps them equal to it (Render); the host feeds it the
// window's messages and calls the form's handlers.
class FormWindow {
public:
    // Control IDs: kFirstControlId + the control's place in creation order.
    static constexpr int kFirstControlId = 1000;

    explicit FormWindow(TForm& form);
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;
    ~FormWindow();

    // Makes the window (hidden) of the registered class, owned by owner, and
    // its controls; userData reaches the window procedure at creation.
    void Create(const wchar_t* className, HWND owner, void* userData, Fonts& fonts);
    void Destroy();
    // The window is gone (destroyed with its parent, for instance).
    void Forget();
    void Render(Fonts& fonts);
    // Positions every control by its anchors in the current client area.
    void Layout(Fonts& fonts);
    // Centres the window on its parent's client area, or on the primary monitor.
    void Centre();
    // Gives the focus to the form's active control, when the user can reach it.
    bool FocusActive();
    // Takes the focused control as the form's active control.
    void TakeFocus(HWND focus);

    ControlWindow* ControlById(int id);
    ControlWindow* ControlOf(HWND window);
    ControlWindow* ControlFor(const TControl* control);
    int DefaultButtonId() const;
    // The timers the form has started, by their system timer IDs (from 1).
    UINT_PTR TimerId(TTimer& timer);
    TTimer* TimerById(UINT_PTR id) const;
    COLORREF BackColor() const;
    HBRUSH BackBrush(Brushes& brushes) const;

    TForm& form;
    HWND hwnd = nullptr;
    FormWindow* child = nullptr;  // a form made a child window of this one
    bool modalOpen = false;

private:
    void CreateChildren(const TControl* parent, HWND parentWindow);

    std::vector<std::unique_ptr<ControlWindow>> controls;  // in creation order
    std::vector<TTimer*> timers;
    Tooltips tooltips;
    AtomProperty name{L"TavrinName"};
    SIZE designClient{};
    struct Shown {
        bool made = false;
        std::string caption;
        std::uint32_t color = 0;
        const TControl* active = nullptr;
    } shown;
};

}  // namespace tavrin::win32
