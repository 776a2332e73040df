#pragma once

#include "foundation/FString.h"

// Windows' message-box flags and answers, by their Windows values.
enum : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNO = 0x04,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};

// A window of the running front end, as the operating system knows it (HWND).
using WindowHandle = void*;

// What the foundation and the jobs ask of the user interface: message boxes and
// the folder dialog. The running front end (or a test) installs one at start;
// boxes may be asked from the worker thread.
class FUserInterface {
public:
    virtual ~FUserInterface() = default;
    // Shows a modal box owned by owner (null: no owner); returns the button pressed.
    virtual int MessageBox(WindowHandle owner, const char* text, const char* caption, unsigned flags) = 0;
    // Lets the user choose a folder; false when cancelled.
    virtual bool BrowseForFolder(WindowHandle owner, const char* title, FString& folder) = 0;
};

// The installed front end, or null. Not owned.
void SetUserInterface(FUserInterface* ui);
FUserInterface* GetUserInterface();

// Asks the installed front end. With none installed a box answers IDOK for
// MB_OK and MB_OKCANCEL and IDNO for MB_YESNO, and the folder dialog is cancelled.
int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, unsigned flags);
bool ShowBrowseForFolder(WindowHandle owner, const char* title, FString& folder);
