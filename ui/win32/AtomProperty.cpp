/*
 * Publishes a text on a window through a global atom. Set drops the previous atom first, so an
 * object holds one at most.
 */
#include "ui/win32/AtomProperty.h"

namespace tavrin::win32 {

namespace {
constexpr size_t kAtomLength = 255;
}

void AtomProperty::Set(HWND target, const std::wstring& text)
{
    Drop();
    if (text.empty() || text.size() > kAtomLength)
        return;
    atom = GlobalAddAtomW(text.c_str());
    if (atom == 0)
        return;
    window = target;
    SetPropW(window, name, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(atom)));
}

void AtomProperty::Drop()
{
    if (atom == 0)
        return;
    // The window may be gone already, but the atom outlives it and must still be deleted.
    if (IsWindow(window))
        RemovePropW(window, name);
    GlobalDeleteAtom(atom);
    atom = 0;
    window = nullptr;
}

}  // namespace tavrin::win32
