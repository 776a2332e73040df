#pragma once

#include <string>

// A fresh, empty folder for one test, removed with everything in it at the end.
// Path() is a CP932 Windows path without a trailing backslash, usable with every
// foundation and platform operation in both builds.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return path; }
    // Makes a file in the folder whose name is given in UTF-8, so that a test
    // can name characters that have no CP932 form. True when it was made.
    bool HostNamedFile(const std::string& utf8Name) const;
    // Path() + "\\" + name.
    std::string operator/(const std::string& name) const { return path + "\\" + name; }

private:
    std::string path;
    std::string hostPath;  // what the build's host uses to remove the folder
};

// Whole-file byte access through the platform seam, for fixtures and checks.
bool WriteBytes(const std::string& path, const std::string& bytes);
// The file's bytes; "<missing>" is never a valid result, so callers test with FileMissing.
std::string ReadBytes(const std::string& path);
bool FileMissing(const std::string& path);
