#include "installer/ScriptNames.h"

#include <cstring>

#include "foundation/Cp932.h"

namespace {

bool IsSingleByte(unsigned char c) { return c <= 0x7F || (c >= 0xA1 && c <= 0xDF); }

bool IsRefusedInName(unsigned char c)
{
    return c < 0x20 || std::strchr("\\/:*?\"<>|", c) != nullptr;
}

}  // namespace

bool IsShiftJisText(const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p) {
        if (IsCp932LeadByte(*p)) {
            if (!IsCp932TrailByte(p[1]))
                return false;
            ++p;
        } else if (!IsSingleByte(*p)) {
            return false;
        }
    }
    return true;
}

bool IsPlainName(const char* name)
{
    if (name == nullptr || *name == '\0' || !IsShiftJisText(name))
        return false;
    bool onlyDotsAndBlanks = true;
    unsigned char previous = 0;  // the last single-byte character
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != '\0'; ++p) {
        if (IsCp932LeadByte(*p)) {
            ++p;  // the pair is one character; its second byte may be 0x5C or 0x7C
            onlyDotsAndBlanks = false;
            previous = 0;
            continue;
        }
        if (IsRefusedInName(*p) || (*p == '.' && previous == '.'))
            return false;
        if (*p != '.' && *p != ' ')
            onlyDotsAndBlanks = false;
        previous = *p;
    }
    return !onlyDotsAndBlanks;
}
