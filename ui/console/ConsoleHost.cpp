#include "ui/console/ConsoleHost.h"

#include <algorithm>
#include <thread>

#include "ui/Form.h"
#include "ui/console/Answers.h"
#include "ui/console/CloseRequests.h"
#include "ui/console/Console.h"
#include "ui/console/Ending.h"
#include "ui/console/Texts.h"
#include "ui/console/FormView.h"

void ConsoleHost::CreateWindow(TForm& form) { windows[&form] = Window{}; }

void ConsoleHost::DestroyWindow(TForm& form)
{
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Ticking& t) { return &t.timer->Form == &form; }),
                 timers.end());
    windows.erase(&form);
}

void ConsoleHost::Show(TForm& form)
{
    windows[&form].shown = true;
    Print(form, false);
    form.FormShow();
}

int ConsoleHost::ShowModal(TForm& form)
{
    Show(form);
    Loop(form, [&] { return form.ModalResult != mrNone || !windows[&form].shown; });
    windows[&form].shown = false;
    return form.ModalResult != mrNone ? form.ModalResult : mrCancel;
}

void ConsoleHost::Close(TForm& form) { windows[&form].shown = false; }

void ConsoleHost::SetTimer(TForm&, TTimer& timer, bool on)
{
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Ticking& t) { return t.timer == &timer; }),
                 timers.end());
    if (on)
        timers.push_back({&timer, Clock::now() + std::chrono::milliseconds(timer.Interval)});
}

// The forms are drawn one after the other; a child window needs nothing more.
void ConsoleHost::SetParent(TForm&, TForm&) {}

// The form itself stands for its window: boxes owned by it need no more.
WindowHandle ConsoleHost::Handle(TForm& form) { return &form; }

void ConsoleHost::SetApplicationTitle(const char* text) { title = text; }

void ConsoleHost::ShowException(const char* message)
{
    Console& console = TheConsole();
    console.Line("-- " + title + " (error) --");
    console.Lines({message != nullptr ? message : ""}, "   ");
}

void ConsoleHost::Run(TForm& mainForm)
{
    mainForm.Show();
    Loop(mainForm, [&] { return !windows[&mainForm].shown; });
    TheConsole().EndStatus();
}

void ConsoleHost::Print(TForm& form, bool onlyChanges)
{
    Window& window = windows[&form];
    std::vector<std::string> lines = FormLines(form);
    Console& console = TheConsole();
    // Printed again when it changed or anything came in between (a box, another window).
    if (lines == window.printed && console.Written() == window.printedAt)
        return;
    if (onlyChanges && lines.size() == window.printed.size()) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] != window.printed[i])
                console.Line(lines[i]);
    } else {
        console.Lines(lines);
    }
    window.printed = std::move(lines);
    window.printedAt = console.Written();
}

void ConsoleHost::Loop(TForm& form, const std::function<bool()>& done)
{
    Console& console = TheConsole();
    bool answered = false;  // the form was printed before the last answer
    int endPresses = 0;
    while (!done()) {
        if (!timers.empty()) {
            Tick(form);
            answered = false;
            continue;
        }
        Print(form, answered);
        if (console.OutputIsTerminal())
            std::fputs("> ", stdout), std::fflush(stdout);
        std::string line;
        const Console::Read read = console.ReadLine(line);
        answered = false;
        switch (read) {
        case Console::Read::Terminate:
            // No job runs while a window waits for an answer.
            EndBySignal(EndRequest());
        case Console::Read::Close:
            if (!form.FormCloseRequest())
                console.Line(Said(Says::CannotCloseNow));
            continue;
        case Console::Read::End:
            EndOfInput(form, endPresses);
            continue;
        case Console::Read::Refused:
        case Console::Read::Line:
            break;
        }
        if (!console.InputIsTerminal())
            console.Utf8Line("> " + line);
        if (read == Console::Read::Refused) {
            console.Line(console.Refusal());
            continue;
        }
        const unsigned long before = console.Written();
        ApplyAnswer(form, line, boxes);
        // Just the changed lines when the answer showed nothing else (no box, no refusal).
        answered = console.Written() == before;
    }
}

// The end of input closes the window as its close box would: the idle dialog
// cancels, a window at its end closes. One that refuses is closed all the same
// the next time, since no answer can come any more.
void ConsoleHost::EndOfInput(TForm& form, int& presses)
{
    Console& console = TheConsole();
    if (presses++ == 0) {
        console.Line(Text(Says::EndOfInputCloses));
        if (form.FormCloseRequest())
            return;
    }
    console.Line(Said(Says::EndOfInputForced));
    Close(form);
}

void ConsoleHost::Tick(TForm& top)
{
    Clock::time_point due = timers.front().due;
    for (const Ticking& t : timers)
        due = std::min(due, t.due);
    // The end of the work a window waits for (the progress window's job) is
    // its last tick's news: it is given at once rather than up to an interval
    // late, so the window adds no wait to the job. Other ticks keep their interval.
    if (top.Work() != FormWork::None) {
        while (Clock::now() < due && top.Work() == FormWork::Running)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (top.Work() != FormWork::Running) {
            due = Clock::now();
            for (Ticking& t : timers)
                t.due = std::min(t.due, due);
        }
    }
    std::this_thread::sleep_until(due);
    Console& console = TheConsole();
    if (CloseRequestTake() && !top.FormCloseRequest() && !toldJobRuns) {
        console.Line(Said(Says::JobCannotStop));
        toldJobRuns = true;
    }
    if (EndRequest() != 0 && JobRuns() && !stopAsked) {
        console.Line(Said(Says::TerminatingInJob, {SignalName(EndRequest())}));
        JobStopRequest();
        stopAsked = true;
    }

    const Clock::time_point now = Clock::now();
    std::vector<TTimer*> ready;
    for (Ticking& t : timers) {
        if (t.due <= now) {
            ready.push_back(t.timer);
            t.due = now + std::chrono::milliseconds(t.timer->Interval);
        }
    }
    for (TTimer* timer : ready) {
        // An earlier handler may have stopped it.
        const bool still = std::any_of(timers.begin(), timers.end(), [&](const Ticking& t) { return t.timer == timer; });
        if (still && timer->OnTimer)
            timer->OnTimer();
    }
    const FormProgress progress = top.Progress();
    if (!console.OutputIsTerminal()) {
        const std::string line = meter.PipeLine(progress, now);
        if (!line.empty())
            console.ProgressLine(line);
    }
    if (!timers.empty()) {
        console.Status(FormStatus(top), console.OutputIsTerminal() ? meter.Bar(progress, now) : "");
    } else {
        console.EndStatus();
        if (EndRequest() != 0 && !JobRuns()) {
            // The job has ended: its result is shown, then the program ends.
            Print(top, false);
            EndBySignal(EndRequest());
        }
    }
}
