/*
 * Runs a program in a child process, feeds it input through a pipe or a pseudo-terminal, and
 * returns what it printed with its exit code. Both ways use Exec in the child, then Drain and Reap
 * in the parent under one shared deadline. Output is drained before the child is waited for,
 * because a child blocked on a full pipe could not exit.
 */
#include "tests/console/Run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLimit = std::chrono::seconds(60);

// Runs in the forked child and leaves by _exit, so exit handlers and stdio buffers copied from the
// test process are not run or flushed twice. Code 126 means the folder could not be entered, 127
// that the program did not start.
[[noreturn]] void Exec(const std::string& folder, const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {})
{
    if (!folder.empty() && chdir(folder.c_str()) != 0)
        _exit(126);
    // English lines unless a test asks for a locale.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        unsetenv(name);
    // Set after the unsetenv calls, so a locale given by the test survives. putenv keeps the
    // pointer itself, hence the strdup.
    for (const std::string& setting : env)
        putenv(strdup(setting.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// Reads fd until it ends or the time is up; after each read, step() may write.
void Drain(int fd, Clock::time_point deadline, const std::function<void(const std::string&)>& step, std::string& out)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return;
        struct pollfd p = {fd, POLLIN, 0};
        // Waits 200 ms at most, so step also runs while the child is silent; with 50 ms left it
        // waits only 50.
        if (poll(&p, 1, static_cast<int>(std::min<long long>(left, 200))) < 0 && errno != EINTR)
            return;
        // A hang-up must lead to read as well: it hands over what is still buffered, then reports
        // the end.
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0)
                return;
            out.append(buffer, static_cast<size_t>(got));
        }
        step(out);
    }
}

int Reap(pid_t child, Clock::time_point deadline)
{
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            // SIGKILL cannot be caught, so the blocking wait that follows collects the child and
            // leaves no zombie.
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Ran RunWithPipes(const std::string& folder, const std::string& program, const Started& started,
                 const std::string& input)
{
    Ran ran;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        return ran;
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // The child's own copy of in[1] must go too, or its standard input would never end.
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        Exec(folder, program, started.args, started.env);
    }
    close(in[0]);
    // While the parent held this write end, Drain would see no end of output.
    close(out[1]);
    // A child that exits without reading its input then makes write fail instead of killing the
    // test process.
    signal(SIGPIPE, SIG_IGN);
    // Small texts: the pipe holds them whole.
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0)
        ran.out = "(input not written)";
    close(in[1]);
    const auto deadline = Clock::now() + kLimit;
    Drain(out[0], deadline, [](const std::string&) {}, ran.out);
    close(out[0]);
    ran.exitCode = Reap(child, deadline);
    return ran;
}

}  // namespace

Ran RunThroughPipes(const std::string& folder, const std::string& input, const Started& started)
{
    return RunWithPipes(folder, TAVRIN_CONSOLE_PROGRAM, started, input);
}

Ran RunMachineCommand(const std::vector<std::string>& args, const std::string& input)
{
    return RunWithPipes("", TAVRIN_MACHINE_COMMAND, {args, {}}, input);
}

Ran RunOnTerminal(const std::string& folder, const std::vector<Step>& steps, const Started& started)
{
    Ran ran;
    int master = -1;
    struct winsize size {};
    size.ws_col = 100;
    size.ws_row = 40;
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0)
        return ran;
    if (child == 0)
        Exec(folder, TAVRIN_CONSOLE_PROGRAM, started.args, started.env);
    size_t next = 0;
    size_t seenUpTo = 0;  // each step looks only at what came after the previous one
    const auto deadline = Clock::now() + kLimit;
    Drain(master, deadline,
          [&](const std::string& out) {
              // One read can satisfy several steps. With "Name:" found at 0, seenUpTo becomes 5,
              // so the same prompt cannot satisfy the next step; an empty text matches at once.
              while (next < steps.size()) {
                  const size_t at = out.find(steps[next].shown, seenUpTo);
                  if (at == std::string::npos)
                      return;
                  seenUpTo = at + steps[next].shown.size();
                  const std::string& typed = steps[next].typed;
                  if (steps[next].pauseMs > 0)
                      std::this_thread::sleep_for(std::chrono::milliseconds(steps[next].pauseMs));
                  if (steps[next].signal != 0)
                      kill(child, steps[next].signal);
                  else if (write(master, typed.data(), typed.size()) < 0)
                      return;
                  ++next;
              }
          },
          ran.out);
    close(master);
    ran.exitCode = Reap(child, deadline);
    return ran;
}

int Count(const std::string& all, const std::string& text)
{
    int count = 0;
    // Resumes behind each match, so overlapping ones are not counted: "aa" occurs once in "aaa".
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
        ++count;
    return count;
}
