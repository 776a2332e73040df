#include "foundation/WindowsPath.h"

#include <string>

#include "foundation/Cp932.h"

namespace {

bool IsSeparator(unsigned char c) { return c == '\\' || c == '/'; }
bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Reads one component from p up to the next separator or the end. Appends it
// to out without its trailing blanks and dots (trimmed) or as written, and
// returns where it stopped, or nullptr for a broken double-byte character.
// kept is how many bytes remain after trimming.
const unsigned char* TakeComponent(const unsigned char* p, bool trim, std::string& out, std::size_t& kept)
{
    const std::size_t start = out.size();
    std::size_t end = start;  // one past the last byte that is not a blank or dot
    while (*p != '\0' && !IsSeparator(*p)) {
        if (IsCp932LeadByte(*p)) {
            // A first byte without a second is no character: read on its own
            // it would join whatever follows it in the resolved text.
            if (!IsCp932TrailByte(p[1]))
                return nullptr;
            out += static_cast<char>(*p++);
            out += static_cast<char>(*p++);
            end = out.size();
            continue;
        }
        out += static_cast<char>(*p);
        if (!trim || (*p != ' ' && *p != '.'))
            end = out.size();
        ++p;
    }
    out.erase(end);
    kept = end - start;
    return p;
}

}  // namespace

bool ResolveWindowsPath(const char* path, FString& resolved)
{
    resolved.Assign("");
    if (path == nullptr || *path == '\0')
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(path);
    std::string out;
    std::size_t kept = 0;

    if (IsSeparator(p[0]) && IsSeparator(p[1])) {
        // "\\server\share": both kept as written, both required.
        if (p[2] == '?' || p[2] == '.') {
            if (p[3] == '\0' || IsSeparator(p[3]))
                return false;
        }
        out = "\\\\";
        p += 2;
        for (int i = 0; i < 2; ++i) {
            if (i == 1) {
                if (*p == '\0')
                    return false;
                out += '\\';
                ++p;
            }
            p = TakeComponent(p, false, out, kept);
            if (p == nullptr || kept == 0)
                return false;
        }
        if (*p == '\0')
            return resolved.Assign(out.c_str()), true;
        out += '\\';
        ++p;
    } else if (IsAsciiLetter(p[0]) && p[1] == ':' && (p[2] == '\0' || IsSeparator(p[2]))) {
        out += static_cast<char>(p[0]);
        out += ':';
        p += 2;
        if (*p == '\0')
            return resolved.Assign(out.c_str()), true;
        out += '\\';
        ++p;
    } else if (IsSeparator(p[0])) {
        // Rooted on the current drive.
        out += '\\';
        ++p;
    }

    // The components; the path may end right after a separator once.
    while (*p != '\0') {
        p = TakeComponent(p, true, out, kept);
        if (p == nullptr || kept == 0)
            return false;
        if (*p == '\0')
            break;
        out += '\\';
        ++p;
    }
    resolved.Assign(out.c_str());
    return true;
}

bool ResolveJoinedPath(const char* path, FString& resolved)
{
    if (path == nullptr)
        return ResolveWindowsPath(nullptr, resolved);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(path);
    // A network path's two leading separators stay.
    std::size_t start = IsSeparator(p[0]) && IsSeparator(p[1]) ? 2 : 0;
    std::string single(path, start);
    bool afterSeparator = false;
    for (p += start; *p != '\0'; ++p) {
        if (IsCp932LeadByte(*p) && IsCp932TrailByte(p[1])) {
            single += static_cast<char>(*p++);
            single += static_cast<char>(*p);
            afterSeparator = false;
        } else if (!IsSeparator(*p) || !afterSeparator) {
            single += static_cast<char>(*p);
            afterSeparator = IsSeparator(*p);
        }
    }
    return ResolveWindowsPath(single.c_str(), resolved);
}
