#pragma once

class TMainForm;
class TBackForm;
class TStatusForm;

// The three windows; a window not made in the current mode stays null.
extern TMainForm* MainForm;
extern TBackForm* BackForm;
extern TStatusForm* StatusForm;

// The windows of each mode, made in their binding order: the dialog (whose
// creation makes the install job), the background, which shows the job's
// texts, then the hidden progress window; or only the progress window with its
// uninstall job. DestroyWindows destroys whatever was made, the dialog (and so
// the job it owns) last, and empties the globals.
void CreateInstallWindows();
void CreateUninstallWindow(const char* recordPath);
void DestroyWindows();
