/*
 * Converts between CP932 and UTF-16 in two passes, one to measure and one to fill; null, empty or
 * failed input gives an empty string.
 */
#include "ui/win32/WideText.h"

#include "ui/win32/WinApi.h"

#include <cwchar>

namespace tavrin::win32 {

namespace {
constexpr UINT kCodePage = 932;
}

std::wstring Wide(const char* cp932)
{
    std::wstring wide;
    if (cp932 == nullptr || *cp932 == '\0')
        return wide;
    // The length -1 counts the terminator: "abc" measures 4 and is cut back to 3 below. A result
    // of 0 is a failure.
    int length = MultiByteToWideChar(kCodePage, 0, cp932, -1, nullptr, 0);
    if (length <= 1)
        return wide;
    wide.resize(length);
    MultiByteToWideChar(kCodePage, 0, cp932, -1, wide.data(), length);
    wide.resize(length - 1);
    return wide;
}

std::string Cp932(const wchar_t* wide, int length)
{
    std::string text;
    if (wide == nullptr || length <= 0)
        return text;
    // Given an explicit length, the count includes no terminator, so nothing is cut off
    // afterwards.
    int size = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, "?", nullptr);
    if (size <= 0)
        return text;
    text.resize(size);
    WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, length, text.data(), size, "?", nullptr);
    return text;
}

std::string Cp932(const wchar_t* wide)
{
    return wide != nullptr ? Cp932(wide, static_cast<int>(std::wcslen(wide))) : std::string();
}

std::string Cp932(const std::wstring& wide)
{
    return Cp932(wide.data(), static_cast<int>(wide.size()));
}

}  // namespace tavrin::win32
