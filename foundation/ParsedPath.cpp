#include "foundation/ParsedPath.h"

#include "foundation/Cp932.h"
#include "foundation/FileAttributes.h"

namespace {

// Reads one name from p up to the next separator or the end into written
// (empty before); nameEnd is one past its last byte that is no blank or dot.
// False when a first byte of a double-byte character has no possible second
// byte; the lone byte is then read as a character of its own. The name is
// found first and copied in one piece.
bool TakeName(const unsigned char*& p, std::string& written, std::size_t& nameEnd)
{
    bool whole = true;
    const unsigned char* const start = p;
    const unsigned char* end = p;
    while (*p != '\0' && !IsPathSeparator(*p)) {
        if (IsCp932LeadByte(*p)) {
            ++p;
            if (IsCp932TrailByte(*p))
                ++p;
            else
                whole = false;
            end = p;
            continue;
        }
        if (*p != ' ' && *p != '.')
            end = p + 1;
        ++p;
    }
    written.assign(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start));
    nameEnd = static_cast<std::size_t>(end - start);
    return whole;
}

// Appends a name as keys compare it: ASCII letters upper-cased, the bytes of
// double-byte characters as they are. Copied whole, then folded in place.
void AppendFolded(std::string& key, const std::string& name)
{
    const std::size_t start = key.size();
    key += name;
    for (std::size_t i = start; i < key.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(key[i]);
        if (IsCp932LeadByte(c) && i + 1 < key.size() && IsCp932TrailByte(static_cast<unsigned char>(key[i + 1])))
            ++i;
        else if (c >= 'a' && c <= 'z')
            key[i] = static_cast<char>(c - 'a' + 'A');
    }
}

}  // namespace

const char* LastPathSeparator(const char* path)
{
    const char* last = nullptr;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p != '\0'; ++p) {
        if (IsCp932LeadByte(*p) && IsCp932TrailByte(p[1]))
            ++p;
        else if (IsPathSeparator(*p))
            last = reinterpret_cast<const char*>(p);
    }
    return last;
}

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
    // At most one component per separator and one more: the vector is sized once.
    std::size_t separators = 0;
    for (const unsigned char* q = p; *q != '\0'; ++q)
        separators += IsPathSeparator(*q) ? 1 : 0;
    components.reserve(separators + 1);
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
    if (n > components.size())
        n = components.size();
    std::size_t length = rootKey.size() + n;
    for (std::size_t i = 0; i < n; ++i)
        length += components[i].written.size();
    std::string key;
    key.reserve(length);  // an upper bound: the names and their separators
    key = rootKey;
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
