#pragma once

#include <string>

#include "tests/support/Scratch.h"

// A package for install tests: a fresh folder holding setup.ini and the files to
// install. Texts given as C++ literals are compiled to CP932, so a script written
// from a literal is Shift-JIS, as a package author's would be. Relative names use
// backslashes and may name sub-folders, which are made as needed.
class TestPackage {
public:
    TestPackage() = default;

    // The package folder as a Windows path without a trailing backslash.
    const std::string& Path() const { return folder.Path(); }
    std::string operator/(const std::string& relative) const { return folder / relative; }

    // Writes setup.ini in the package folder, or in its sub-folder `where`. Lines
    // end as given; ScriptLines turns every "\n" into "\r\n" first.
    bool Script(const std::string& text, const std::string& where = "");
    bool ScriptLines(const std::string& text, const std::string& where = "");

    // A file with the given bytes.
    bool File(const std::string& relative, const std::string& bytes = "");
    // An empty folder.
    bool Folder(const std::string& relative);
    // A copy of a file of the host (a fixture).
    bool HostFile(const std::string& relative, const std::string& hostPath);
    // The fixture program with a version resource, patched to the given
    // versions ("a.b.c.d"), followed by the bytes of tail (so that files of
    // equal versions can still differ).
    bool VersionedFile(const std::string& relative, const std::string& product, const std::string& file,
                       const std::string& tail = "");

private:
    ScratchDir folder;
};

// The Windows path of a host file, through drive Z: (the host's root on both
// machines the tests run on).
std::string HostToWinPath(const std::string& hostPath);

// bytes with the fixed version information of their version resource set to the
// given versions; bytes unchanged when they hold none.
std::string PatchVersions(const std::string& bytes, const std::string& product, const std::string& file);

// "folder\name", or "foldername" when folder already ends in a backslash.
std::string JoinPath(const std::string& folder, const std::string& name);
