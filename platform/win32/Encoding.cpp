/*
 * Converts text between CP932 and UTF-16 by asking Windows for the size first and converting
 * second. Null or empty input gives an empty result and succeeds.
 */
#include "platform/win32/Encoding.h"

#include <windows.h>

#include <cwchar>

namespace platform::win32 {

constexpr UINT kCodePage = 932;

bool ToWide(const char* cp932, std::wstring& wide)
{
    wide.clear();
    if (cp932 == nullptr || *cp932 == '\0')
        return true;
    // The length -1 makes the count include the terminator: "AB" gives 3, and wide is cut to 2 at
    // the end.
    int length = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, cp932, -1, nullptr, 0);
    if (length <= 0)
        return false;
    wide.resize(length);
    if (MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, cp932, -1, wide.data(), length) != length)
        return false;
    wide.resize(length - 1);  // drop the terminator
    return true;
}

bool FromWide(const wchar_t* wide, int length, std::string& cp932)
{
    cp932.clear();
    if (wide == nullptr || length == 0)
        return true;
    // Without best fit: the yen sign would otherwise become a backslash.
    BOOL lossy = FALSE;
    // The measuring call also finds characters without a CP932 form, so a lossy name is refused
    // before anything is written to cp932.
    int size = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, nullptr, &lossy);
    if (size <= 0 || lossy)
        return false;
    cp932.resize(size);
    WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, length, cp932.data(), size, nullptr, nullptr);
    return true;
}

bool FromWide(const wchar_t* wide, std::string& cp932)
{
    return FromWide(wide, wide == nullptr ? 0 : static_cast<int>(std::wcslen(wide)), cp932);
}

}  // namespace platform::win32
