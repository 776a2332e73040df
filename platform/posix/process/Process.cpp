/*
 * Turns a Windows command line into a running host process. ProgramResolve cuts the line into a
 * program and its argument text, ProgramFind maps the program's name to a host file, and LaunchOf
 * reads the head of that file to build the argv kept in a ProgramLaunch. ProgramSpawn takes that
 * launch, so a successful ProgramResolve comes first, and starts it with its own folder and
 * environment. Names are handled as UTF-8 and become CP932 only where a Windows path is parsed.
 * The one state kept between calls is the process-wide terminal flag.
 */
#include "platform/posix/process/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/JobLock.h"
#include "platform/Module.h"
#include "platform/LastError.h"
#include "platform/Shell.h"
#include "platform/posix/base/Encoding.h"
#include "platform/posix/base/Failure.h"
#include "platform/posix/base/Prefix.h"
#include "platform/posix/machine/KnownFolders.h"

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace platform::posix {
namespace {

// Only these two characters separate arguments; a line break is an ordinary character of an
// argument.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// stat follows symbolic links, so a link to a regular file counts; a folder, or a path that cannot
// be looked at, does not.
bool IsRegularFile(const std::string& host)
{
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The colon counts as well, so "C:tool.exe" is parsed as a path and not searched for as a bare
// name.
bool HasFolderPart(const std::string& name)
{
    return name.find_first_of("\\/:") != std::string::npos;
}

// The last dot must come after the last separator: "my.dir\tool" has no extension, while "tool."
// has one and gets no ".exe".
bool HasExtension(const std::string& name)
{
    size_t slash = name.find_last_of("\\/:");
    size_t dot = name.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// The host file of "<folder>\<file>" when it is there; file is CP932.
bool FindIn(const WinPath& folder, const std::string& file, std::string& host)
{
    std::string folderText;
    WinPath full;
    if (!FormatWinPath(folder, folderText))
        return false;
    // A folder text that already ends in a backslash gets no second one.
    if (folderText.back() != '\\')
        folderText += '\\';
    if (!ParseWinPath((folderText + file).c_str(), full))
        return false;
    std::string candidate = ToHostPath(full);
    if (!IsRegularFile(candidate))
        return false;
    // Written only on success, so a search that fails leaves the caller's host as it was.
    host = candidate;
    return true;
}

// The folders in the order they are searched, where the first match wins. The list is built anew
// for each search, so a change of current folder or PATH counts at the next one.
std::vector<WinPath> SearchFolders()
{
    std::vector<WinPath> folders;
    std::string module;
    WinPath modulePath;
    if (platform::ModulePath(module) && ParseWinPath(module.c_str(), modulePath) &&
        !modulePath.parts.empty()) {
        // Dropping the file name leaves the program's folder; the check for empty parts above
        // keeps pop_back valid.
        modulePath.parts.pop_back();
        folders.push_back(modulePath);
    }
    folders.push_back(CurrentDir());
    folders.push_back(SystemFolder());
    folders.push_back(WindowsFolder());
    if (const char* path = std::getenv("PATH")) {
        std::string list = path;
        size_t at = 0;
        // With "/bin:/opt" (size 9) the first entry ends at 4 and the next starts at 5; the second
        // ends at 9, which sets at to 10 and ends the loop. Stepping past the size is what stops
        // it after the last entry.
        while (at <= list.size()) {
            size_t end = list.find(':', at);
            if (end == std::string::npos)
                end = list.size();
            std::string entry = list.substr(at, end - at);
            WinPath folder;
            // Empty and relative entries are skipped, and so is a folder that has no Windows path
            // on this machine.
            if (!entry.empty() && entry[0] == '/' && FromHostPath(entry, folder))
                folders.push_back(folder);
            at = end + 1;
        }
    }
    return folders;
}

// argv for running host with args: the file itself when it is an ELF
// executable, its interpreter when it is a "#!" script.
bool LaunchOf(const std::string& host, const std::vector<std::string>& args, ProgramLaunch& launch)
{
    std::ifstream file(host, std::ios::binary);
    // At most 255 bytes are read, so a "#!" line counts only as far as it fits in them. A file
    // that cannot be opened gives an empty start, which matches neither form below.
    char head[256] = {};
    file.read(head, sizeof head - 1);
    std::string start(head, static_cast<size_t>(file.gcount()));
    std::vector<std::string> argv;
    if (start.compare(0, 4, "\x7f" "ELF") == 0) {
        // Windows has no execute permission: a program copied onto the machine
        // runs whatever its host mode, so it gets the execute bits it lacks.
        struct stat st;
        // Each read bit yields the execute bit of the same class: 0644 gives 0444 >> 2 = 0111 and
        // so 0755, while 0600 becomes 0700.
        if (stat(host.c_str(), &st) == 0 && (st.st_mode & S_IXUSR) == 0)
            chmod(host.c_str(), st.st_mode | ((st.st_mode & 0444) >> 2));
        argv.push_back(host);
    } else if (start.compare(0, 2, "#!") == 0) {
        size_t newline = start.find('\n');
        // The text between "#!" and the line break. For "#!/bin/sh -e" the break is at 12, so 10
        // characters are taken: "/bin/sh" becomes the interpreter and "-e" its argument.
        std::string line = start.substr(2, newline == std::string::npos ? std::string::npos : newline - 2);
        size_t begin = line.find_first_not_of(" \t");
        if (begin == std::string::npos)
            return false;
        size_t end = line.find_first_of(" \t\r", begin);
        std::string interpreter = line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        argv.push_back(interpreter);
        if (end != std::string::npos) {
            // All that follows the interpreter is passed as one argument, inner blanks included,
            // as Linux does. The carriage return of a script with Windows line ends is trimmed
            // off.
            size_t argBegin = line.find_first_not_of(" \t\r", end);
            size_t argEnd = line.find_last_not_of(" \t\r");
            if (argBegin != std::string::npos)
                argv.push_back(line.substr(argBegin, argEnd - argBegin + 1));
        }
        // The interpreter gets the script's host path, ahead of the caller's arguments.
        argv.push_back(host);
    } else {
        return false;  // not something the host can run (a Windows executable, a document)
    }
    argv.insert(argv.end(), args.begin(), args.end());
    launch.argv = std::move(argv);
    return true;
}

// The pointers lead into the strings themselves, so texts must be neither changed nor destroyed
// while the result is in use. The closing nullptr marks the end for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The caller's environment, with TAVRIN_PREFIX naming this machine, so a
// program started here works on the same machine, and TAVRIN_COMMAND_LINE
// its Windows command line, as GetCommandLine would give it. The job-lock
// marker goes only to a program the job waits for: one left running could
// otherwise pass the lock after the job has ended.
std::vector<std::string> ChildEnvironment(const char* commandLine, bool waited)
{
    // Inherited copies of the three variables are left out, so the child never sees an old value
    // beside the new one, and the lock marker is not passed on by mere inheritance. The compared
    // lengths include the "=", so longer names with the same beginning stay.
    std::vector<std::string> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "TAVRIN_PREFIX=", 14) != 0 && std::strncmp(*entry, "TAVRIN_COMMAND_LINE=", 20) != 0 &&
            std::strncmp(*entry, "TAVRIN_JOB_LOCK_HELD=", 21) != 0)
            environment.emplace_back(*entry);
    environment.push_back("TAVRIN_PREFIX=" + PrefixDir());
    environment.push_back(std::string("TAVRIN_COMMAND_LINE=") + commandLine);
    if (waited && JobLockHeldByProcess())
        environment.push_back("TAVRIN_JOB_LOCK_HELD=1");
    return environment;
}

}  // namespace

std::vector<std::string> ArgumentsSplit(const std::string& text)
{
    std::vector<std::string> args;
    size_t at = 0;
    const size_t size = text.size();
    for (;;) {
        while (at < size && IsBlank(text[at]))
            ++at;
        if (at >= size)
            break;
        // Once a non-blank is met an argument is stored even if it stays empty, so "" in the text
        // gives an empty argument.
        std::string arg;
        bool quoted = false;
        while (at < size) {
            char c = text[at];
            if (c == '\\') {
                size_t count = 0;
                while (at < size && text[at] == '\\') {
                    ++count;
                    ++at;
                }
                // Three backslashes and a quote add one backslash and a literal quote. Two add one
                // backslash and leave the quote in place, for the next pass to toggle quoting.
                if (at < size && text[at] == '"') {
                    arg.append(count / 2, '\\');
                    if (count % 2 == 1) {
                        arg += '"';
                        ++at;
                    }
                } else {
                    arg.append(count, '\\');
                }
                continue;
            }
            if (c == '"') {
                // Quoted text a""b gives a"b in one argument. Outside quotes the same pair merely
                // opens and closes, adding nothing.
                if (quoted && at + 1 < size && text[at + 1] == '"') {
                    arg += '"';
                    at += 2;
                } else {
                    quoted = !quoted;
                    ++at;
                }
                continue;
            }
            if (!quoted && IsBlank(c))
                break;
            arg += c;
            ++at;
        }
        args.push_back(std::move(arg));
    }
    return args;
}

bool ProgramFind(const std::string& name, std::string& host)
{
    std::string trimmed = name;
    while (!trimmed.empty() && IsBlank(trimmed.back()))
        trimmed.pop_back();
    if (trimmed.empty())
        return false;
    std::string file = HasExtension(trimmed) ? trimmed : trimmed + ".exe";
    std::string cp932;
    if (!Utf8ToCp932(file, cp932))
        return false;
    // Asked of the UTF-8 text, because the second byte of a CP932 character can equal a backslash.
    if (HasFolderPart(file)) {
        WinPath path;
        if (!ParseWinPath(cp932.c_str(), path))
            return false;
        std::string candidate = ToHostPath(path);
        if (!IsRegularFile(candidate))
            return false;
        host = candidate;
        return true;
    }
    for (const WinPath& folder : SearchFolders())
        if (FindIn(folder, cp932, host))
            return true;
    return false;
}

bool ProgramResolve(const char* commandLine, ProgramLaunch& launch)
{
    std::string text;
    if (commandLine == nullptr || !Cp932ToUtf8(commandLine, text))
        return Failed("ProcessRun", commandLine, platform::WindowsError::InvalidName);
    // Leading blanks go first, so that text[0] tells a quoted program from an unquoted one.
    size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin]))
        ++begin;
    text.erase(0, begin);
    if (text.empty())
        return Failed("ProcessRun", commandLine, platform::WindowsError::FileNotFound);

    std::string host;
    if (text[0] == '"') {
        // Without a closing quote the whole remainder is the program's name and there are no
        // arguments.
        size_t close = text.find('"', 1);
        std::string name = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        std::string rest = close == std::string::npos ? "" : text.substr(close + 1);
        if (!ProgramFind(name, host))
            return Failed("ProcessRun", commandLine, platform::WindowsError::FileNotFound);
        return LaunchOf(host, ArgumentsSplit(rest), launch) ||
               Failed("ProcessRun", commandLine, platform::WindowsError::BadExeFormat);
    }
    // Unquoted: the program may contain blanks, so each blank ends a candidate
    // in turn; the first that names a file is the program.
    for (size_t end = 1; end <= text.size(); ++end) {
        if (end < text.size() && !IsBlank(text[end]))
            continue;
        // A run of blanks ends only one candidate: in "a  b" the second blank is passed over,
        // leaving "a" and "a  b".
        if (IsBlank(text[end - 1]))
            continue;
        // For "my tool x" the lookups are "my.exe", "my tool.exe" and "my tool x.exe"; the
        // shortest that exists wins and the remaining text becomes its arguments. A file found
        // that cannot be run ends the search.
        if (ProgramFind(text.substr(0, end), host))
            return LaunchOf(host, ArgumentsSplit(text.substr(end)), launch) ||
                   Failed("ProcessRun", commandLine, platform::WindowsError::BadExeFormat);
    }
    return Failed("ProcessRun", commandLine, platform::WindowsError::FileNotFound);
}

