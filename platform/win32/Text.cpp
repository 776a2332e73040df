/*
 * Converts CP932 text to UTF-8 by way of UTF-16, refusing invalid bytes; a refused text leaves the
 * result empty.
 */
#include "platform/Text.h"

#include <windows.h>

namespace platform {

bool TextToUtf8(const char* cp932, std::size_t length, std::string& utf8)
{
    utf8.clear();
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
    if (length == 0)
        return true;
    const int size = static_cast<int>(length);
    int wideLength = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, cp932, size, nullptr, 0);
    if (wideLength <= 0)
        return false;
    std::wstring wide(wideLength, L'\0');
    if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, cp932, size, wide.data(), wideLength) != wideLength)
        return false;
    int utf8Length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (utf8Length <= 0)
        return false;
    utf8.resize(utf8Length);
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), utf8Length, nullptr, nullptr);
    return true;
}

}  // namespace platform
