/*
 * Keeps the one installed window host and a fallback that makes no windows, so Host() gives a
 * usable object at any time.
 */
#include "ui/WindowHost.h"

#include "ui/Form.h"

namespace {

class NoWindows : public WindowHost {
public:
    void CreateWindow(TForm&) override {}
    void DestroyWindow(TForm&) override {}
    void Show(TForm& form) override { form.FormShow(); }
    // Nothing waits here: a form whose FormShow sets no result hands back the ModalResult it had
    // before.
    int ShowModal(TForm& form) override
    {
        form.FormShow();
        return form.ModalResult;
    }
    void Close(TForm&) override {}
    void SetTimer(TForm&, TTimer&, bool) override {}
    void SetParent(TForm&, TForm&) override {}
    WindowHandle Handle(TForm&) override { return nullptr; }
    void SetApplicationTitle(const char*) override {}
    void ShowException(const char*) override {}
    void Run(TForm& mainForm) override { mainForm.Show(); }
};

NoWindows noWindows;
WindowHost* installed = nullptr;

}  // namespace

// The host must outlive its installation, because only the pointer is kept.
void SetWindowHost(WindowHost* host) { installed = host; }

WindowHost& Host() { return installed != nullptr ? *installed : noWindows; }
