#include "platform/posix/paths/HostPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "platform/posix/base/Encoding.h"
#include "platform/posix/paths/FolderIndex.h"
#include "platform/posix/base/Prefix.h"

namespace platform::posix {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// What each byte is to a plain path, so a path is checked in one pass.
enum class PathByte : unsigned char { Name, Separator, Refused, High, End };

constexpr std::array<PathByte, 256> MakePathBytes()
{
    std::array<PathByte, 256> kinds{};
    for (int b = 0; b < 256; ++b) {
        PathByte kind = PathByte::Name;
        if (b == 0)
            kind = PathByte::End;
        else if (b == '\\' || b == '/')
            kind = PathByte::Separator;
        else if (b < 0x20 || b == '<' || b == '>' || b == ':' || b == '"' || b == '|' || b == '?' || b == '*')
            kind = PathByte::Refused;
        else if (b >= 0x80)
            kind = PathByte::High;
        kinds[static_cast<size_t>(b)] = kind;
    }
    return kinds;
}

constexpr std::array<PathByte, 256> kPathBytes = MakePathBytes();

bool ValidName(std::string_view name)
{
    for (unsigned char c : name)
        if (kPathBytes[c] == PathByte::Refused)
            return false;
    return true;
}

// The one reading of a path's components, for the full parse and the plain
// path alike: '\' and '/' separate, empty components and "." go, ".." takes
// the one before it off (never the drive), and Windows drops the trailing dots
// and blanks of a name. add(name) and drop() receive the outcome. False at a
// name Windows cannot hold. text is UTF-8 (or ASCII).
// checked: every byte of text is known to be one Windows accepts in a name.
template <class Add, class Drop>
bool ScanComponents(std::string_view text, bool checked, Add add, Drop drop)
{
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = at;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        std::string_view part = text.substr(at, end - at);
        at = end + 1;
        if (part == "..") {
            drop();
            continue;
        }
        while (!part.empty() && (part.back() == '.' || part.back() == ' '))
            part.remove_suffix(1);
        if (part.empty())
            continue;
        if (!checked && !ValidName(part))
            return false;
        add(part);
    }
    return true;
}

// Adds the components of a UTF-8 relative path to parts.
bool AddComponents(std::string_view rest, std::vector<std::string>& parts)
{
    parts.reserve(parts.size() + static_cast<size_t>(std::count_if(rest.begin(), rest.end(), IsSeparator)) + 1);
    return ScanComponents(
        rest, false, [&parts](std::string_view part) { parts.emplace_back(part); },
        [&parts] {
            if (!parts.empty())
                parts.pop_back();
        });
}

std::mutex currentLock;
bool currentKnown = false;
WinPath current;

// The host folder of a drive: drive_c/ for C:, "" for Z: (the host's root).
const std::string& DriveRoot(char drive)
{
    static const std::string hostRoot;
    return drive == 'C' ? DriveCDir() : hostRoot;
}

}  // namespace

void SplitHost(const std::string& host, std::string& folder, std::string& name)
{
    size_t slash = host.find_last_of('/');
    folder = slash == 0 ? "/" : host.substr(0, slash);
    name = host.substr(slash + 1);
}

std::string FoldCase(const std::string& name)
{
    std::string folded;
    FoldCaseInto(name, folded);
    return folded;
}

