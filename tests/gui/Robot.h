#pragma once

#include <windows.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/win32/RemoveTree.h"

// A robot for the real windows of another process: starts the program, finds
// its windows and controls, reads their state, presses keys and buttons, types
// into fields, answers message boxes and the folder dialog, and takes
// screenshots. Every wait is bounded and polls.
struct RobotProbeBlock;

namespace robot {

// Polls until done() holds or the time runs out; true when it held.
template <typename Condition>
bool WaitUntil(Condition done, int milliseconds = 15000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class Process {
public:
    Process() = default;
    ~Process();  // ends the program if it still runs
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts program with the command-line tail in folder (its current
    // folder). environment: NAME=value entries added to or replacing ours.
    bool Start(const std::wstring& program, const std::wstring& tail, const std::wstring& folder,
               const std::vector<std::wstring>& environment = {});
    DWORD Id() const { return info.dwProcessId; }
    HANDLE Handle() const { return info.hProcess; }
    bool Running() const;
    // True when the program ended within the time; its exit code.
    bool WaitExit(int milliseconds, DWORD* exitCode = nullptr);
    void Kill();

private:
    PROCESS_INFORMATION info{};
};

// Top-level windows of a process, visible or not.
std::vector<HWND> TopLevelWindows(DWORD processId);
// The first top-level window of the process with that class, or null.
HWND FindTopLevel(DWORD processId, const wchar_t* className, bool visibleOnly = true);
// Waits for such a window; null when none came.
HWND WaitForTopLevel(DWORD processId, const wchar_t* className, int milliseconds = 15000);

std::wstring ClassOf(HWND window);
std::wstring TextOf(HWND window);  // WM_GETTEXT, so the control's own text
// The texts the toolkit keeps in the properties "TavrinName" and "TavrinHint".
std::wstring NameOf(HWND window);
std::wstring HintOf(HWND window);
// The descendant window (control) of that name, or null.
HWND FindControl(HWND form, const wchar_t* name);
// Its rectangle in its parent's client area (left, top, width, height).
RECT RectInParent(HWND window);
RECT ClientRect(HWND window);  // (0, 0, width, height)
bool Checked(HWND button);
// The window that has the keyboard focus in the thread of window.
HWND FocusIn(HWND window);
// The lines of a list box or the items of a combo box.
std::vector<std::wstring> ItemsOf(HWND comboBox);

struct Font {
    std::wstring face;
    int height = 0;  // pixels as LOGFONT gives them: positive the cell, negative the characters
    int lineHeight = 0;  // the step of its lines (the cell height), pixels
    int weight = 0;
    bool italic = false;
    bool underline = false;
    int charset = 0;
};
struct Colors {
    COLORREF text = CLR_INVALID;
    COLORREF back = CLR_INVALID;
    bool transparent = false;
};

// Reads what only the program's own process can (fonts, colours, tooltip
// texts) through a probe DLL that the system hooks into the program's
// user-interface thread. One per program run.
class Probe {
public:
    explicit Probe(HWND anyWindowOfTheThread);
    ~Probe();
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    bool Ready() const { return hook != nullptr && block != nullptr; }
    bool FontOf(HWND window, Font& font);
    bool ColorsOf(HWND window, Colors& colors);
    // The tooltip texts of a form's controls, by control window.
    std::map<HWND, std::wstring> Tooltips(HWND form);

private:
    bool Ask(HWND window, long request);

    HMODULE module = nullptr;
    HHOOK hook = nullptr;
    HANDLE mapping = nullptr;
    ::RobotProbeBlock* block = nullptr;
};

// Input, posted to the program's queue so the robot never blocks on a modal loop.
void PressKey(HWND window, WORD key);      // WM_KEYDOWN and WM_KEYUP
void PressKeyInFocus(HWND anyWindow, WORD key);  // to the focused window of that thread
void Click(HWND button);                   // BM_CLICK
// Replaces the text of an edit or combo box and notifies its owner as typing does.
bool Type(HWND field, const std::wstring& text);

// A message box (#32770 without a folder tree) shown by the process, or null.
HWND FindMessageBox(DWORD processId);
HWND WaitForMessageBox(DWORD processId, int milliseconds = 15000);
// The box's message (its static texts joined by newlines).
std::wstring MessageBoxText(HWND box);
// The box's push buttons, by ID (IDOK, IDYES, ...), with their captions.
std::map<int, std::wstring> MessageBoxButtons(HWND box);
bool AnswerMessageBox(HWND box, int buttonId);
// Waits for the box to go; true when it went.
bool WaitGone(HWND window, int milliseconds = 15000);

// The folder dialog (#32770 holding a tree), or null.
HWND WaitForFolderDialog(DWORD processId, int milliseconds = 15000);
// Selects the folder in the dialog (BFFM_SETSELECTIONW) and presses OK.
bool ChooseFolder(HWND dialog, DWORD processId, const std::wstring& folder);

// Saves the whole screen as a PNG file.
bool SaveScreenshot(const std::wstring& path);
// The colour of one pixel of the screen.
COLORREF ScreenPixel(int x, int y);

// Files, for the tests' fixtures and checks.
bool CopyTree(const std::wstring& from, const std::wstring& to);
bool Exists(const std::wstring& path);
std::wstring HostToWindows(const std::string& hostPath);  // Z:\... for a host path (ASCII or UTF-8)

}  // namespace robot
