#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/ParsedPath.h"

// The machine's own folders: the Windows and system folders, Program Files,
// Common Files, and the programs, Startup and Desktop folders of the current
// user and of all users, as the shell reports them when the object is made.
// Paths are compared by their keys (ParsedPath): ASCII letter case, '/' for
// '\', repeated and trailing separators and the names' trailing blanks and
// dots make no difference.
class MachineFolders {
public:
    MachineFolders();

    // The path names one of these folders or a drive root ("C:\", "C:",
    // "\\server\share").
    bool Contains(const ParsedPath& path) const;
    bool Contains(const char* path) const { return Contains(ParsedPath(path)); }
    // One of these folders lies below the path (so a walk of the path would
    // reach it).
    bool Encloses(const ParsedPath& path) const;
    bool Encloses(const char* path) const { return Encloses(ParsedPath(path)); }
    // The path names the uninstaller program in the Windows folder, which
    // serves every installation.
    bool IsUninstallerProgram(const ParsedPath& path) const;
    bool IsUninstallerProgram(const char* path) const { return IsUninstallerProgram(ParsedPath(path)); }
    // The path names the programs folder of the current user or of all users,
    // which an installation with an empty group name records as its group.
    bool IsProgramsFolder(const ParsedPath& path) const;
    bool IsProgramsFolder(const char* path) const { return IsProgramsFolder(ParsedPath(path)); }
    // A link or junction lies on the way to a full path (the path itself
    // included when withLast) below the deepest of these folders that holds
    // it. The machine's own folders and what leads to them are the machine's
    // business (Wine, for one, links the desktop to the user's home folder); a
    // link below them was planted by someone. A folder found to be no link is
    // remembered for the life of this object (one removal run), so the files
    // of one folder cost one look at it.
    bool LinkOnTheWay(const ParsedPath& path, bool withLast) const;
    bool LinkOnTheWay(const char* path, bool withLast) const { return LinkOnTheWay(ParsedPath(path), withLast); }

private:
    struct Keys {
        std::vector<std::string> folders;  // keys
        std::vector<std::string> programs; // likewise
        std::string uninstaller;           // likewise; empty when the Windows folder is unknown
    };

    // Shared with the objects made from the same folders.
    std::shared_ptr<const Keys> keys;
    mutable std::unordered_set<std::string> linkFree;  // keys of folders seen to be no link
};
