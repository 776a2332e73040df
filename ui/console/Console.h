#pragma once

#include <mutex>
#include <string>
#include <vector>

// The terminal or pipes the program talks through. Texts given to it are CP932
// (the forms' and the program's own, compiled as CP932) and shown in UTF-8;
// lines read are UTF-8 as typed. Both the user-interface thread and the job's
// worker thread (its message boxes) use it: Lock() keeps a whole exchange
// (a box and its answer) together.
class Console {
public:
    // Line: a line to answer with; End: no more input; Close: Ctrl+C came
    // first; Terminate: SIGTERM or SIGHUP came first; Refused: a line that
    // cannot be an answer (over the limit, or holding a NUL byte), shown
    // printable in the text read, its reason in Refusal().
    enum class Read { Line, End, Close, Terminate, Refused };
    // The longest answer line, in bytes: far beyond any Windows path.
    static constexpr size_t kLineLimit = 4096;

    Console();

    std::recursive_mutex& Lock() { return lock; }
    // Counts the lines and status texts written so far.
    unsigned long Written() const { return written; }
    bool OutputIsTerminal() const { return outputTerminal; }
    bool InputIsTerminal() const { return inputTerminal; }

    // One line of CP932 text, shown in UTF-8.
    void Line(const std::string& cp932);
    // A line already in UTF-8 (what the user typed, echoed when it came from a pipe).
    void Utf8Line(const std::string& utf8);
    // Several lines; CR LF or LF inside a text start a new line.
    void Lines(const std::vector<std::string>& cp932, const std::string& indent = "");
    // A status line: on a terminal redrawn in place, with the work's progress
    // bar (CP932; empty: none) in front of it; otherwise printed once per
    // change, without the bar.
    void Status(const std::string& cp932, const std::string& bar = "");
    // A line of the work's progress between the status lines of a pipe; the
    // status line after it is printed only if it changed.
    void ProgressLine(const std::string& cp932);
    // Ends an in-place status line so that other output starts on a line of
    // its own; one that shows a bar is cleared, since the bar tells nothing
    // once other lines follow.
    void EndStatus();

    // Waits for the next line of input (without its line end); a line over
    // the limit is never held whole.
    Read ReadLine(std::string& utf8);
    // Why the last Refused line was refused (CP932, a whole "tavrin: " line).
    const std::string& Refusal() const { return refusal; }

private:
    Read Take(const std::string& line, std::string& utf8);
    void Write(const std::string& utf8);
    int Columns() const;

    std::recursive_mutex lock;
    bool outputTerminal = false;
    bool inputTerminal = false;
    bool statusOpen = false;   // an in-place status line is on the screen
    bool statusBar = false;    // and it shows a progress bar
    std::string lastStatus;    // the status shown last, pipes only
    std::string pending;       // input read past the last line
    bool ended = false;
    bool overlong = false;       // the line being read is over the limit
    std::string overlongStart;   // its first bytes
    std::string refusal;
    unsigned long written = 0;
};

// The one console of the process.
Console& TheConsole();

// CP932 as UTF-8; a byte with no UTF-8 form shows as '?'.
std::string ToUtf8(const std::string& cp932);
// UTF-8 as CP932; false when the text has no CP932 form.
bool FromUtf8(const std::string& utf8, std::string& cp932);
// The texts of a control or label, split at its line breaks.
std::vector<std::string> SplitLines(const std::string& text);
