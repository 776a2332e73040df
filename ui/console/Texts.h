#pragma once

#include <initializer_list>
#include <string>

// The front end's own lines (not the windows' texts, which are the program's):
// Japanese under a Japanese locale (LC_ALL, LC_MESSAGES or LANG starting with
// "ja"), English otherwise. One row per line, both languages side by side.
enum class Says {
    Disabled,          // %s: the answer's name
    NeedsValue,        // %s: the key, %s: its form
    TakesNoValue,      // %s: the key, %s: the key
    TakesZeroOrOne,    // %s: the key
    NoShiftJis,
    HoldsNul,
    TooLong,           // %s: the limit in bytes
    NoDefaultButton,
    NoCancelButton,
    UnknownAnswer,     // %s: what was typed
    AnswersHead,
    EmptyLine,
    Press,             // %s: a button's caption
    Choose,            // %s: a radio button's caption
    PathNote,
    ThisList,
    DisabledMark,
    Colour,            // %s: #RRGGBB
    CannotCloseNow,
    EndOfInputCloses,
    EndOfInputForced,
    JobCannotStop,
    Terminating,       // %s: the signal's name
    TerminatingInJob,  // %s: the signal's name
    BoxHead,           // %s: the caption
    BoxAnswers,
    BoxEndOfInput,     // %s: the button's name
    BoxCannotClose,
    BoxUnknown,        // %s: the button names, %s: the default button's name
    IconError,
    IconQuestion,
    IconWarning,
    IconInformation,
    HelpFile,          // %s: the Windows path
    HelpTextCut,       // %s: the limit in bytes
    CommandLineNoShiftJis,
    UnknownOption,     // %s: the option
    Usage,             // several lines
    ExitHead,
    ExitSignal,
    Version,           // %s: the version
    ProgressFiles,     // %s: the files done, %s: the files counted
    ProgressFilesRate, // %s: files a second
    ProgressLine,      // %s: the percent done, %s: the figures
};

enum class RunOutcome;

// True when the user's locale is Japanese.
bool JapaneseUser();
// The line in the user's language (CP932), each "%s" replaced in turn by the
// next of args (CP932).
std::string Text(Says what, std::initializer_list<std::string> args = {});
// "tavrin: " and the line, as the front end's own lines start.
std::string Said(Says what, std::initializer_list<std::string> args = {});
// What an outcome of a run means, for the usage's table of exit codes.
std::string OutcomeMeaning(RunOutcome outcome);
