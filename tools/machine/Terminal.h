#pragma once

#include <string>

// What the command shows a person: its own messages are ASCII, the machine's
// texts (paths, registry data) are CP932 and shown in UTF-8; arguments typed at
// the terminal are UTF-8 and go to the machine in CP932.
namespace machinetool {

// Exit codes: 1 when an operation failed, 2 when the command line is wrong.
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

// A CP932 text in UTF-8; bytes that are not CP932 show as '?'.
std::string ForTerminal(const std::string& cp932);
// A UTF-8 argument in CP932; false when it has no CP932 form.
bool FromTerminal(const std::string& utf8, std::string& cp932);

// One line (UTF-8) to standard output.
void PrintLine(const std::string& utf8);
// "tavrin-machine: message" to standard error; give ExitFailed.
int Fail(const std::string& utf8);
// "tavrin-machine: message" to standard error, for a notice that is no failure.
void Warn(const std::string& utf8);
// As Fail, with a pointer to --help; give ExitUsage.
int UsageError(const std::string& utf8);

}  // namespace machinetool
