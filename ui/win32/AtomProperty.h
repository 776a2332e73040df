#pragma once

#include <string>

#include "ui/win32/WinApi.h"

namespace tavrin::win32 {

// A text kept as a window property whose value is a global atom, so that
// another process (a test robot) can read it: GetPropW, then
// GlobalGetAtomNameW. Holds its atom until replaced or dropped.
class AtomProperty {
public:
    explicit AtomProperty(const wchar_t* name) : name(name) {}
    AtomProperty(const AtomProperty&) = delete;
    AtomProperty& operator=(const AtomProperty&) = delete;
    ~AtomProperty() { Drop(); }

    // An empty text, or one longer than an atom can hold, removes the property.
    void Set(HWND window, const std::wstring& text);
    void Drop();

private:
    const wchar_t* const name;
    HWND window = nullptr;
    ATOM atom = 0;
};

}  // namespace tavrin::win32