void FoldCaseInto(std::string_view name, std::string& folded)
{
    folded.resize(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        folded[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
}

bool ParseWinPath(const char* path, WinPath& out)
{
    if (path == nullptr || *path == '\0')
        return false;
    std::string utf8;
    if (!Cp932ToUtf8(path, utf8))
        return false;
    if (utf8.size() >= 2 && IsSeparator(utf8[0]) && IsSeparator(utf8[1]))
        return false;  // no network on this machine
    WinPath result;
    std::string_view rest = utf8;
    if (utf8.size() >= 2 && utf8[1] == ':') {
        char drive = utf8[0];
        if (drive >= 'a' && drive <= 'z')
            drive = static_cast<char>(drive - 'a' + 'A');
        if (drive != 'C' && drive != 'Z')
            return false;
        result.drive = drive;
        if (utf8.size() <= 2 || !IsSeparator(utf8[2])) {
            WinPath here = CurrentDir();
            if (here.drive == drive)
                result = std::move(here);  // "C:name" is relative to the current folder of C:
        }
        rest.remove_prefix(2);
    } else if (IsSeparator(utf8[0])) {
        result.drive = CurrentDir().drive;
    } else {
        result = CurrentDir();
    }
    if (!AddComponents(rest, result.parts))
        return false;
    out = std::move(result);
    return true;
}

bool FormatWinPath(const WinPath& path, std::string& out)
{
    std::string utf8(1, path.drive);
    utf8 += ':';
    if (path.parts.empty())
        utf8 += '\\';
    for (const std::string& part : path.parts) {
        utf8 += '\\';
        utf8 += part;
    }
    return Utf8ToCp932(utf8, out);
}

namespace {

// The usual cases, without walking the components: the path exists as
// spelled, or it is a new name in a folder that exists as spelled. whole is the
// drive's host folder followed by the components; nameAt is where the last
// component starts (0 when there is only one). False when neither holds.
bool ResolveSpelled(std::string& whole, size_t nameAt, HostLookup& found)
{
    if (lstat(whole.c_str(), &found.st) == 0) {
        found.state = HostLookup::Exists;
        return true;
    }
    if (nameAt == 0)
        return false;
    std::string parent = whole.substr(0, nameAt - 1);
    struct stat st;
    if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    std::string name = whole.substr(nameAt);
    std::string onDisk = FindIgnoringCase(parent, st, name);
    if (onDisk.empty())
        found.state = HostLookup::Missing;
    else
        whole.replace(nameAt, std::string::npos, onDisk);
    return true;
}

// Component by component from the drive's folder, matching each existing
// one ignoring case; everything from the first missing one on stays as given.
std::string WalkComponents(const WinPath& path, HostLookup& found)
{
    std::string host = DriveRoot(path.drive);
    bool missing = false;
    struct stat st;
    for (const std::string& part : path.parts) {
        std::string folder = host.empty() ? "/" : host;
        std::string candidate = host + "/" + part;
        if (!missing && lstat(candidate.c_str(), &st) != 0) {
            std::string onDisk = FindIgnoringCase(folder, part);
            if (onDisk.empty())
                missing = true;
            else
                candidate = host + "/" + onDisk;
        }
        host = std::move(candidate);
    }
    if (missing)
        found.state = HostLookup::Missing;
    return host;
}

}  // namespace

namespace {

// The host folder of the last few ASCII folder texts read (a path's text up to
// its last separator), so the next path in the same folder reads only its
// name: a copy reads its source's and its target's folder once per file.
struct ReadFolder {
    std::string text;   // as given, up to the last separator
    std::string root;   // the drive's host folder it was read under
    std::string whole;  // the host folder
    size_t components = 0;
};
constexpr size_t kReadFolders = 2;
thread_local std::array<ReadFolder, kReadFolders> readFolders;
thread_local size_t readFoldersNext = 0;

// The last component of an ASCII path as a name taken as it is: no byte
// Windows refuses, none above ASCII, not "." or "..", no trailing dot or blank.
bool PlainName(std::string_view name)
{
    if (name.empty() || name.back() == '.' || name.back() == ' ')
        return false;
    for (unsigned char c : name)
        if (kPathBytes[c] != PathByte::Name)
            return false;
    return true;
}

}  // namespace

int PlainHostPath(const char* path, std::string& whole, size_t& nameAt)
{
    char drive = path[0];
    if (drive >= 'a' && drive <= 'z')
        drive = static_cast<char>(drive - 'a' + 'A');
    if ((drive != 'C' && drive != 'Z') || path[1] != ':' || !IsSeparator(path[2]))
        return 0;
    const std::string& root = DriveRoot(drive);
    // A plain name in a folder read just now: the folder's reading is taken
    // as it is, components being read one by one from the left.
    const std::string_view given(path);
    size_t cut = given.size() - 1;  // path[2] is a separator
    while (!IsSeparator(given[cut]))
        --cut;
    const std::string_view folderText = given.substr(0, cut);
    const std::string_view name = given.substr(cut + 1);
    const bool plainName = cut > 2 && PlainName(name);
    if (plainName)
        for (const ReadFolder& read : readFolders)
            if (read.components > 0 && read.text == folderText && read.root == root) {
                whole.reserve(read.whole.size() + 1 + name.size());
                whole.assign(read.whole).append(1, '/').append(name);
                nameAt = read.whole.size() + 1;
                return 1;
            }
    // In UTF-8 a separator byte is always the character itself; in CP932 it
    // may be the second byte of a character, so such a path is read converted.
    // An ASCII path is read as it is, its bytes looked at once: a name holding
    // a byte Windows refuses can never be "..", nor go with the trailing dots
    // and blanks, so any such byte refuses the path.
    std::string utf8;
    std::string_view text(path + 2);
    bool refused = false;
    for (unsigned char c : text) {
        const PathByte kind = kPathBytes[c];
        if (kind == PathByte::Refused) {
            refused = true;
        } else if (kind == PathByte::High) {
            if (!Cp932ToUtf8(path, utf8))
                return -1;
            text = std::string_view(utf8).substr(2);
            refused = false;
            break;
        }
    }
    if (refused)
        return -1;  // a name Windows cannot hold
    whole.clear();
    whole.reserve(root.size() + text.size() + 1);
    whole.append(root);
    // No component holds a '/', so the last one starts after the last '/'.
    size_t components = 0;
    const bool valid = ScanComponents(
        text, utf8.empty(),
        [&](std::string_view part) {
            whole += '/';
            whole.append(part.data(), part.size());
            ++components;
        },
        [&] {
            if (components > 0) {
                whole.resize(whole.rfind('/'));
                --components;
            }
        });
    if (!valid)
        return -1;  // a name Windows cannot hold
    if (components == 0)
        return 0;  // a drive root goes the usual way
    nameAt = components > 1 ? whole.rfind('/') + 1 : 0;
    // An ASCII path ending in a plain name: its folder is remembered.
    if (plainName && utf8.empty() && components > 1) {
        ReadFolder& read = readFolders[readFoldersNext];
        readFoldersNext = (readFoldersNext + 1) % kReadFolders;
        read.text.assign(folderText);
        read.root = root;
        read.whole.assign(whole, 0, nameAt - 1);
        read.components = components - 1;
    }
    return 1;
}

std::string ToHostPath(const WinPath& path, HostLookup* lookup)
{
    HostLookup ignored;
    HostLookup& found = lookup != nullptr ? *lookup : ignored;
    found.state = HostLookup::Unknown;
    if (path.parts.empty()) {
        std::string root = DriveRoot(path.drive);
        return root.empty() ? "/" : root;
    }
    const std::string& root = DriveRoot(path.drive);
    size_t length = root.size();
    for (const std::string& part : path.parts)
        length += 1 + part.size();
    std::string whole;
    whole.reserve(length);
    whole.append(root);
    size_t nameAt = 0;
    for (size_t i = 0; i < path.parts.size(); ++i) {
        whole += '/';
        if (i > 0 && i + 1 == path.parts.size())
            nameAt = whole.size();
        whole += path.parts[i];
    }
    if (ResolveSpelled(whole, nameAt, found))
        return whole;
    return WalkComponents(path, found);
}

bool ToHostPath(const char* path, std::string& host, HostLookup* lookup)
{
    if (path == nullptr || *path == '\0')
        return false;
    HostLookup ignored;
    HostLookup& found = lookup != nullptr ? *lookup : ignored;
    found.state = HostLookup::Unknown;
    std::string whole;
    size_t nameAt = 0;
    int plain = PlainHostPath(path, whole, nameAt);
    if (plain < 0)
        return false;
    if (plain > 0 && ResolveSpelled(whole, nameAt, found)) {
        host = std::move(whole);
        return true;
    }
    WinPath parsed;
    if (!ParseWinPath(path, parsed))
        return false;
    host = plain > 0 ? WalkComponents(parsed, found) : ToHostPath(parsed, &found);
    return true;
}

bool FromHostPath(const std::string& host, WinPath& out)
{
    std::string driveC = DriveCDir();
    WinPath result;
    std::string rest;
    if (host.compare(0, driveC.size(), driveC) == 0 &&
        (host.size() == driveC.size() || host[driveC.size()] == '/')) {
        result.drive = 'C';
        rest = host.substr(driveC.size());
    } else {
        result.drive = 'Z';
        rest = host;
    }
    if (!AddComponents(rest, result.parts))
        return false;
    out = std::move(result);
    return true;
}

WinPath CurrentDir()
{
    std::lock_guard<std::mutex> hold(currentLock);
    if (!currentKnown) {
        char buffer[4096];
        if (getcwd(buffer, sizeof buffer) == nullptr || !FromHostPath(buffer, current))
            current = WinPath{};
        currentKnown = true;
    }
    return current;
}

void SetCurrentDirPath(const WinPath& path)
{
    std::lock_guard<std::mutex> hold(currentLock);
    current = path;
    currentKnown = true;
}

}  // namespace platform::posix
