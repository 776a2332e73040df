/*
 * Shows a path's attributes and, when flags come before the path, changes them first. The flags
 * are gathered into one mask to set and one to clear, which are applied together to the attributes
 * just read. The line printed at the end comes from the attributes and the held state as the
 * machine then has them.
 */
#include <sys/stat.h>

#include <cctype>
#include <cstdint>

#include "platform/Folders.h"
#include "tools/machine/Commands.h"
#include "tools/machine/PathArgument.h"
#include "tools/machine/StandIn.h"
#include "tools/machine/Terminal.h"

namespace machinetool {
namespace {

// "+r", "-h", ... into the attribute bit and whether it is set.
bool ParseFlag(const std::string& text, std::uint32_t& bit, bool& set)
{
    if (text.size() != 2 || (text[0] != '+' && text[0] != '-'))
        return false;
    // The sign is stored before the letter is checked, so the outputs count only when this returns
    // true: "-H" gives AttrHidden with set false.
    set = text[0] == '+';
    switch (std::tolower(static_cast<unsigned char>(text[1]))) {
    case 'r': bit = platform::AttrReadOnly; return true;
    case 'h': bit = platform::AttrHidden; return true;
    case 's': bit = platform::AttrSystem; return true;
    default: return false;
    }
}

// The attributes as fixed columns, "DARHSU" with '-' for each one missing
// (U: held in use), then the path: "-AR---  C:\dir\file".
std::string AttributeLine(std::uint32_t attributes, bool held, const std::string& windows)
{
    struct Column {
        std::uint32_t bit;
        char letter;
    };
    const Column columns[] = {{platform::AttrDirectory, 'D'}, {platform::AttrArchive, 'A'},
                              {platform::AttrReadOnly, 'R'},  {platform::AttrHidden, 'H'},
                              {platform::AttrSystem, 'S'}};
    std::string line;
    for (const Column& column : columns)
        line += (attributes & column.bit) ? column.letter : '-';
    line += held ? 'U' : '-';
    return line + "  " + ForTerminal(windows);
}

bool IsHeld(const std::string& host)
{
    struct stat st;
    // lstat looks at a link itself, not its target, and the inode number goes with the path to
    // find the record. A path that cannot be examined counts as not held.
    return lstat(host.c_str(), &st) == 0 && platform::posix::RecordOf(host, st.st_ino).held;
}

}  // namespace

int AttribCommand(const Arguments& args)
{
    if (args.empty())
        return UsageError("attrib needs a PATH");
    std::uint32_t setBits = 0, clearBits = 0;
    // The last argument is always the path, so the loop stops before it. For "+r -r", setBits
    // holds read-only after the first flag; the second moves it to clearBits.
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        std::uint32_t bit;
        bool set;
        if (!ParseFlag(args[i], bit, set))
            return UsageError("unknown attribute " + args[i] + " (use +r -r +h -h +s -s)");
        (set ? setBits : clearBits) |= bit;  // a later flag for the same bit wins
        (set ? clearBits : setBits) &= ~bit;
    }
    MachinePath path;
    std::string error;
    if (!PathArgument(args.back(), path, error))
        return Fail(error);
    std::uint32_t attributes = platform::FileAttributesGet(path.windows.c_str());
    if (attributes == platform::AttrInvalid)
        return Fail("no such file or folder: " + ForTerminal(path.windows));

    if (setBits != 0 || clearBits != 0) {
        const std::uint32_t kept = platform::AttrReadOnly | platform::AttrHidden | platform::AttrSystem;
        // Only the three changeable bits are carried over. For a file with archive and read-only,
        // "+h -r" keeps read-only, adds hidden, then drops read-only, leaving hidden alone.
        std::uint32_t wanted = ((attributes & kept) | setBits) & ~clearBits;
        if (!platform::posix::AttributesSet(path.windows.c_str(), wanted))
            return Fail("cannot set the attributes of " + ForTerminal(path.windows));
        // Read back, so that the line shows what the machine stored and not what was asked for.
        attributes = platform::FileAttributesGet(path.windows.c_str());
        if ((attributes & platform::AttrDirectory) && (setBits & platform::AttrReadOnly))
            Warn("folders keep no read-only attribute on this machine");
    }
    PrintLine(AttributeLine(attributes, IsHeld(path.host), path.windows));
    return 0;
}

}  // namespace machinetool
