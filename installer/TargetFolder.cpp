#include "installer/TargetFolder.h"

#include <cstddef>
#include <string>

#include "foundation/FileAttributes.h"
#include "foundation/WindowsPath.h"
#include "foundation/Cp932.h"

namespace {

// Where the next character starts.
std::size_t NextChar(const std::string& text, std::size_t at)
{
    if (IsCp932LeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size())
        return at + 2;
    return at + 1;
}

std::size_t NextSeparator(const std::string& text, std::size_t at)
{
    while (at < text.size() && text[at] != '\\')
        at = NextChar(text, at);
    return at;
}

// The length of the part no folder test applies to: "C:", "\\server\share",
// or nothing for a rooted or relative path. A resolved path separates with '\' only.
std::size_t RootLength(const std::string& path)
{
    if (path.size() >= 2 && path[1] == ':')
        return 2;
    if (path.compare(0, 2, "\\\\") == 0)
        return NextSeparator(path, NextSeparator(path, 2) + 1);
    return 0;
}

char FoldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// root (without a trailing backslash) begins path at a component boundary,
// ASCII letters of single-byte characters compared without regard to case.
bool StartsWithFolder(const std::string& path, const std::string& root)
{
    if (root.empty() || path.size() < root.size())
        return false;
    for (std::size_t i = 0; i < root.size();) {
        std::size_t next = NextChar(root, i);
        if (next - i == 2) {
            if (path.compare(i, 2, root, i, 2) != 0)
                return false;
        } else if (FoldAscii(path[i]) != FoldAscii(root[i])) {
            return false;
        }
        i = next;
    }
    return path.size() == root.size() || path[root.size()] == '\\';
}

// The text without its last character when that character is a backslash.
void DropTrailingSeparator(std::string& text)
{
    std::size_t last = 0;
    for (std::size_t at = 0; at < text.size(); at = NextChar(text, at))
        last = at;
    if (!text.empty() && last == text.size() - 1 && text[last] == '\\')
        text.pop_back();
}

}  // namespace

TargetFolderState JudgeTargetFolder(const char* folder, const char* trustedRoot, FString& link)
{
    FString resolved;
    if (!ResolveWindowsPath(folder, resolved))
        return TargetFolderState::Refused;
    const std::string path(resolved.Text());
    std::size_t checkedUpTo = RootLength(path);

    FString root;
    if (trustedRoot != nullptr && *trustedRoot != '\0' && ResolveWindowsPath(trustedRoot, root)) {
        std::string trusted(root.Text());
        DropTrailingSeparator(trusted);
        if (StartsWithFolder(path, trusted))
            checkedUpTo = trusted.size();
    }

    // Each folder from the first one after checkedUpTo to folder itself.
    std::size_t at = checkedUpTo;
    while (at < path.size()) {
        const std::size_t from = path[at] == '\\' ? at + 1 : at;
        const std::size_t end = NextSeparator(path, from);
        if (end > from) {  // not the empty rest after a trailing backslash
            const std::string prefix = path.substr(0, end);
            if (IsLink(prefix.c_str())) {
                link.Assign(prefix.c_str());
                return TargetFolderState::ThroughLink;
            }
        }
        at = end;
    }
    return TargetFolderState::Usable;
}
