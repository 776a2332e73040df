/*
 * Writes and reads shortcut files, leaving the binary format to ShellLinkEncode and
 * ShellLinkDecode. On writing, the target is first made a full Windows path against the current
 * folder, and the link is encoded in memory before the file is opened, so a text that cannot be
 * encoded leaves an existing file untouched. Reading takes a bounded part of the file and decodes
 * that.
 */
#include "platform/Shortcut.h"

#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/posix/base/Failure.h"
#include "platform/posix/paths/HostPath.h"
#include "platform/posix/formats/ShellLink.h"

namespace platform {
namespace {

// The first byte of a two-byte CP932 character. Its second byte can be 0x5C, the same value as
// '\', so a scan for separators has to step over it.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The target made a full path as the shell's SetPath makes it: '/' becomes '\',
// a relative path is taken from the current folder, "." and ".." are resolved.
// Letter case is kept. A network path is kept as written.
std::string FullTargetPath(const std::string& target)
{
    std::string path = target;
    for (char& c : path)
        if (c == '/')  // never the trail byte of a CP932 character
            c = '\\';
    if (path.empty() || path.compare(0, 2, "\\\\") == 0)
        return path;

    std::string current;
    if (!posix::FormatWinPath(posix::CurrentDir(), current))
        return path;
    // Splits the path into a root such as "C:\" and the rest below it. The substr(3) and substr(0,
    // 3) calls on current rely on it starting with a drive, a colon and a backslash.
    bool hasDrive = path.size() >= 2 && path[1] == ':' &&
                    ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    std::string root, rest;
    if (hasDrive && path.size() >= 3 && path[2] == '\\') {
        root = path.substr(0, 3);
        rest = path.substr(3);
    } else if (hasDrive) {  // "X:name": relative to the current folder when on its drive
        root = path.substr(0, 2) + "\\";
        // Clearing bit 0x20 compares the drive letters without case. With C:\Work current,
        // "c:x.txt" gives the rest "Work\x.txt" and ends as c:\Work\x.txt, while "D:x.txt" ends as
        // D:\x.txt.
        rest = (path[0] & ~0x20) == (current[0] & ~0x20) ? current.substr(3) + "\\" + path.substr(2)
                                                         : path.substr(2);
    } else if (path[0] == '\\') {
        root = current.substr(0, 3);
        rest = path.substr(1);
    } else {
        root = current.substr(0, 3);
        rest = current.substr(3) + "\\" + path;
    }

    std::vector<std::string> parts;
    std::string part;
    // Closes the component collected so far. ".." drops the one before it and is ignored at the
    // root; empty ones, from doubled separators, and "." vanish. From C:\Work\Sub, "..\a.exe"
    // becomes Work, Sub, "..", a.exe and so C:\Work\a.exe.
    auto finish = [&] {
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    bool trailingSeparator = false;
    for (size_t i = 0; i < rest.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(rest[i]);
        trailingSeparator = c == '\\';
        if (c == '\\') {
            finish();
        } else {
            part += rest[i];
            // The trail byte is copied unseen, so a 0x5C in it neither ends the component nor
            // counts as a trailing separator.
            if (IsLeadByte(c) && i + 1 < rest.size())
                part += rest[++i];
        }
    }
    // The last component has no separator after it and is closed here.
    finish();
    std::string full = root;
    for (size_t i = 0; i < parts.size(); ++i)
        full += (i == 0 ? "" : "\\") + parts[i];
    // With no parts left the root already ends in a backslash, so none is added.
    if (!parts.empty() && trailingSeparator)
        full += '\\';
    return full;
}

const size_t kReadLimit = 1 << 20;  // far beyond any shortcut; the texts come first

}  // namespace

bool ShortcutCreate(const char* linkPath, const char* target, const char* workingDir,
                    const char* arguments, const char* description, int showCommand)
{
    if (linkPath == nullptr || *linkPath == '\0')
        return posix::Failed("ShortcutCreate", linkPath, WindowsError::PathNotFound);
    ShortcutInfo link;
    link.target = FullTargetPath(target != nullptr ? target : "");
    link.workingDir = workingDir != nullptr ? workingDir : "";
    link.arguments = arguments != nullptr ? arguments : "";
    link.description = description != nullptr ? description : "";
    link.showCommand = showCommand;
    std::string bytes;
    if (!posix::ShellLinkEncode(link, bytes))
        return posix::Failed("ShortcutCreate", linkPath, WindowsError::NoUnicodeTranslation);

    std::FILE* file = platform::FileOpen(linkPath, "wb");
    if (file == nullptr)
        return false;  // FileOpen has said why
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write, and because
    // buffered data may fail only when flushed there. errno is saved before FileDelete, which may
    // change it, removes the partial file.
    if (std::fclose(file) != 0 || !written) {
        const int error = errno;
        platform::FileDelete(linkPath);
        return posix::Failed("ShortcutCreate", linkPath, error != 0 ? posix::WindowsErrorOf(error) : WindowsError::WriteFault,
                             error);
    }
    return true;
}

bool ShortcutRead(const char* linkPath, ShortcutInfo& out)
{
    std::FILE* file = platform::FileOpen(linkPath, "rb");
    if (file == nullptr)
        return false;
    off_t length = fseeko(file, 0, SEEK_END) == 0 ? ftello(file) : -1;
    if (length < 0 || fseeko(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return posix::FailedHost("ShortcutRead", linkPath);
    }
    // At most kReadLimit bytes (1,048,576) are held, however long the file is. The decoder is
    // given size, the count really read, which may be smaller than the buffer.
    std::vector<unsigned char> bytes(static_cast<size_t>(length) < kReadLimit ? length : kReadLimit);
    size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return posix::ShellLinkDecode(bytes.data(), size, out) ||
           posix::Failed("ShortcutRead", linkPath, WindowsError::BadFormat);
}

}  // namespace platform
