/*
 * Builds the windows of one run into three global pointers and takes them down again. The install
 * set has a fixed order because the background is constructed from the texts of the job that the
 * dialog holds once it is created.
 */
#include "ui/ProgramWindows.h"

#include "foundation/FString.h"
#include "installer/Installer.h"
#include "ui/Back.h"
#include "ui/Main.h"
#include "ui/Status.h"

TMainForm* MainForm = nullptr;
TBackForm* BackForm = nullptr;
TStatusForm* StatusForm = nullptr;

namespace {

// A getter that returns false leaves its field at the default, so one FString can serve all three
// in turn.
BackgroundTexts BackgroundOf(CInstaller& job)
{
    BackgroundTexts texts;
    FString text;
    if (job.GetCopyrightTitle(text))
        texts.title = text.Text();
    if (job.GetCopyright(text))
        texts.copyright = text.Text();
    if (job.GetUrl(text))
        texts.url = text.Text();
    texts.colour = static_cast<std::uint32_t>(job.GetBackgroundColor());
    return texts;
}

}  // namespace

void CreateInstallWindows()
{
    MainForm = new TMainForm();
    MainForm->Create();
    BackForm = new TBackForm(*MainForm, BackgroundOf(*MainForm->InstallJob));
    BackForm->Create();
    StatusForm = new TStatusForm();
    StatusForm->Create();
}

void CreateUninstallWindow(const char* recordPath)
{
    StatusForm = new TStatusForm();
    StatusForm->Create();
    StatusForm->CreateUninstallJob(recordPath);
}

void DestroyWindows()
{
    // Two passes: each window made is destroyed before the first form object is deleted. Null
    // entries are skipped, and deleting null does nothing, so the set of either mode can be taken
    // down here.
    for (TForm* form : {static_cast<TForm*>(StatusForm), static_cast<TForm*>(BackForm), static_cast<TForm*>(MainForm)}) {
        if (form != nullptr)
            form->Destroy();
    }
    delete StatusForm;
    delete BackForm;
    delete MainForm;
    StatusForm = nullptr;
    BackForm = nullptr;
    MainForm = nullptr;
}
