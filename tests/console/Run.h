#pragma once

#include <string>
#include <utility>
#include <vector>

// Runs the built programs as a person would, each with this process's
// environment (the TAVRIN_PREFIX of the current TestMachine).
struct Ran {
    int exitCode = -1;  // -1: ended by a signal, or killed after the time limit
    std::string out;    // standard output (and, on a terminal, everything shown)
};

// Settings of a run beside its input: the arguments after the program's name
// and "NAME=VALUE" settings added to the environment.
struct Started {
    std::vector<std::string> args;
    std::vector<std::string> env;
};

// tavrin started in the host folder `folder`, its standard input the given
// text (then closed), its output a pipe.
Ran RunThroughPipes(const std::string& folder, const std::string& input, const Started& started = {});

// tavrin on a pseudo-terminal: each step waits until the screen shows
// `shown` (UTF-8; empty: no wait), then `pauseMs` more, and then types
// `typed`, or sends the signal `signal` when it is not 0.
struct Step {
    std::string shown;
    std::string typed;
    int signal = 0;
    int pauseMs = 0;
};
Ran RunOnTerminal(const std::string& folder, const std::vector<Step>& steps, const Started& started = {});

// tavrin-machine with the given arguments and standard input.
Ran RunMachineCommand(const std::vector<std::string>& args, const std::string& input = "");

// The number of times text occurs in all.
int Count(const std::string& all, const std::string& text);
