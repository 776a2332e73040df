/*
 * Keeps a form's state and passes its window operations to the installed host; Create makes the
 * window before FormCreate runs, and Destroy runs FormDestroy while the window still exists.
 */
#include "ui/Form.h"

#include "ui/WindowHost.h"

TForm::TForm(const char* name) : Name(name) {}

TForm::~TForm()
{
    if (created)
        Host().DestroyWindow(*this);
}

void TForm::Create()
{
    Host().CreateWindow(*this);
    created = true;
    FormCreate();
    if (VisibleAtCreation)
        Show();
}

void TForm::Destroy()
{
    if (!created)
        return;
    // Cleared first, so that a second Destroy, even from within FormDestroy, and the destructor
    // leave the window alone.
    created = false;
    FormDestroy();
    Host().DestroyWindow(*this);
}

void TForm::Show() { Host().Show(*this); }

int TForm::ShowModal()
{
    ModalResult = mrNone;
    return Host().ShowModal(*this);
}

void TForm::Close() { Host().Close(*this); }

WindowHandle TForm::Handle() { return Host().Handle(*this); }

bool TForm::PressEnter() { return PressButton(false); }

bool TForm::PressEscape() { return PressButton(true); }

bool TForm::PressButton(bool cancel)
{
    for (TControl* control : controls) {
        if (control->Kind == ControlKind::Button && (cancel ? control->IsCancel : control->IsDefault))
            return control->Click();
    }
    return false;
}
