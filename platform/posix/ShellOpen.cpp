/*
 * Opens documents by starting those that resolve to a program and appending the others, along with
 * addresses, to a log in the prefix folder. Texts arrive in CP932 and are logged as UTF-8, one per
 * line. File moves for the next restart are handed on to PendingRenameAdd, on the NT family only.
 */
#include "platform/posix/ShellOpen.h"

#include <sys/stat.h>

#include <cctype>
#include <fstream>

#include "platform/Shell.h"
#include "platform/posix/Encoding.h"
#include "platform/posix/HostPath.h"
#include "platform/posix/Machine.h"
#include "platform/posix/Process.h"
#include "platform/posix/Restart.h"
#include "platform/posix/Settings.h"

namespace platform::posix {
namespace {

bool Record(const std::string& text)
{
    std::string utf8;
    if (!Cp932ToUtf8(text, utf8))
        return false;
    DriveCDir();  // makes the prefix when it is new
    std::ofstream log(OpenedDocumentsPath(), std::ios::app);
    // The stream's state covers both the open and the insertion, so a log that could not be opened
    // gives false here too.
    return static_cast<bool>(log << utf8 << "\n");
}

}  // namespace

std::string OpenedDocumentsPath()
{
    return PrefixDir() + "/opened-documents.log";
}

bool IsAddress(const std::string& text)
{
    // The colon must stand at index 2 or later, so the drive in C:\a.txt (index 1) is not taken
    // for a scheme, while http: (index 4) is. The scheme starts with a letter and goes on with
    // letters, digits, '+', '-' or '.'.
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

}  // namespace platform::posix

namespace platform {

bool DocumentOpen(const char* file, int showCommand)
{
    if (file == nullptr || *file == '\0')
        return false;
    if (posix::IsAddress(file))
        return posix::Record(file);
    std::string host;
    struct stat st;
    if (!posix::ToHostPath(file, host) || stat(host.c_str(), &st) != 0)
        return false;  // ShellExecute: file not found
    posix::ProgramLaunch launch;
    std::string quoted = std::string("\"") + file + "\"";
    // A directory never reaches ProgramResolve; it is recorded like a document.
    if (S_ISREG(st.st_mode) && posix::ProgramResolve(quoted.c_str(), launch)) {
        std::uint32_t ignored = 0;
        return ProcessRun(quoted.c_str(), false, showCommand, ignored);
    }
    return posix::Record(file);
}

bool FileMoveAtRestart(const char* existing, const char* newName)
{
    // Windows 9x has no MoveFileEx; its programs write WININIT.INI themselves.
    if (!posix::SettingsRead().ntFamily)
        return false;
    return posix::PendingRenameAdd(existing, newName, true);
}

}  // namespace platform
