// setup.exe under Wine: the time from process start until the dialog is
// visible, and an install of a 10,000-file package through the windows
// against "cmd /c xcopy /e /i" of the same tree, taking turns.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/gui/Session.h"

using namespace robot;

namespace {

// Seconds from an arbitrary starting point, so only differences between two calls mean anything.
// The counter's frequency does not change while the system runs and is asked for once.
double Now()
{
    static LARGE_INTEGER frequency{};
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; with an even count
// the upper of the two middle values is taken, for example the third smallest of four.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void StartupRounds(int rounds)
{
    TempFolder package;
    MakePackage(package, "[SETUP]\nTitle=起動の計測\n[FOLDER]\nFolderName=計測\n");
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        Process process;
        const double start = Now();
        if (!process.Start(package / L"setup.exe", L"", package.Path()))
            return;
        HWND dialog = nullptr;
        WaitUntil(
            [&] {
                // The main form is looked for as a child of the back form, so it is found only
                // once both exist. The lambda writes to the outer variable, which leaves the
                // handle ready for the key press after the wait.
                HWND back = FindTopLevel(process.Id(), L"TavrinBackForm");
                dialog = back != nullptr ? FindWindowExW(back, nullptr, L"TavrinMainForm", nullptr) : nullptr;
                return dialog != nullptr && IsWindowVisible(dialog);
            },
            30000);
        // Taken before the dialog is closed, so closing and answering the message box do not
        // count.
        times.push_back(Now() - start);
        PressKeyInFocus(dialog, VK_ESCAPE);
        if (HWND box = WaitForMessageBox(process.Id()))
            AnswerMessageBox(box, IDOK);
        process.WaitExit(15000);
    }
    std::printf("start-up to the visible dialog: median %.3f s, min %.3f s, max %.3f s (%d runs)\n", Median(times),
                *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()), rounds);
}

// 100 folders of 100 files of 1 KiB.
bool MakeTree(const std::wstring& root, int files)
{
    const std::string bytes(1024, 'x');
    for (int i = 0; i < files; ++i) {
        std::wstring path = root + L"\\フォルダ" + std::to_wstring(i / 100) + L"\\ファイル" + std::to_wstring(i) + L".txt";
        if (!WriteFileBytes(path, bytes))
            return false;
    }
    return true;
}

// Gives the seconds of the install alone, or -1 when it does not start or does not end in time.
// The clock starts after the target has been typed and stops before the status window is closed.
double InstallThroughWindows(const TempFolder& package, const std::wstring& target)
{
    SetupRun run;
    if (!run.StartInstall(package.Path()))
        return -1;
    Type(run.Control(run.Dialog(), L"FolderEdit"), target);
    const double start = Now();
    Click(run.Control(run.Dialog(), L"OkBtn"));
    if (!run.WaitForEnd(600000))
        return -1;
    const double seconds = Now() - start;
    PressKeyInFocus(run.Status(), VK_RETURN);
    run.WaitExit();
    return seconds;
}

double Xcopy(const std::wstring& source, const std::wstring& target)
{
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    Process process;
    const double start = Now();
    // With /c the shell ends when xcopy does, so waiting for the shell covers the whole copy. /i
    // takes a target that does not exist yet for a folder instead of asking, and /e copies empty
    // folders too.
    if (!process.Start(std::wstring(system) + L"\\cmd.exe", L"/c xcopy /e /i /q \"" + source + L"\" \"" + target + L"\" >nul",
                       L""))
        return -1;
    process.WaitExit(600000);
    return Now() - start;
}

void InstallRounds(int rounds, int files)
{
    TempFolder package, targets(L"計測先");
    MakePackage(package, "[FOLDER]\nFolderName=計測\n[LOCALFILES]\nSource=files\n");
    if (!MakeTree(package / L"files", files))
        return;
    std::vector<double> setup, xcopy, ratios;
    for (int i = 0; i < rounds; ++i) {
        const std::wstring a = targets / (L"setup" + std::to_wstring(i));
        const std::wstring b = targets / (L"xcopy" + std::to_wstring(i));
        double s, x;
        // The order changes each round, because whichever runs second may find the source files
        // already in the system's cache. With four rounds each goes first twice.
        if (i % 2 == 0) {
            s = InstallThroughWindows(package, a);
            x = Xcopy(package / L"files", b);
        } else {
            x = Xcopy(package / L"files", b);
            s = InstallThroughWindows(package, a);
        }
        // Outside both timings, and done every round so that the copies do not pile up on the
        // disk.
        RemoveTree(a);
        RemoveTree(b);
        std::printf("round %d: setup.exe %.2f s, xcopy %.2f s\n", i + 1, s, x);
        setup.push_back(s);
        xcopy.push_back(x);
        // Each ratio pairs two times of the same round, so a slow spell of the machine touches
        // both. The median of the ratios may differ from the ratio of the two medians.
        ratios.push_back(s / x);
    }
    std::printf("install of %d files through the windows: median %.2f s; xcopy /e /i: median %.2f s; "
                "setup/xcopy median %.2f\n",
                files, Median(setup), Median(xcopy), Median(ratios));
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "all";
    if (mode == "startup" || mode == "all")
        StartupRounds(argc > 2 ? std::atoi(argv[2]) : 10);
    // The meaning of the second argument depends on the mode: "install 500 2" installs 500 files
    // in 2 rounds, while "all 5 2" makes 5 start-ups and then 2 rounds with 10000 files.
    if (mode == "install" || mode == "all")
        InstallRounds(argc > 3 ? std::atoi(argv[3]) : 4, argc > 2 && mode == "install" ? std::atoi(argv[2]) : 10000);
    return 0;
}
