#pragma once

#include <cstdint>
#include <map>

#include "ui/win32/WinApi.h"

namespace tavrin::win32 {

// A form colour (ui/Controls.h) as a COLORREF: the button face and the
// toolkit's default (given as fallback) are the system's current colours.
COLORREF ColorRef(std::uint32_t color, int systemDefault);

// Solid brushes by colour, made once and kept until the end.
class Brushes {
public:
    Brushes() = default;
    Brushes(const Brushes&) = delete;
    Brushes& operator=(const Brushes&) = delete;
    ~Brushes();

    HBRUSH Get(COLORREF color);

private:
    std::map<COLORREF, HBRUSH> brushes;
};

}  // namespace tavrin::win32
