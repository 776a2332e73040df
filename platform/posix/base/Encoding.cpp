#include "platform/posix/base/Encoding.h"

#include <iconv.h>

#include <cerrno>

namespace platform::posix {
namespace {

// One converter per direction and thread, opened on first use: opening one
// costs far more than converting a path.
class Converter {
public:
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (Ready())
            iconv_close(cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Ready() const { return cd != reinterpret_cast<iconv_t>(-1); }

    // Converts into out, which is empty on failure.
    bool Run(std::string_view in, std::string& out)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        out.resize(in.size() * 3 + 4);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0) {
            out.clear();
            return false;
        }
        out.resize(out.size() - dstLeft);
        return true;
    }

private:
    iconv_t cd;
};

bool IsAscii(std::string_view text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

bool Convert(Converter& converter, std::string_view in, std::string& out)
{
    if (IsAscii(in)) {  // both encodings agree on ASCII (0x5C stays a backslash)
        out.assign(in);
        return true;
    }
    out.clear();
    return converter.Ready() && converter.Run(in, out);
}

// The host's CP932 table maps the yen sign and the overline onto the ASCII
// backslash and tilde, which do not map back: a file named "..¥x" would read
// as "..\x". Windows' own conversion without best fit refuses them.
bool HasOneWayCharacter(std::string_view utf8)
{
    return utf8.find("\xC2\xA5") != std::string::npos || utf8.find("\xE2\x80\xBE") != std::string::npos;
}

}  // namespace

bool Cp932ToUtf8(std::string_view cp932, std::string& utf8)
{
    thread_local Converter toUtf8("UTF-8", "CP932");
    return Convert(toUtf8, cp932, utf8);
}

bool Utf8ToCp932(std::string_view utf8, std::string& cp932)
{
    if (IsAscii(utf8)) {  // the same bytes in both
        cp932.assign(utf8);
        return true;
    }
    if (HasOneWayCharacter(utf8)) {
        cp932.clear();
        return false;
    }
    thread_local Converter toCp932("CP932", "UTF-8");
    return Convert(toCp932, utf8, cp932);
}

}  // namespace platform::posix
