// Run beside setup.exe under Wine: waits for the options dialog inside the
// background, checks that its controls can be found by name, then cancels
// with Escape, answers the box and waits for setup.exe to end. Exit code 0
// when all of that happened.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The property holds a global atom, which other processes can read too. A window without the
// property gives an empty name.
std::wstring NameOf(HWND window)
{
    auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropW(window, L"TavrinName")));
    wchar_t name[256] = L"";
    if (atom != 0)
        GlobalGetAtomNameW(atom, name, 256);
    return name;
}

struct Search {
    const wchar_t* name;
    HWND found;
};

BOOL CALLBACK Named(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    if (NameOf(window) == search->name) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// EnumChildWindows visits all descendants, so controls inside a group box are found as well. Null
// when no name matches.
HWND Control(HWND form, const wchar_t* name)
{
    Search search{name, nullptr};
    EnumChildWindows(form, Named, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Tests before each sleep of 50 ms: a limit of 30000 allows 600 tries. Time spent in the condition
// itself is not counted.
template <typename Condition>
bool WaitFor(Condition condition, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 50) {
        if (condition())
            return true;
        Sleep(50);
    }
    return false;
}

int Fail(const char* what)
{
    std::fprintf(stderr, "smoke: %s\n", what);
    return 1;
}

}  // namespace

int main()
{
    HWND back = nullptr;
    HWND dialog = nullptr;
    // The lambda fills back and dialog by reference, and the code below goes on using them.
    if (!WaitFor([&] {
            back = FindWindowW(L"TavrinBackForm", nullptr);
            dialog = back != nullptr ? FindWindowExW(back, nullptr, L"TavrinMainForm", nullptr) : nullptr;
            return dialog != nullptr && IsWindowVisible(back) && IsWindowVisible(dialog);
        }, 30000))
        return Fail("the dialog did not appear inside the background");
    for (const wchar_t* name : {L"OkBtn", L"CancelBtn", L"FolderEdit", L"GroupCombo", L"StartupCheck"}) {
        HWND control = Control(dialog, name);
        if (control == nullptr || !IsWindowVisible(control))
            return Fail("a control of the dialog cannot be found by its name");
    }
    DWORD process = 0;
    GetWindowThreadProcessId(back, &process);
    // Opened while setup.exe is still running; the handle can be waited on even after the process
    // has ended.
    HANDLE setup = OpenProcess(SYNCHRONIZE, FALSE, process);

    HWND ok = Control(dialog, L"OkBtn");
    // Posted to the button so that it passes through the message loop like a real key. lParam 1 is
    // a repeat count of one with bit 30 clear, thus a fresh press.
    PostMessageW(ok, WM_KEYDOWN, VK_ESCAPE, 1);
    HWND box = nullptr;
    if (!WaitFor([&] {
            // Other programs may show windows of the standard dialog class too, so all of them are
            // walked and matched by process.
            for (box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box != nullptr;
                 box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(box, &owner);
                if (owner == process && IsWindowVisible(box))
                    return true;
            }
            return false;
        }, 10000))
        return Fail("Escape showed no box");
    // Has the effect of pressing the box's OK button.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    if (setup == nullptr || WaitForSingleObject(setup, 10000) != WAIT_OBJECT_0)
        return Fail("setup.exe did not end after the cancel box");
    std::fprintf(stderr, "smoke: the dialog was shown and cancelled\n");
    return 0;
}
