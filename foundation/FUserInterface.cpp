/*
 * Keeps one atomic pointer to the front end, so a worker thread can read it while another sets it,
 * and answers itself when it is null.
 */
#include "foundation/FUserInterface.h"

#include <atomic>

namespace {
std::atomic<FUserInterface*> installed{nullptr};
}

void SetUserInterface(FUserInterface* ui)
{
    installed = ui;
}

FUserInterface* GetUserInterface()
{
    return installed;
}

int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, unsigned flags)
{
    if (FUserInterface* ui = installed)
        return ui->MessageBox(owner, text, caption, flags);
    // The mask drops the icon bits: MB_YESNO | MB_ICONQUESTION is 0x24, leaving 0x04.
    return (flags & 0x0F) == MB_YESNO ? IDNO : IDOK;
}

bool ShowBrowseForFolder(WindowHandle owner, const char* title, FString& folder)
{
    if (FUserInterface* ui = installed)
        return ui->BrowseForFolder(owner, title, folder);
    return false;
}
