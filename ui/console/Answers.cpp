#include "ui/console/Answers.h"

#include <cstring>

#include "ui/Form.h"
#include "ui/console/Console.h"
#include "ui/console/ConsoleBoxes.h"

namespace {

enum class Kind { Text, Flag, Radio, Press, Browse };

struct Field {
    const char* key;
    const char* control;
    Kind kind;
    const char* otherControl;  // Radio: the button that 0 chooses
};

const Field kFields[] = {
    {"group", "GroupCombo", Kind::Text, nullptr},
    {"folder", "FolderEdit", Kind::Text, nullptr},
    {"allusers", "AllUsersRadio", Kind::Radio, "CurrentUserRadio"},
    {"startup", "StartupCheck", Kind::Flag, nullptr},
    {"desktop", "DesktopCheck", Kind::Flag, nullptr},
    {"filetypes", "FileTypeCheck", Kind::Flag, nullptr},
    {"autorun", "AutoRunCheck", Kind::Flag, nullptr},
    {"default", "DefaultBtn", Kind::Press, nullptr},
    {"browse", "OpenBtn", Kind::Browse, nullptr},
    {"help", "HelpBtn", Kind::Press, nullptr},
};

TControl* Find(const TForm& form, const char* name)
{
    for (TControl* control : form.Controls())
        if (std::strcmp(control->Name, name) == 0)
            return control;
    return nullptr;
}

void Say(const std::string& text) { TheConsole().Line("tavrin: " + text); }

// "startup (スタートアップに登録する)": the key and, where it has one, the caption.
std::string Named(const Field& field, const TControl& control)
{
    std::string name = field.key;
    if (control.Text.Length() > 0 && control.Kind != ControlKind::Edit && control.Kind != ControlKind::ComboBox)
        name += std::string(" (") + control.Text.Text() + ")";
    return name;
}

void RefuseDisabled(const Field& field, const TControl& control)
{
    Say(Named(field, control) + " cannot be changed now: it is disabled; nothing changed");
}

// A Windows path for the folder dialog: a host path (starting with '/') lies on drive Z:.
std::string AsWindowsPath(const std::string& cp932)
{
    if (cp932.empty() || cp932[0] != '/')
        return cp932;
    std::string path = "Z:";
    for (char c : cp932)
        path += c == '/' ? '\\' : c;
    return path;
}

void Apply(const Field& field, TControl& control, TForm& form, bool hasValue, const std::string& value,
           ConsoleBoxes& boxes)
{
    const bool takesValue = field.kind != Kind::Press;
    if (takesValue != hasValue) {
        Say(std::string(field.key) + (takesValue ? " needs a value: " + AnswerFor(form, control)
                                                 : " takes no value; type just " + std::string(field.key)) +
            "; nothing changed");
        return;
    }
    if (field.kind == Kind::Flag || field.kind == Kind::Radio) {
        if (value != "0" && value != "1") {
            Say(std::string(field.key) + " takes 0 or 1; nothing changed");
            return;
        }
    }
    std::string text;
    if ((field.kind == Kind::Text || field.kind == Kind::Browse) && !FromUtf8(value, text)) {
        Say("the text has no Shift-JIS (CP932) form, which Windows paths and names need; nothing changed");
        return;
    }
    TControl* target = &control;
    if (field.kind == Kind::Radio && value == "0")
        target = Find(form, field.otherControl);
    if (target == nullptr || !target->Usable()) {
        RefuseDisabled(field, target != nullptr ? *target : control);
        return;
    }
    switch (field.kind) {
    case Kind::Text:
        target->Type(text.c_str());
        break;
    case Kind::Flag:
        if (target->Checked != (value == "1"))
            target->Click();
        break;
    case Kind::Radio:
    case Kind::Press:
        target->Click();
        break;
    case Kind::Browse:
        boxes.ChooseFolder(AsWindowsPath(text));
        target->Click();
        boxes.ChooseFolder("");
        break;
    }
}

const TControl* ButtonWith(const TForm& form, bool cancel)
{
    for (const TControl* control : form.Controls())
        if (control->Kind == ControlKind::Button && (cancel ? control->IsCancel : control->IsDefault))
            return control;
    return nullptr;
}

}  // namespace

std::string AnswerFor(const TForm& form, const TControl& control)
{
    if (control.Kind == ControlKind::Button && control.IsDefault)
        return "Enter";
    if (control.Kind == ControlKind::Button && control.IsCancel)
        return "esc";
    for (const Field& field : kFields) {
        if (std::strcmp(field.control, control.Name) == 0 ||
            (field.otherControl != nullptr && std::strcmp(field.otherControl, control.Name) == 0)) {
            if (Find(form, field.control) == nullptr)
                return "";
            switch (field.kind) {
            case Kind::Text: return std::string(field.key) + "=TEXT";
            case Kind::Flag: return std::string(field.key) + "=0|1";
            case Kind::Radio: return std::string(field.key) + (field.otherControl == std::string(control.Name) ? "=0" : "=1");
            case Kind::Press: return field.key;
            case Kind::Browse: return std::string(field.key) + "=PATH";
            }
        }
    }
    return "";
}

void ListAnswers(const TForm& form)
{
    Console& console = TheConsole();
    console.Line("answers, one a line:");
    if (const TControl* button = ButtonWith(form, false))
        console.Line(std::string("  (empty line)  press ") + button->Text.Text());
    if (const TControl* button = ButtonWith(form, true))
        console.Line(std::string("  esc           press ") + button->Text.Text());
    for (const Field& field : kFields) {
        const TControl* control = Find(form, field.control);
        if (control == nullptr)
            continue;
        std::string line = "  " + AnswerFor(form, *control);
        line.resize(16, ' ');
        line += control->Hint.Text();
        if (field.kind == Kind::Browse)
            line += " (PATH: a Windows path, or a host path starting with /)";
        console.Line(line);
    }
    console.Line("  ?             this list");
}

void ApplyAnswer(TForm& form, const std::string& utf8, ConsoleBoxes& boxes)
{
    if (utf8.empty()) {
        if (!form.PressEnter())
            Say("there is no default button to press now");
        return;
    }
    if (utf8 == "esc") {
        if (!form.PressEscape())
            Say("there is no cancel button to press now");
        return;
    }
    if (utf8 == "?") {
        ListAnswers(form);
        return;
    }
    const size_t equals = utf8.find('=');
    const std::string key = utf8.substr(0, equals);
    for (const Field& field : kFields) {
        TControl* control = Find(form, field.control);
        if (control != nullptr && key == field.key) {
            Apply(field, *control, form, equals != std::string::npos,
                  equals == std::string::npos ? "" : utf8.substr(equals + 1), boxes);
            return;
        }
    }
    std::string shown;
    if (!FromUtf8(key, shown))
        shown = "?";
    Say("unknown answer '" + shown + "'; nothing changed (type ? for the answers)");
}
