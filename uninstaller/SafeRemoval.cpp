#include "uninstaller/SafeRemoval.h"

#include <algorithm>

#include "foundation/Cp932.h"
#include "foundation/FFile.h"
#include "foundation/FileOperations.h"
#include "foundation/FWinShell.h"
#include "foundation/FileAttributes.h"
#include "foundation/WindowsPath.h"

namespace {

// The system's path limit (MAX_PATH), the terminating zero included.
constexpr std::size_t kMaxPath = 260;

bool IsSeparator(unsigned char c) { return c == '\\' || c == '/'; }
bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A path taken apart as Windows reads it: "X:\a\b", "\\server\share\a" or
// anything else (relative to some current folder). Separators are '\' and '/'
// outside double-byte characters; repeated separators count as one.
struct PathParts {
    enum Kind { Relative, Drive, Network } kind = Relative;
    char drive = 0;
    std::vector<std::string> parts;
    std::size_t characters = 0;  // a double-byte character counts once
};

void SplitInto(const unsigned char* p, PathParts& parsed)
{
    std::vector<std::string>& parts = parsed.parts;
    std::string part;
    for (; *p != '\0'; ++p) {
        ++parsed.characters;
        if (IsCp932LeadByte(*p) && p[1] != '\0') {
            part += static_cast<char>(*p++);
            part += static_cast<char>(*p);
        } else if (IsSeparator(*p)) {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += static_cast<char>(*p);
        }
    }
    if (!part.empty())
        parts.push_back(part);
}

PathParts Parse(const char* path)
{
    PathParts parsed;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(path != nullptr ? path : "");
    if (IsSeparator(p[0]) && IsSeparator(p[1])) {
        parsed.kind = PathParts::Network;
        parsed.characters = 2;
        SplitInto(p + 2, parsed);
    } else if (IsAsciiLetter(p[0]) && p[1] == ':' && (p[2] == '\0' || IsSeparator(p[2]))) {
        parsed.kind = PathParts::Drive;
        parsed.drive = static_cast<char>(p[0] & ~0x20);
        parsed.characters = 2;
        SplitInto(p + 2, parsed);
    } else {
        SplitInto(p, parsed);
    }
    return parsed;
}

// A component Windows reads as "." or "..": dots and blanks only, at least one dot.
bool IsDotComponent(const std::string& part)
{
    return part.find('.') != std::string::npos && part.find_first_not_of(". ") == std::string::npos;
}

// Windows drops trailing dots and blanks of a name, and compares ASCII letters
// without case (double-byte characters are left as they are).
std::string ComparableName(const std::string& part)
{
    std::string name = part;
    std::string::size_type keep = name.find_last_not_of(". ");
    if (keep != std::string::npos)
        name.erase(keep + 1);
    for (std::string::size_type i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsCp932LeadByte(c) && i + 1 < name.size())
            ++i;
        else if (c >= 'a' && c <= 'z')
            name[i] = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

// The form in which folders are compared: "C:\WINDOWS\SYSTEM32", "C:",
// "\\SERVER\SHARE\DIR".
std::string FolderKey(const PathParts& parsed)
{
    std::string key;
    if (parsed.kind == PathParts::Drive) {
        key += parsed.drive;
        key += ':';
    } else if (parsed.kind == PathParts::Network) {
        key += '\\';
    }
    for (std::size_t i = 0; i < parsed.parts.size(); ++i) {
        if (i > 0 || parsed.kind != PathParts::Relative)
            key += '\\';
        key += ComparableName(parsed.parts[i]);
    }
    return key;
}

bool IsRoot(const PathParts& parsed)
{
    return (parsed.kind == PathParts::Drive && parsed.parts.empty()) ||
           (parsed.kind == PathParts::Network && parsed.parts.size() <= 2);
}

// A full path within the system's limit, with no "." or ".." component.
bool IsPlainFullPath(const PathParts& parsed)
{
    if (parsed.kind == PathParts::Relative || parsed.characters >= kMaxPath)
        return false;
    if (parsed.kind == PathParts::Network) {
        // Server and share; "\\?\" and "\\.\" are device paths, not shares.
        if (parsed.parts.size() < 2 || parsed.parts[0] == "?" || parsed.parts[0] == ".")
            return false;
    }
    return std::none_of(parsed.parts.begin(), parsed.parts.end(), IsDotComponent);
}

}  // namespace

MachineFolders::MachineFolders()
{
    FWinShell shell;
    auto keep = [this](const char* folder) {
        if (folder != nullptr && *folder != '\0')
            folders.push_back(FolderKey(Parse(folder)));
    };
    keep(shell.GetWindowsDir());
    if (!folders.empty())
        uninstaller = folders.back() + '\\' + ComparableName(kUninstallerName);
    keep(shell.GetSystemDir());
    keep(shell.GetProgramFilesDir());
    keep(shell.GetCommonFilesDir());
    for (bool allUsers : {false, true}) {
        const size_t before = folders.size();
        keep(shell.GetProgramsDir(allUsers));
        if (folders.size() > before)
            programs.push_back(folders.back());
        keep(shell.GetStartupDir(allUsers));
        keep(shell.GetDesktopDir(allUsers));
    }
}

bool MachineFolders::Contains(const char* path) const
{
    PathParts parsed = Parse(path);
    if (IsRoot(parsed))
        return true;
    std::string key = FolderKey(parsed);
    return std::find(folders.begin(), folders.end(), key) != folders.end();
}

bool MachineFolders::Encloses(const char* path) const
{
    PathParts parsed = Parse(path);
    if (parsed.kind == PathParts::Relative)
        return false;
    std::string prefix = FolderKey(parsed) + '\\';
    return std::any_of(folders.begin(), folders.end(), [&prefix](const std::string& folder) {
        return folder.compare(0, prefix.size(), prefix) == 0;
    });
}

bool MachineFolders::IsUninstallerProgram(const char* path) const
{
    return !uninstaller.empty() && FolderKey(Parse(path)) == uninstaller;
}

bool MachineFolders::IsProgramsFolder(const char* path) const
{
    std::string key = FolderKey(Parse(path));
    return std::find(programs.begin(), programs.end(), key) != programs.end();
}

bool MachineFolders::LinkOnTheWay(const char* path, bool withLast) const
{
    PathParts parsed = Parse(path);
    if (parsed.kind == PathParts::Relative || parsed.parts.empty())
        return false;
    const std::size_t last = parsed.parts.size() - (withLast ? 0 : 1);
    // What is trusted: the root, a network path's server and share, and the
    // deepest of the machine's own folders that holds the path.
    std::size_t trusted = parsed.kind == PathParts::Network ? 2 : 0;
    std::string key = parsed.kind == PathParts::Drive ? std::string{parsed.drive, ':'} : std::string("\\");
    for (std::size_t i = 0; i < last; ++i) {
        key += '\\';
        key += ComparableName(parsed.parts[i]);
        if (std::find(folders.begin(), folders.end(), key) != folders.end())
            trusted = i + 1;
    }
    std::string prefix = parsed.kind == PathParts::Drive ? std::string{parsed.drive, ':'} : std::string("\\");
    key = prefix;
    for (std::size_t i = 0; i < last; ++i) {
        prefix += '\\';
        prefix += parsed.parts[i];
        key += '\\';
        key += ComparableName(parsed.parts[i]);
        // A folder found free of links once in this run is not looked at again.
        if (i < trusted || linkFree.count(key) != 0)
            continue;
        if (IsLink(prefix.c_str()))
            return true;
        linkFree.insert(key);
    }
    return false;
}

bool ResolveListedPath(const char* path, FString& resolved)
{
    return ResolveJoinedPath(path, resolved);
}

bool SamePath(const char* a, const char* b)
{
    return FolderKey(Parse(a)) == FolderKey(Parse(b));
}

bool FolderHolds(const char* folder, const char* path)
{
    PathParts parsedFolder = Parse(folder);
    if (parsedFolder.kind == PathParts::Relative)
        return false;
    std::string prefix = FolderKey(parsedFolder) + '\\';
    return FolderKey(Parse(path)).compare(0, prefix.size(), prefix) == 0;
}

bool IsRemovableFilePath(const char* path, const MachineFolders& machine)
{
    FString resolved;
    if (!ResolveListedPath(path, resolved))
        return false;
    PathParts parsed = Parse(resolved.Text());
    return IsPlainFullPath(parsed) && Parse(path).characters < kMaxPath && !IsRoot(parsed) &&
           !machine.LinkOnTheWay(resolved.Text(), false);
}

bool IsRemovableFolderPath(const char* path, const MachineFolders& machine)
{
    FString resolved;
    if (!ResolveListedPath(path, resolved))
        return false;
    return IsPlainFullPath(Parse(resolved.Text())) && Parse(path).characters < kMaxPath &&
           !machine.LinkOnTheWay(resolved.Text(), true);
}

bool RemoveLink(const char* path)
{
    // A folder link or junction is removed itself, never what it points to;
    // a link to a file goes as a file.
    return RemoveFolder(path) || RemoveFile(path);
}

int EmptyFolderRemover::BeforeDeleteFolder(const char* path)
{
    if (IsLink(path)) {
        RemoveLink(path);
        return 0;
    }
    return 1;
}
