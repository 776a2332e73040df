#include "platform/Version.h"

#include <windows.h>

#include <vector>

#include "platform/win32/Encoding.h"

namespace platform {

bool FileVersionRead(const char* path, uint32_t& productHigh, uint32_t& productLow,
                     uint32_t& fileHigh, uint32_t& fileLow)
{
    std::wstring wide;
    if (path == nullptr || *path == '\0' || !platform::win32::ToWide(path, wide))
        return false;
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &handle);
    if (size == 0)
        return false;
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(wide.c_str(), 0, size, block.data()))
        return false;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", &value, &length) || value == nullptr)
        return false;
    // The root block may be shorter than the fixed part, or not one at all.
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    if (length < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != 0xFEEF04BD)
        return false;
    productHigh = fixed->dwProductVersionMS;
    productLow = fixed->dwProductVersionLS;
    fileHigh = fixed->dwFileVersionMS;
    fileLow = fixed->dwFileVersionLS;
    return true;
}

}  // namespace platform
