#pragma once

#include <memory>
#include <string>

#include "tests/gui/Robot.h"

// What the robot's cases share: package folders, setup.exe runs through its
// windows, screenshots and the install's traces in the prefix.

// A fresh folder with a Japanese name under the temporary folder, removed at the end.
class TempFolder {
public:
    explicit TempFolder(const std::wstring& stem = L"パッケージ");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return path; }
    std::wstring operator/(const std::wstring& name) const { return path + L"\\" + name; }

private:
    std::wstring path;
};

// Where the build put setup.exe, the sample package and the screenshots.
std::wstring SetupExe();
std::wstring SamplePackage();
// bytes written to folder\name, sub-folders made as needed.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);
// A package of its own: setup.ini (given as a CP932 literal, "\n" written as
// CR LF) and setup.exe beside it.
bool MakePackage(const TempFolder& folder, const std::string& script);

// One run of setup.exe in install or uninstall mode.
class SetupRun {
public:
    SetupRun() = default;
    ~SetupRun();

    // Install mode from the package folder; waits for the dialog inside the background.
    bool StartInstall(const std::wstring& packageFolder, const std::vector<std::wstring>& environment = {});
    // Uninstall mode: program and the whole tail, as the Uninstall entry gives them.
    bool StartUninstall(const std::wstring& program, const std::wstring& tail);

    robot::Process& Process() { return process; }
    DWORD Id() const { return process.Id(); }
    HWND Dialog() const { return dialog; }
    HWND Background() const { return background; }
    // The progress window (hidden until shown), found when first asked for.
    HWND Status();
    HWND Control(HWND form, const wchar_t* name) const { return robot::FindControl(form, name); }
    robot::Probe& Probe();

    // The progress window visible; its end state (ReBootBtn enabled).
    bool WaitForStatusShown(int milliseconds = 15000);
    bool WaitForEnd(int milliseconds = 60000);
    // Escape on the dialog, its box answered; the program ends.
    bool CancelWithEscape(std::wstring* boxText = nullptr);
    bool WaitExit(int milliseconds = 15000) { return process.WaitExit(milliseconds); }

private:
    robot::Process process;
    HWND dialog = nullptr;
    HWND background = nullptr;
    HWND status = nullptr;
    std::unique_ptr<robot::Probe> probe;
};

// UTF-8 for failure messages.
std::string Utf8(const std::wstring& text);
// The visible top-level windows of a process, class and text, for failure messages.
std::string VisibleWindows(DWORD processId);

// Saves the screen as <build>/screenshots/cp<ANSI code page>/<name>.png.
void Screenshot(const std::wstring& name);

// The prefix: special folders, registry strings, shortcut targets.
std::wstring SpecialFolder(int csidl);
// The string value, or "<missing>".
std::wstring RegistryString(HKEY root, const std::wstring& key, const wchar_t* value);
bool RegistryKeyExists(HKEY root, const std::wstring& key);
// The target path of a .LNK file, or empty.
std::wstring ShortcutTarget(const std::wstring& linkPath);
