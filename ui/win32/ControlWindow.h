#pragma once

#include <string>
#include <vector>

#include "ui/Controls.h"
#include "ui/win32/AtomProperty.h"
#include "ui/win32/WinApi.h"

namespace tavrin::win32 {

class Fonts;
class Tooltips;

// The native window of one control: made from the control's state, then kept
// equal to it by Render, which changes only what differs from what it last
// showed. Input the user makes is taken back into `shown` first (Accept), so
// that Render does not write the user's own typing back.
class ControlWindow {
public:
    ControlWindow(TControl& control, int id) : control(control), id(id) {}
    ControlWindow(const ControlWindow&) = delete;
    ControlWindow& operator=(const ControlWindow&) = delete;

    // groupStart: the control begins a keyboard group (WS_GROUP).
    void Create(HWND parent, bool groupStart);
    // rect: where the control goes in its parent's client area.
    void Render(const RECT& rect, Fonts& fonts, Tooltips& tooltips);
    // The window's text now, CP932; recorded as shown.
    std::string Accept();
    void AcceptText(const std::string& text) { shown.text = text; }
    // Whether a notification of a text change comes from Render itself.
    bool Rendering() const { return rendering; }
    // The position the control's state asks for, its parent resized by
    // dx, dy from its design size; labels of automatic width fit their text.
    RECT Bounds(int dx, int dy, Fonts& fonts);
    const RECT& ShownRect() const { return shown.rect; }

    TControl& control;
    const int id;
    HWND hwnd = nullptr;

private:
    struct Shown {
        bool made = false;
        std::string text;
        std::string hint;
        std::vector<std::string> items;
        RECT rect{};
        HFONT font = nullptr;
        std::uint32_t color = 0;
        std::uint32_t textColor = 0;
        bool enabled = false;
        bool visible = false;
        bool checked = false;
    };
    void FitComboHeight(int height);
    int TextWidth(HFONT font);

    Shown shown;
    bool rendering = false;
    AtomProperty name{L"TavrinName"};
    AtomProperty hint{L"TavrinHint"};
    AtomProperty fontName{L"TavrinFont"};
    std::string measuredText;
    HFONT measuredFont = nullptr;
    int measuredWidth = 0;
};

}  // namespace tavrin::win32
