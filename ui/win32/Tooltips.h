#pragma once

#include "ui/win32/WinApi.h"

#include <string>

namespace tavrin::win32 {

// The hints of one form's controls as tooltips. The tooltip control comes
// from comctl32, which is not a Known DLL: it is loaded from the system
// folder when the first form asks for tooltips; without it there are none.
class Tooltips {
public:
    Tooltips() = default;
    Tooltips(const Tooltips&) = delete;
    Tooltips& operator=(const Tooltips&) = delete;

    // The tooltip window belongs to the form's window and goes with it.
    void Attach(HWND form);
    // Sets, replaces or (with an empty text) removes the tooltip of a control.
    void Set(HWND control, const std::wstring& text);

private:
    void SetTool(HWND window, const std::wstring& text);

    HWND tooltip = nullptr;
};

}  // namespace tavrin::win32