namespace {
// Shared by all threads, hence atomic; nothing here sets it back.
std::atomic<bool> apartFromTerminal{false};
}  // namespace

void ProgramsApartFromTerminal() { apartFromTerminal.store(true); }

bool ProgramSpawn(ProgramLaunch& launch, const char* commandLine, bool wait, std::uint32_t& exitCode)
{
    std::string folder = ToHostPath(CurrentDir());
    // environment and launch.argv own the texts that envp and argv point into, so both must stay
    // unchanged until posix_spawn has returned.
    std::vector<std::string> environment = ChildEnvironment(commandLine, wait);
    std::vector<char*> argv = Pointers(launch.argv);
    std::vector<char*> envp = Pointers(environment);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    pid_t child = 0;
    // The folder is changed in the child alone; a chdir here would move every thread of this
    // process. Each later step runs only while failed is 0, so one cleanup below serves all
    // outcomes.
    int failed = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (failed == 0 && apartFromTerminal.load()) {
        failed = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (failed == 0)
            failed = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group whose id is the child's own process id.
        if (failed == 0)
            failed = posix_spawnattr_setpgroup(&attributes, 0);
    }
    if (failed == 0)
        failed = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return false;

    // exitCode is left untouched for a program that is not waited for.
    if (!wait) {
        // Nobody waits for it, but it must not stay a zombie.
        std::thread([child] {
            int status;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return true;
    }
    int status = 0;
    pid_t done;
    while ((done = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    // An exit with 3 stores 3, an end by SIGTERM (15) stores 143.
    if (done == child) {
        // A program killed by a signal ends with 128 + the signal, as a shell reports it.
        exitCode = WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status))
                                     : 128u + static_cast<std::uint32_t>(WTERMSIG(status));
    }
    return true;
}

}  // namespace platform::posix
