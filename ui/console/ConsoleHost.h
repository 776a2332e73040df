#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/WindowHost.h"
#include "ui/console/Progress.h"

class ConsoleBoxes;

// The forms shown on the console. A shown window is printed; while a timer
// runs its handler is called at its interval and the window's status line is
// shown (no input is read then, so piped answers wait for the decision they
// belong to), with the progress of the window's work (Progress.h); otherwise the window on top waits for one answer a line (see
// Answers.h) and is printed again after each. Ctrl+C and the end of input go
// to the window's FormCloseRequest, as its close box would; a window that
// still waits at the end of input is closed. SIGTERM or SIGHUP ends the
// program while no job runs; during a job the job is asked to stop and the
// program ends, with the job's result shown, when it has ended.
class ConsoleHost : public WindowHost {
public:
    explicit ConsoleHost(ConsoleBoxes& boxes) : boxes(boxes) {}

    void CreateWindow(TForm& form) override;
    void DestroyWindow(TForm& form) override;
    void Show(TForm& form) override;
    int ShowModal(TForm& form) override;
    void Close(TForm& form) override;
    void SetTimer(TForm& form, TTimer& timer, bool on) override;
    void SetParent(TForm& child, TForm& parent) override;
    WindowHandle Handle(TForm& form) override;
    void SetApplicationTitle(const char* title) override;
    void ShowException(const char* message) override;
    void Run(TForm& mainForm) override;

private:
    using Clock = std::chrono::steady_clock;

    struct Window {
        bool shown = false;
        std::vector<std::string> printed;  // the lines printed last
        unsigned long printedAt = 0;        // the console's count of writes after them
    };
    struct Ticking {
        TTimer* timer;
        Clock::time_point due;
    };

    // Runs form, the window on top, until done() is true.
    void Loop(TForm& form, const std::function<bool()>& done);
    void Tick(TForm& top);
    // Prints the form; with onlyChanges, just the lines its last answer changed.
    void Print(TForm& form, bool onlyChanges);
    void EndOfInput(TForm& form, int& presses);

    ConsoleBoxes& boxes;
    std::map<const TForm*, Window> windows;
    std::vector<Ticking> timers;
    std::string title;
    bool toldJobRuns = false;  // a refused Ctrl+C during the job is explained once
    bool stopAsked = false;
    ProgressMeter meter;
};
