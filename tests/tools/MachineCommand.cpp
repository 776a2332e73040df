/*
 * Starts the machine command as a child process and collects its exit code and both output
 * streams. RunMachine sends the streams to two temporary files, waits for the child, then reads
 * and removes them. The fixture's SetUp uses it to run init before the test body, and Utf8 turns
 * CP932 text into the form the command prints.
 */
#include "tests/tools/MachineCommand.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/posix/base/Encoding.h"

extern char** environ;

namespace {

std::string TakeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::remove(path.c_str());
    return text.str();
}

std::string TempName()
{
    char pattern[] = "/tmp/tavrin-machine-output-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd >= 0)
        close(fd);
    return pattern;
}

}  // namespace

CommandResult RunMachine(const std::vector<std::string>& args)
{
    // argv points into these strings, so the list must be complete before the pointers are taken
    // and must outlive the spawn.
    std::vector<std::string> words{TAVRIN_MACHINE_COMMAND};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // Files take output of any length without a reader, so the child cannot block on a full pipe
    // while the parent waits for it.
    std::string outPath = TempName(), errPath = TempName();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_TRUNC, 0);
    pid_t child = 0;
    CommandResult result;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // A signal may interrupt the wait; without the retry the status would be read before the
        // child has ended.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // A child ended by signal 9 gives 128 + 9 = 137, as a shell reports it. When the spawn
        // fails, exitCode keeps its initial -1.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = TakeFile(outPath);
    result.err = TakeFile(errPath);
    return result;
}

std::string Utf8(const std::string& cp932)
{
    std::string utf8;
    return platform::posix::Cp932ToUtf8(cp932, utf8) ? utf8 : "<not CP932>";
}

void MachineCommandTest::SetUp()
{
    CommandResult init = RunMachine({"init"});
    ASSERT_EQ(0, init.exitCode) << init.err;
}
