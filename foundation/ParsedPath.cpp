#include "foundation/ParsedPath.h"

#include "foundation/Cp932.h"
#include "foundation/FileAttributes.h"

namespace {

// Reads one name from p up to the next separator or the end into written;
// nameEnd is one past its last byte that is no blank or dot. False when a
// first byte of a double-byte character has no possible second byte; the
// lone byte is then read as a character of its own.
bool TakeName(const unsigned char*& p, std::string& written, std::size_t& nameEnd)
{
    bool whole = true;
    nameEnd = 0;
    while (*p != '\0' && !IsPathSeparator(*p)) {
        if (IsCp932LeadByte(*p)) {
            written += static_cast<char>(*p++);
            if (IsCp932TrailByte(*p))
                written += static_cast<char>(*p++);
            else
                whole = false;
            nameEnd = written.size();
            continue;
        }
        written += static_cast<char>(*p);
        if (*p != ' ' && *p != '.')
            nameEnd = written.size();
        ++p;
    }
    return whole;
}

// A name as keys compare it: ASCII letters upper-cased, the bytes of
// double-byte characters as they are.
void AppendFolded(std::string& key, const std::string& name)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsCp932LeadByte(c) && i + 1 < name.size() && IsCp932TrailByte(static_cast<unsigned char>(name[i + 1]))) {
            key += name[i];
            key += name[++i];
        } else {
            key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
        }
    }
}

}  // namespace

ParsedPath::ParsedPath(const char* path)
{
    if (path == nullptr || *path == '\0')
        return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(path);
    for (const unsigned char* q = p; *q != '\0'; ++q, ++characters) {
        if (IsCp932LeadByte(*q) && q[1] != '\0')
            ++q;
    }
    valid = true;
    ParseRoot(p);
    if (kind != Kind::Device)
        ParseComponents(p);
}

void ParsedPath::ParseRoot(const unsigned char*& p)
{
    const unsigned char* start = p;
    if (IsPathSeparator(p[0]) && IsPathSeparator(p[1])) {
        if ((p[2] == '?' || p[2] == '.') && (p[3] == '\0' || IsPathSeparator(p[3]))) {
            kind = Kind::Device;
            valid = false;
            return;
        }
        // "\\server\share": both as written, both required.
        kind = Kind::Network;
        root = "\\\\";
        rootKey = "\\\\";
        p += 2;
        for (int part = 0; part < 2; ++part) {
            if (part == 1) {
                if (*p == '\0') {
                    valid = false;
                    break;
                }
                ++p;
                if (IsPathSeparator(*p))
                    doubledSeparator = true;
                while (IsPathSeparator(*p))
                    ++p;
                root += '\\';
                rootKey += '\\';
            }
            std::string name;
            std::size_t nameEnd = 0;
            if (!TakeName(p, name, nameEnd) || name.empty())
                valid = false;
            root += name;
            AppendFolded(rootKey, name.substr(0, nameEnd));
        }
    } else if (IsAsciiLetter(p[0]) && p[1] == ':') {
        kind = (p[2] == '\0' || IsPathSeparator(p[2])) ? Kind::Drive : Kind::DriveRelative;
        root.assign(reinterpret_cast<const char*>(p), 2);
        rootKey = root;
        rootKey[0] = static_cast<char>(p[0] & ~0x20);
        p += 2;
    } else if (IsPathSeparator(p[0])) {
        kind = Kind::Rooted;
        root = "\\";
        rootKey = "\\";
    } else {
        kind = Kind::Relative;
    }
    rootLength = static_cast<std::size_t>(p - start);
}

void ParsedPath::ParseComponents(const unsigned char* p)
{
    // The root's own separator.
    if (kind != Kind::Relative && kind != Kind::DriveRelative && IsPathSeparator(*p)) {
        ++p;
        if (IsPathSeparator(*p))
            doubledSeparator = true;
        while (IsPathSeparator(*p))
            ++p;
        trailingSeparator = *p == '\0';
    }
    while (*p != '\0') {
        Component component;
        std::size_t nameEnd = 0;
        if (!TakeName(p, component.written, nameEnd))
            valid = false;
        component.name.assign(component.written, 0, nameEnd);
        // "", ".", "..", ". ", " ": the system reads another folder.
        if (component.name.empty())
            valid = false;
        components.push_back(std::move(component));
        if (*p == '\0')
            break;
        ++p;
        if (IsPathSeparator(*p))
            doubledSeparator = true;
        while (IsPathSeparator(*p))
            ++p;
        trailingSeparator = *p == '\0';
    }
}

std::string ParsedPath::Prefix(std::size_t n) const
{
    std::string text = root;
    if (n > components.size())
        n = components.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 || SeparatedFromRoot())
            text += '\\';
        text += components[i].name;
    }
    return text;
}

std::string ParsedPath::Resolved() const
{
    if (!valid)
        return std::string();
    std::string text = Prefix(components.size());
    if (trailingSeparator && (!components.empty() || SeparatedFromRoot()))
        text += '\\';
    return text;
}

std::string ParsedPath::PrefixKey(std::size_t n) const
{
    std::string key = rootKey;
    if (n > components.size())
        n = components.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 || SeparatedFromRoot())
            key += '\\';
        // A name resolved away keeps its writing, so that such a path never
        // shares its key with one that resolves ("C:..\\a" is not "C:\\a").
        const Component& component = components[i];
        AppendFolded(key, component.name.empty() ? component.written : component.name);
    }
    return key;
}

bool ParsedPath::Holds(const ParsedPath& path) const
{
    if (!IsFull())
        return false;
    const std::string prefix = Key() + '\\';
    return path.Key().compare(0, prefix.size(), prefix) == 0;
}

bool ParsedPath::FindLinkOnTheWay(std::size_t trusted, bool withLast, std::string* link,
                                  std::unordered_set<std::string>* linkFree) const
{
    if (components.empty())
        return false;
    const std::size_t last = components.size() - (withLast ? 0 : 1);
    std::string prefix = root, key = rootKey;
    for (std::size_t i = 0; i < last; ++i) {
        if (i > 0 || SeparatedFromRoot()) {
            prefix += '\\';
            key += '\\';
        }
        prefix += components[i].name;
        AppendFolded(key, components[i].name);
        if (i < trusted || (linkFree != nullptr && linkFree->count(key) != 0))
            continue;
        if (IsLink(prefix.c_str())) {
            if (link != nullptr)
                *link = prefix;
            return true;
        }
        if (linkFree != nullptr)
            linkFree->insert(key);
    }
    return false;
}
