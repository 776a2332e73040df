/*
 * Turns a form into CP932 lines for the console. FormLines walks the controls in the form's order,
 * skips hidden ones and draws each by its kind, with the answer AnswerFor gives for it; FormStatus
 * picks a single text for the status line. Nothing is kept between calls, so the host can compare
 * two results line by line to find what changed.
 */
#include "ui/console/FormView.h"

#include <cstdio>

#include "ui/Form.h"
#include "ui/console/Answers.h"
#include "ui/console/Console.h"
#include "ui/console/Texts.h"

namespace {

// Two spaces, plus two for each parent: a control with one parent gets four.
std::string Indent(const TControl& control)
{
    std::string indent = "  ";
    for (const TControl* parent = control.Parent; parent != nullptr; parent = parent->Parent)
        indent += "  ";
    return indent;
}

// Hiding a parent hides what is inside it, even where the inner control's own Visible is still
// true.
bool Shown(const TControl& control)
{
    for (const TControl* c = &control; c != nullptr; c = c->Parent)
        if (!c->Visible)
            return false;
    return true;
}

// "<text>   answer", padded so that the answers line up.
std::string WithAnswer(std::string text, const std::string& answer, bool usable)
{
    if (!answer.empty()) {
        // Pad by bytes: a CP932 double-byte character is also two columns wide.
        if (text.size() < 44)
            text.resize(44, ' ');
        // Text of 44 bytes or more is not cut; its answer just follows after two spaces.
        text += "  " + answer;
    }
    if (!usable)
        text += "  " + Text(Says::DisabledMark);
    return text;
}

}  // namespace

std::vector<std::string> FormLines(const TForm& form)
{
    std::vector<std::string> lines;
    lines.push_back(std::string("== ") + form.Caption.Text() + " ==");
    if (form.Color != ColorButtonFace && form.Color != ColorDefault) {
        // The form's colour is Windows' 0x00BBGGRR; shown as the #RRGGBB a person reads.
        char rgb[8];
        // Red is the lowest byte, so 0x000000FF gives #FF0000. The seven characters and the
        // closing zero fill rgb exactly.
        std::snprintf(rgb, sizeof rgb, "#%02X%02X%02X", static_cast<unsigned>(form.Color & 0xFF),
                      static_cast<unsigned>((form.Color >> 8) & 0xFF), static_cast<unsigned>((form.Color >> 16) & 0xFF));
        lines.push_back("  " + Text(Says::Colour, {rgb}));
    }
    const std::vector<TControl*>& controls = form.Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        const TControl& control = *controls[i];
        if (!Shown(control))
            continue;
        const std::string indent = Indent(control);
        const std::string answer = AnswerFor(form, control);
        const std::string text = control.Text.Text();
        switch (control.Kind) {
        case ControlKind::Label: {
            // A label before its field is the field's name: "グループ名: text".
            const TControl* next = i + 1 < controls.size() ? controls[i + 1] : nullptr;
            // Joined only when the field directly follows the label in the list, under the same
            // parent; the answer and the disabled mark are then the field's.
            if (next != nullptr && next->Parent == control.Parent && Shown(*next) &&
                (next->Kind == ControlKind::Edit || next->Kind == ControlKind::ComboBox)) {
                lines.push_back(WithAnswer(indent + text + ": " + next->Text.Text(), AnswerFor(form, *next),
                                           next->Usable()));
                // The field is already printed with its label; without this it would appear twice.
                ++i;
            } else if (!text.empty()) {
                for (const std::string& line : SplitLines(text))
                    lines.push_back(indent + line);
            }
            break;
        }
        case ControlKind::GroupBox:
            lines.push_back(WithAnswer(indent + "[" + text + "]", "", control.Usable()));
            break;
        case ControlKind::Edit:
        case ControlKind::ComboBox:
            lines.push_back(WithAnswer(indent + text, answer, control.Usable()));
            break;
        case ControlKind::CheckBox:
            lines.push_back(WithAnswer(indent + (control.Checked ? "[x] " : "[ ] ") + text, answer, control.Usable()));
            break;
        case ControlKind::RadioButton:
            lines.push_back(WithAnswer(indent + (control.Checked ? "(*) " : "( ) ") + text, answer, control.Usable()));
            break;
        case ControlKind::Memo:
            for (const std::string& line : SplitLines(text))
                lines.push_back(indent + "| " + line);
            break;
        case ControlKind::Button:
            lines.push_back(WithAnswer(indent + "<" + text + ">", answer, control.Usable()));
            break;
        }
    }
    return lines;
}

std::string FormStatus(const TForm& form)
{
    // The first label in list order counts, whether it is visible or not.
    for (const TControl* control : form.Controls())
        if (control->Kind == ControlKind::Label)
            return control->Text.Text();
    return "";
}
