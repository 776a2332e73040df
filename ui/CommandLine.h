#pragma once

#include <optional>
#include <string>

// The command-line tail: the process command line without the program's own
// name and without the blanks and tabs after it. Leading blanks and tabs are
// skipped; a name that begins with a double quote runs to the next double
// quote (which is skipped too), any other name to the next blank; a tab ends
// either kind. The result points into commandLine (never null for a non-null
// line; empty when there is no tail). No CP932 trail byte can be a blank, a
// tab or a quote, so the scan works on bytes.
const char* CommandLineTail(const char* commandLine);

enum class RunMode {
    Interactive,  // the windows as always (with switches: the dialog preset by them)
    Passive,      // the progress window only, closing itself; no questions
    Silent,       // no window at all; no questions
};

// The dialog's choices as switches or an answers file give them; unset: not given.
struct GivenChoices {
    std::optional<std::string> folder;
    std::optional<std::string> group;
    std::optional<bool> allUsers;
    std::optional<bool> startup;
    std::optional<bool> desktop;
    std::optional<bool> fileTypes;
    std::optional<bool> autoRun;

    bool Any() const { return folder || group || allUsers || startup || desktop || fileTypes || autoRun; }
    // Takes every choice of other that this one does not give.
    void FillFrom(const GivenChoices& other);
};

// The command line read as the program reads it. A tail that starts with '/'
// is switches up to the first word that does not start with '/'; the rest of
// the tail is the uninstall record path, taken whole (blanks kept, quotes
// left in). A word that starts with a double quote and then '/' is a switch
// too ("/folder=C:\Program Files\A", as many tools quote arguments). Any other tail is the record path as it stands, and an empty one
// means install mode. Switch names ignore ASCII case; in a value, double
// quotes group blanks into it and are removed (/folder="C:\Program Files\A").
struct CommandLine {
    bool switches = false;  // at least one switch was given
    RunMode mode = RunMode::Interactive;
    bool help = false;
    bool restart = false;
    std::optional<std::string> log;
    std::optional<std::string> answers;
    std::optional<std::string> saveAnswers;
    GivenChoices choices;
    std::string recordPath;  // empty: install mode
    // Why the line is refused (an unknown switch, a bad value, switches that
    // exclude each other); empty when it is good.
    std::string error;

    bool Uninstall() const { return !recordPath.empty(); }
};

CommandLine ParseCommandLine(const char* commandLine);
