/*
 * Measures a command from the making of the object to the call of Finish and writes one line in
 * one of three forms. The exit code and the time appear only for a command that was started and
 * waited for. The steady clock keeps changes of the system time out of the result.
 */
#include "foundation/CommandLog.h"

CommandLog::CommandLog(FLog* log) : log(log)
{
    if (log != nullptr)
        start = std::chrono::steady_clock::now();
}

void CommandLog::Finish(const char* commandLine, bool started, bool waited, std::uint32_t exitCode)
{
    if (log == nullptr)
        return;
    if (!started) {
        log->Format("command not started: %s", commandLine);
        return;
    }
    if (!waited) {
        log->Format("command started, not waited for: %s", commandLine);
        return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    log->Format("command: %s, exit code %lu, %.2f s", commandLine, static_cast<unsigned long>(exitCode), seconds);
}
