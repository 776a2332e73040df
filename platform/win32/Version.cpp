/*
 * Reads version information from files: the fixed product and file version numbers, or one named
 * text. Both readers take the API from Functions, ask for the size of the version block, load it
 * into a vector and query pointers into it. FileVersionRead passes the reason for a failure to the
 * failure helpers; FileVersionText just returns false. Outputs are written only on success.
 */
#include "platform/Version.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/Encoding.h"
#include "platform/win32/Failure.h"
#include "platform/win32/SystemLibrary.h"

namespace platform {

namespace {

// version.dll is not a Known DLL: setup.exe does not import it, so that a
// planted version.dll beside it is never loaded. It is loaded here from the
// system folder by its full name.
struct VersionFunctions {
    decltype(&GetFileVersionInfoSizeW) infoSize = nullptr;
    decltype(&GetFileVersionInfoW) info = nullptr;
    decltype(&VerQueryValueW) query = nullptr;
};

VersionFunctions LoadVersionFunctions()
{
    VersionFunctions functions;
    HMODULE module = win32::LoadSystemLibrary(L"version.dll");
    functions.infoSize = win32::SystemFunction<decltype(functions.infoSize)>(module, "GetFileVersionInfoSizeW");
    functions.info = win32::SystemFunction<decltype(functions.info)>(module, "GetFileVersionInfoW");
    functions.query = win32::SystemFunction<decltype(functions.query)>(module, "VerQueryValueW");
    return functions;
}

const VersionFunctions& Functions()
{
    // Filled once, on first use. A failed load is kept too, so later calls fail without trying
    // again.
    static const VersionFunctions functions = LoadVersionFunctions();  // kept loaded
    return functions;
}

}  // namespace

bool FileVersionRead(const char* path, uint32_t& productHigh, uint32_t& productLow,
                     uint32_t& fileHigh, uint32_t& fileLow)
{
    const VersionFunctions& api = Functions();
    if (api.infoSize == nullptr || api.info == nullptr || api.query == nullptr)
        return win32::FailedWith("FileVersionRead", path, ERROR_MOD_NOT_FOUND);
    std::wstring wide;
    if (path == nullptr || *path == '\0')
        return win32::FailedWith("FileVersionRead", path, ERROR_FILE_NOT_FOUND);
    if (!platform::win32::ToWide(path, wide))
        return win32::FailedWith("FileVersionRead", path, ERROR_INVALID_NAME);
    // The API takes this argument but only sets it to zero.
    DWORD handle = 0;
    DWORD size = api.infoSize(wide.c_str(), &handle);
    // A file without version information ends here too, with a size of 0.
    if (size == 0)
        return win32::Failed("FileVersionRead", path);
    std::vector<unsigned char> block(size);
    if (!api.info(wide.c_str(), 0, size, block.data()))
        return win32::Failed("FileVersionRead", path);
    void* value = nullptr;
    UINT length = 0;
    // The root block may be missing, shorter than the fixed part, or not one at all.
    if (!api.query(block.data(), L"\\", &value, &length) || value == nullptr)
        return win32::FailedWith("FileVersionRead", path, ERROR_RESOURCE_DATA_NOT_FOUND);
    // Points into block, so the numbers have to be copied out before block goes.
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    if (length < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != 0xFEEF04BD)
        return win32::FailedWith("FileVersionRead", path, ERROR_RESOURCE_DATA_NOT_FOUND);
    // Each number packs two parts of 16 bits: 0x00020005 stands for 2.5.
    productHigh = fixed->dwProductVersionMS;
    productLow = fixed->dwProductVersionLS;
    fileHigh = fixed->dwFileVersionMS;
    fileLow = fixed->dwFileVersionLS;
    return true;
}

bool FileVersionText(const char* path, const char* name, std::string& text)
{
    const VersionFunctions& api = Functions();
    if (api.infoSize == nullptr || api.info == nullptr || api.query == nullptr)
        return false;
    std::wstring wide, wideName;
    if (path == nullptr || *path == '\0' || !platform::win32::ToWide(path, wide) || name == nullptr ||
        !platform::win32::ToWide(name, wideName))
        return false;
    DWORD handle = 0;
    DWORD size = api.infoSize(wide.c_str(), &handle);
    if (size == 0)
        return false;
    std::vector<unsigned char> block(size);
    if (!api.info(wide.c_str(), 0, size, block.data()))
        return false;
    void* value = nullptr;
    UINT length = 0;
    // A translation is a pair of words, language and code page, 4 bytes together; only the first
    // pair is used.
    if (!api.query(block.data(), L"\\VarFileInfo\\Translation", &value, &length) || value == nullptr ||
        length < 4)
        return false;
    const auto* translation = static_cast<const WORD*>(value);
    wchar_t table[64];
    // The words 0x0411 and 0x04b0 give \StringFileInfo\041104b0\, to which the name is added. That
    // is 25 characters, so the table has room for it.
    swprintf(table, sizeof table / sizeof table[0], L"\\StringFileInfo\\%04x%04x\\", translation[0],
             translation[1]);
    std::wstring query = table + wideName;
    if (!api.query(block.data(), query.c_str(), &value, &length) || value == nullptr)
        return false;
    // Converted into a local string first, so that text keeps its old content when the conversion
    // fails.
    std::string cp932;
    if (!win32::FromWide(static_cast<const wchar_t*>(value), cp932))
        return false;
    text = cp932;
    return true;
}

}  // namespace platform
