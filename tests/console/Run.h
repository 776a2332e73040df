#pragma once

#include <string>
#include <utility>
#include <vector>

// Runs the built programs as a person would, each with this process's
// environment (the TAVRIN_PREFIX of the current TestMachine).
struct Ran {
    int exitCode = -1;  // -1: killed after the time limit
    std::string out;    // standard output (and, on a terminal, everything shown)
};

// tavrin started in the host folder `folder`, its standard input the given
// text (then closed), its output a pipe.
Ran RunThroughPipes(const std::string& folder, const std::string& input);

// tavrin on a pseudo-terminal: each step waits until the screen shows
// `shown` (UTF-8; empty: no wait) and then types `typed`.
struct Step {
    std::string shown;
    std::string typed;
};
Ran RunOnTerminal(const std::string& folder, const std::vector<Step>& steps);

// tavrin-machine with the given arguments, standard input empty.
Ran RunMachineCommand(const std::vector<std::string>& args);

// The number of times text occurs in all.
int Count(const std::string& all, const std::string& text);
