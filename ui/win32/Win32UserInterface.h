#pragma once

#include "foundation/FUserInterface.h"

// The message boxes and the folder dialog of setup.exe, in the W API with the
// texts converted from CP932. Boxes may be asked from the job's worker thread:
// owned by the progress window, they run their own message loop there.
class Win32UserInterface : public FUserInterface {
public:
    int MessageBox(WindowHandle owner, const char* text, const char* caption, unsigned flags) override;
    // File-system folders only. A folder whose name has no CP932 form is given
    // by its short name; without one it is refused with an error box.
    bool BrowseForFolder(WindowHandle owner, const char* title, FString& folder) override;
};
