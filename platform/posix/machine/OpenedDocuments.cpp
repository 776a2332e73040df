/*
 * Logs opened documents and addresses in the prefix, and tells an address from a path by its
 * scheme.
 */
#include "platform/posix/machine/OpenedDocuments.h"

#include <cctype>
#include <fstream>

#include "platform/posix/base/Encoding.h"
#include "platform/posix/paths/HostPath.h"
#include "platform/posix/base/Prefix.h"

namespace platform::posix {

bool OpenedDocumentRecord(const std::string& text)
{
    std::string utf8;
    if (!Cp932ToUtf8(text, utf8))
        return false;
    DriveCDir();  // makes the prefix when it is new
    // Appending keeps the earlier lines. If the open fails, the stream is bad and the write below
    // gives false.
    std::ofstream log(OpenedDocumentsPath(), std::ios::app);
    return static_cast<bool>(log << utf8 << "\n");
}

std::string OpenedDocumentsPath()
{
    return PrefixDir() + "/opened-documents.log";
}

bool IsAddress(const std::string& text)
{
    size_t colon = text.find(':');
    // "C:\a.txt" has its colon at 1 and is refused here as a drive letter; "mailto:x" has it at 6
    // and goes on to the check of its letters.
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
