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

    bool Run(const std::string& in, std::string& out)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        std::string result(in.size() * 3 + 4, '\0');
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = result.data();
        size_t dstLeft = result.size();
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0)
            return false;
        result.resize(result.size() - dstLeft);
        out = std::move(result);
        return true;
    }

private:
    iconv_t cd;
};

bool IsAscii(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

bool Convert(Converter& converter, const std::string& in, std::string& out)
{
    out.clear();
    if (IsAscii(in)) {  // both encodings agree on ASCII (0x5C stays a backslash)
        out = in;
        return true;
    }
    return converter.Ready() && converter.Run(in, out);
}

// The host's CP932 table maps the yen sign and the overline onto the ASCII
// backslash and tilde, which do not map back: a file named "..¥x" would read
// as "..\x". Windows' own conversion without best fit refuses them.
bool HasOneWayCharacter(const std::string& utf8)
{
    return utf8.find("\xC2\xA5") != std::string::npos || utf8.find("\xE2\x80\xBE") != std::string::npos;
}

}  // namespace

bool Cp932ToUtf8(const std::string& cp932, std::string& utf8)
{
    thread_local Converter toUtf8("UTF-8", "CP932");
    return Convert(toUtf8, cp932, utf8);
}

bool Utf8ToCp932(const std::string& utf8, std::string& cp932)
{
    thread_local Converter toCp932("CP932", "UTF-8");
    if (!IsAscii(utf8) && HasOneWayCharacter(utf8)) {
        cp932.clear();
        return false;
    }
    return Convert(toCp932, utf8, cp932);
}

}  // namespace platform::posix
