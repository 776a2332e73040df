#pragma once

#include <chrono>
#include <cstdint>

#include "foundation/FLog.h"

// The log line of one package command: made just before the program starts,
// told the outcome when it has ended (or was left running), it writes the
// command line, its exit code and how long it took. Without a log it does nothing.
class CommandLog {
public:
    explicit CommandLog(FLog* log);
    void Finish(const char* commandLine, bool started, bool waited, std::uint32_t exitCode);

private:
    FLog* log;
    std::chrono::steady_clock::time_point start;
};
