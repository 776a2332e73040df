/*
 * Translates form colours for GDI and caches brushes by colour. Brushes owns what Get returns:
 * callers must not delete a brush or use it after the cache is destroyed.
 */
#include "ui/win32/Colors.h"

#include "ui/Controls.h"

namespace tavrin::win32 {

COLORREF ColorRef(std::uint32_t color, int systemDefault)
{
    if (color == ColorDefault)
        return GetSysColor(systemDefault);
    if (color == ColorButtonFace)
        return GetSysColor(COLOR_BTNFACE);
    // Keeps the three colour bytes and clears the top one.
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

Brushes::~Brushes()
{
    for (auto& entry : brushes)
        DeleteObject(entry.second);
}

HBRUSH Brushes::Get(COLORREF color)
{
    auto made = brushes.find(color);
    if (made != brushes.end())
        return made->second;
    HBRUSH brush = CreateSolidBrush(color);
    brushes[color] = brush;
    return brush;
}

}  // namespace tavrin::win32
