/*
 * Gives two facts about the running process, its executable's path and its command line, converted
 * from UTF-16 for the program.
 */
#include "platform/Module.h"

#include <windows.h>

#include <vector>

#include "platform/win32/Encoding.h"
#include "platform/win32/Failure.h"

namespace platform {

bool ModulePath(std::string& path)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return win32::Failed("ModulePath", nullptr);
        if (length < buffer.size())
            return win32::FromWide(buffer.data(), static_cast<int>(length), path) ||
                   win32::FailedWith("ModulePath", nullptr, ERROR_NO_UNICODE_TRANSLATION);
        // A result that fills the buffer was cut off, so the call is repeated with twice the room:
        // 260, 520, 1040 characters.
        buffer.resize(buffer.size() * 2);
    }
}

bool ProcessCommandLineGet(std::string& line)
{
    return win32::FromWide(GetCommandLineW(), line) ||
           win32::FailedWith("ProcessCommandLineGet", nullptr, ERROR_NO_UNICODE_TRANSLATION);
}

}  // namespace platform
