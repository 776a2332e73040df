#pragma once

#include <string>
#include <utility>
#include <vector>

// Fixture packages on the host and the programs run on them.

// A fresh host folder, removed at the end.
class HostFolder {
public:
    HostFolder();
    ~HostFolder();
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;
    const std::string& Path() const { return path; }
    // Writes bytes at a relative path ('/' separated), making its folders.
    void Write(const std::string& relative, const std::string& bytes) const;
    void Link(const std::string& relative, const std::string& target) const;

private:
    std::string path;
};

struct Ran {
    int exitCode = -1;
    std::string out;  // standard output
};

// program with arguments (each quoted for the shell), started in folder.
Ran RunIn(const std::string& folder, const std::string& program, const std::vector<std::string>& args,
          const std::string& input = "");
inline Ran RunPack(const std::vector<std::string>& args) { return RunIn(".", TAVRIN_PACK_COMMAND, args); }

// The host path of a Windows path on the current machine (C: in the prefix).
std::string HostOf(const std::string& windows);
