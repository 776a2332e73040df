/*
 * Gives the pack tests temporary package folders and a way to run host programs on them.
 * HostFolder makes a folder, fills it with files and links and removes it at the end; RunIn builds
 * a shell line, runs it and collects output and exit code.
 */
#include "tests/pack/PackRun.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/posix/HostTree.h"

HostFolder::HostFolder()
{
    // An array, not a literal pointer, because mkdtemp writes the final name over the X's.
    char pattern[] = "/tmp/tavrin-pack-test-XXXXXX";
    if (mkdtemp(pattern) != nullptr)
        path = pattern;
}

HostFolder::~HostFolder() { RemoveHostTree(path); }

namespace {

// Makes each folder that ends before a '/', from the top down; mkdir on an existing one just
// fails.
void MakeParents(const std::string& path)
{
    for (std::size_t at = 1; at < path.size(); ++at)
        if (path[at] == '/')
            mkdir(path.substr(0, at).c_str(), 0777);
}

// A quote inside closes the text, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

void HostFolder::Write(const std::string& relative, const std::string& bytes) const
{
    const std::string file = path + "/" + relative;
    MakeParents(file);
    if (!relative.empty() && relative.back() == '/') {
        mkdir(file.c_str(), 0777);
        return;
    }
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void HostFolder::Link(const std::string& relative, const std::string& target) const
{
    const std::string file = path + "/" + relative;
    MakeParents(file);
    symlink(target.c_str(), file.c_str());
}

// The input always comes through a pipe, so a program that reads past it meets end of file instead
// of waiting. Error output is dropped.
Ran RunIn(const std::string& folder, const std::string& program, const std::vector<std::string>& args,
          const std::string& input)
{
    std::string line = "cd " + Quoted(folder) + " && printf %s " + Quoted(input) + " | " + Quoted(program);
    for (const std::string& arg : args)
        line += " " + Quoted(arg);
    line += " 2>/dev/null";
    Ran ran;
    std::FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr)
        return ran;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        ran.out.append(buffer, n);
    // The shell gives the status of the pipeline's last command, which is the program; -1 means it
    // did not exit normally.
    const int status = pclose(pipe);
    ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

std::string HostOf(const std::string& windows)
{
    std::string host = std::getenv("TAVRIN_PREFIX");
    host += "/drive_c";
    for (std::size_t i = 2; i < windows.size(); ++i)
        host += windows[i] == '\\' ? '/' : windows[i];
    return host;
}
