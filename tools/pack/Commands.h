#pragma once

#include <string>
#include <vector>

// The tool's commands. Each takes the arguments after its name and gives the
// process's exit code.
namespace pack {

inline constexpr int ExitClean = 0;
inline constexpr int ExitErrors = 1;
inline constexpr int ExitWarnings = 2;  // check --strict: warnings only
inline constexpr int ExitUsage = 3;     // a bad command line, or a package that cannot be read

int CheckCommand(const std::vector<std::string>& args);
int PlanCommand(const std::vector<std::string>& args);
int ZipCommand(const std::vector<std::string>& args);
int ToShiftJisCommand(const std::vector<std::string>& args);

// "tavrin-pack: text" on standard error; gives ExitUsage.
int Fail(const std::string& text);

}  // namespace pack
