/*
 * Converts text between the machine's CP932 and the terminal's UTF-8, and writes results to
 * standard output and messages to standard error.
 */
#include "tools/machine/Terminal.h"

#include <cstdio>

#include "tools/machine/StandIn.h"

namespace machinetool {

std::string ForTerminal(const std::string& cp932)
{
    std::string utf8;
    if (platform::posix::Cp932ToUtf8(cp932, utf8))
        return utf8;
    std::string shown;
    for (char c : cp932)
        shown += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return shown;
}

bool FromTerminal(const std::string& utf8, std::string& cp932)
{
    return platform::posix::Utf8ToCp932(utf8, cp932);
}

void PrintLine(const std::string& utf8)
{
    // Written by length, so a zero byte inside the text does not end the line early.
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
}

int Fail(const std::string& utf8)
{
    std::fprintf(stderr, "tavrin-machine: %s\n", utf8.c_str());
    return ExitFailed;
}

void Warn(const std::string& utf8)
{
    std::fprintf(stderr, "tavrin-machine: %s\n", utf8.c_str());
}

int UsageError(const std::string& utf8)
{
    std::fprintf(stderr, "tavrin-machine: %s (see tavrin-machine --help)\n", utf8.c_str());
    return ExitUsage;
}

}  // namespace machinetool
