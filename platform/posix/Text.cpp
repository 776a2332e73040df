/*
 * Converts CP932 text of a given length to UTF-8, leaving utf8 empty on failure.
 */
#include "platform/Text.h"

#include "platform/posix/base/Encoding.h"

namespace platform {

bool TextToUtf8(const char* cp932, std::size_t length, std::string& utf8)
{
    if (posix::Cp932ToUtf8(std::string(cp932, length), utf8))
        return true;
    utf8.clear();
    return false;
}

}  // namespace platform
