#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ui/Form.h"
#include "ui/WindowHost.h"

// A window host for tests: records every call as one line ("modal StatusForm",
// "timer StatusForm StatusTimer on", ...), lets the test drive a modal window
// and the main loop through callbacks, and installs itself for its lifetime.
// A window's handle is the form's address, so each window has its own.
class ScriptedWindowHost : public WindowHost {
public:
    ScriptedWindowHost() { SetWindowHost(this); }
    ~ScriptedWindowHost() override { SetWindowHost(nullptr); }

    std::vector<std::string> calls;
    // Drives a window shown modally, after its FormShow, unless that already ended it.
    std::function<void(TForm&)> whileModal;
    // Drives the main window, once the loop has shown it.
    std::function<void(TForm&)> whileRunning;
    // Runs when a window is made (a test may throw from it).
    std::function<void(TForm&)> onCreate;

    bool Visible(const TForm& form) const { return visible.count(&form) > 0; }
    bool Closed(const TForm& form) const { return closed.count(&form) > 0; }
    const TForm* ParentOf(const TForm& form) const
    {
        auto found = parents.find(&form);
        return found == parents.end() ? nullptr : found->second;
    }

    void CreateWindow(TForm& form) override
    {
        Record("create", form);
        if (onCreate)
            onCreate(form);
    }
    void DestroyWindow(TForm& form) override
    {
        Record("destroy", form);
        // A later form may be made at the same address.
        visible.erase(&form);
        closed.erase(&form);
        parents.erase(&form);
    }
    void Show(TForm& form) override
    {
        Record("show", form);
        visible.insert(&form);
        form.FormShow();
    }
    int ShowModal(TForm& form) override
    {
        Record("modal", form);
        visible.insert(&form);
        closed.erase(&form);
        form.FormShow();
        if (form.ModalResult == mrNone && !Closed(form) && whileModal)
            whileModal(form);
        const int result = form.ModalResult != mrNone ? form.ModalResult : (Closed(form) ? mrCancel : mrNone);
        visible.erase(&form);
        calls.push_back("modal end " + std::to_string(result));
        return result;
    }
    void Close(TForm& form) override
    {
        Record("close", form);
        closed.insert(&form);
        visible.erase(&form);
    }
    void SetTimer(TForm& form, TTimer& timer, bool on) override
    {
        calls.push_back(std::string("timer ") + form.Name + " " + timer.Name + (on ? " on" : " off"));
    }
    void SetParent(TForm& child, TForm& parent) override
    {
        calls.push_back(std::string("parent ") + child.Name + " " + parent.Name);
        parents[&child] = &parent;
    }
    WindowHandle Handle(TForm& form) override { return &form; }
    void SetApplicationTitle(const char* title) override { calls.push_back(std::string("title ") + title); }
    void ShowException(const char* message) override { calls.push_back(std::string("exception ") + message); }
    void Run(TForm& mainForm) override
    {
        Record("run", mainForm);
        Show(mainForm);
        if (whileRunning && !Closed(mainForm))
            whileRunning(mainForm);
    }

private:
    void Record(const char* what, const TForm& form) { calls.push_back(std::string(what) + " " + form.Name); }

    std::set<const TForm*> visible;
    std::set<const TForm*> closed;
    std::map<const TForm*, const TForm*> parents;
};

// Fires a timer as a toolkit would, every few milliseconds, while it stays
// enabled; false when it was still enabled after a minute.
inline bool TickWhileEnabled(TTimer& timer)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (timer.Enabled()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        timer.OnTimer();
    }
    return true;
}
