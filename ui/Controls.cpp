/*
 * Keeps the state of a form's controls and timers and applies the user's input to the controls.
 * Both register with their form when constructed, so the form's TForm part must exist first. Input
 * is ignored unless the control and its parents are enabled and visible.
 */
#include "ui/Controls.h"

#include "ui/Form.h"
#include "ui/WindowHost.h"

TControl::TControl(TForm& form, const char* name, ControlKind kind, TControl* parent, Bounds bounds, int tabOrder)
    : Form(form), Name(name), Kind(kind), Parent(parent), Position(bounds), TabOrder(tabOrder)
{
    form.AddControl(*this);
}

bool TControl::Usable() const
{
    for (const TControl* c = this; c != nullptr; c = c->Parent) {
        if (!c->Enabled || !c->Visible)
            return false;
    }
    return true;
}

bool TControl::Click()
{
    if (!Usable())
        return false;
    if (Kind == ControlKind::CheckBox) {
        Checked = !Checked;
    } else if (Kind == ControlKind::RadioButton) {
        for (TControl* sibling : Form.Controls()) {
            if (sibling->Kind == ControlKind::RadioButton && sibling->Parent == Parent)
                sibling->Checked = sibling == this;
        }
    }
    // Runs after Checked has changed, so the handler sees the new state.
    if (OnClick)
        OnClick();
    return true;
}

bool TControl::Type(const char* text)
{
    if (!Usable() || ReadOnly || (Kind != ControlKind::Edit && Kind != ControlKind::ComboBox))
        return false;
    Text.Assign(text);
    return true;
}

TTimer::TTimer(TForm& form, const char* name, int interval) : Form(form), Name(name), Interval(interval)
{
    form.AddTimer(*this);
}

void TTimer::SetEnabled(bool on)
{
    // A repeated call with the same state does not reach the toolkit's timer again.
    if (on == enabled)
        return;
    enabled = on;
    Host().SetTimer(Form, *this, on);
}
