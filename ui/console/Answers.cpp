/*
 * Turns one typed line into input on a form's controls. ApplyAnswer deals with the empty line, esc
 * and ? itself, then looks up the part before the equals sign in kFields and hands the rest to
 * Apply, which makes its checks before it touches a control. The same table serves AnswerFor and
 * ListAnswers, so the answers offered are the ones accepted. Typed lines are UTF-8 while console
 * messages are CP932, so text is converted on the way.
 */
#include "ui/console/Answers.h"

#include <cstring>
#include <fstream>

#include "platform/posix/machine/OpenedDocuments.h"
#include "platform/posix/paths/HostPath.h"
#include "ui/Form.h"
#include "ui/console/Console.h"
#include "ui/console/ConsoleBoxes.h"
#include "ui/console/Texts.h"

namespace {

// Text types its value into the control, Flag and Radio take 0 or 1, Press is a click without a
// value, and Browse is a click with a path laid ready for the folder dialog.
enum class Kind { Text, Flag, Radio, Press, Browse };

struct Field {
    const char* key;
    const char* control;
    Kind kind;
    const char* otherControl;  // Radio: the button that 0 chooses
};

// Keys must be in lower case, because ApplyAnswer lowers the typed key and then compares exactly.
// The rows also give the order of the ? list. A row whose control the form lacks is passed over,
// so one table can serve different windows.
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

void Say(Says what, std::initializer_list<std::string> args = {}) { TheConsole().Line(Said(what, args)); }

// Changes only A to Z, so the bytes of multi-byte UTF-8 characters pass through untouched.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

constexpr size_t kHelpTextLimit = 64 * 1024;

// Something must stand before the extension: a path of just the four characters .txt does not
// count.
bool EndsWithTxt(const std::string& path) { return path.size() > 4 && Lower(path.substr(path.size() - 4)) == ".txt"; }

// What the shell opened since the opened-documents file had `since` bytes: each
// path, and a text file's text, which on Windows would come up in its editor.
void ShowOpened(std::streamoff since)
{
    Console& console = TheConsole();
    std::ifstream opened(platform::posix::OpenedDocumentsPath(), std::ios::binary);
    // Skips the entries that were there before the click. If the file cannot be opened, the loop
    // below does not run.
    opened.seekg(since);
    std::string utf8;
    while (std::getline(opened, utf8)) {
        std::string windowsPath;
        // A path that does not convert to CP932 is passed over, since both the message and the
        // host path need that form.
        if (!FromUtf8(utf8, windowsPath))
            continue;
        console.Line(Said(Says::HelpFile, {windowsPath}));
        std::string host;
        if (!EndsWithTxt(utf8) || !platform::posix::ToHostPath(windowsPath.c_str(), host))
            continue;
        std::ifstream file(host, std::ios::binary);
        // One byte more than the limit is asked for, to tell a full file from a cut one: 65536
        // bytes are shown whole, while 65537 fill the buffer and count as cut.
        std::string text(kHelpTextLimit + 1, '\0');
        file.read(&text[0], static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(file.gcount()));
        const bool cut = text.size() > kHelpTextLimit;
        if (cut)
            text.resize(kHelpTextLimit);
        console.Lines({text}, "  | ");
        if (cut)
            console.Line(Text(Says::HelpTextCut, {std::to_string(kHelpTextLimit)}));
    }
}

// Taken before a click as the starting point for ShowOpened. A file that cannot be opened gives 0,
// so all that it holds later counts as new.
std::streamoff OpenedSize()
{
    std::ifstream opened(platform::posix::OpenedDocumentsPath(), std::ios::binary | std::ios::ate);
    return opened ? static_cast<std::streamoff>(opened.tellg()) : 0;
}

// "startup (スタートアップに登録する)": the key and, where it has one, the caption.
std::string Named(const Field& field, const TControl& control)
{
    std::string name = field.key;
    // The Text of an edit or combo box is its content, not a caption, so those go by the key
    // alone.
    if (control.Text.Length() > 0 && control.Kind != ControlKind::Edit && control.Kind != ControlKind::ComboBox)
        name += std::string(" (") + control.Text.Text() + ")";
    return name;
}

void RefuseDisabled(const Field& field, const TControl& control) { Say(Says::Disabled, {Named(field, control)}); }

// A Windows path for the folder dialog: a host path (starting with '/') lies on drive Z:.
std::string AsWindowsPath(const std::string& cp932)
{
    if (cp932.empty() || cp932[0] != '/')
        return cp932;
    // /home/a becomes Z:\home\a. Going byte by byte is right in CP932, where a slash is never the
    // second byte of a character.
    std::string path = "Z:";
    for (char c : cp932)
        path += c == '/' ? '\\' : c;
    return path;
}

// Checks in turn that a value is there exactly when the kind takes one, that a switch gets 0 or 1,
// that text converts to CP932 and that the target can be used. Each failure prints its reason and
// returns before the form is changed.
void Apply(const Field& field, TControl& control, TForm& form, bool hasValue, const std::string& value,
           ConsoleBoxes& boxes)
{
    const bool takesValue = field.kind != Kind::Press;
    // help=1 and a bare startup are both refused here; folder= passes, as an empty value is still
    // a value.
    if (takesValue != hasValue) {
        if (takesValue)
            Say(Says::NeedsValue, {field.key, AnswerFor(form, control)});
        else
            Say(Says::TakesNoValue, {field.key, field.key});
        return;
    }
    if (field.kind == Kind::Flag || field.kind == Kind::Radio) {
        if (value != "0" && value != "1") {
            Say(Says::TakesZeroOrOne, {field.key});
            return;
        }
    }
    std::string text;
    if ((field.kind == Kind::Text || field.kind == Kind::Browse) && !FromUtf8(value, text)) {
        Say(Says::NoShiftJis);
        return;
    }
    // A radio button is chosen by a click, not cleared by one, so 0 has to click its partner:
    // allusers=0 goes to CurrentUserRadio.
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
        // A click flips the box, so it is made only when the state differs: startup=1 on a checked
        // box does nothing.
        if (target->Checked != (value == "1"))
            target->Click();
        break;
    case Kind::Radio:
        target->Click();
        break;
    case Kind::Press: {
        // Measured before the click, so that ShowOpened prints only what this click opened.
        const std::streamoff opened = OpenedSize();
        target->Click();
        ShowOpened(opened);
        break;
    }
    case Kind::Browse:
        // The path must be with the boxes before the click that asks for a folder; it is replaced
        // afterwards so that it serves this click alone.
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

// Default and cancel buttons are tested first, as Enter and esc reach them without a table row.
// Otherwise a row matches by either of its control names, so both radio buttons find the same one:
// AllUsersRadio gives allusers=1, CurrentUserRadio allusers=0.
std::string AnswerFor(const TForm& form, const TControl& control)
{
    if (control.Kind == ControlKind::Button && control.IsDefault)
        return "Enter";
    if (control.Kind == ControlKind::Button && control.IsCancel)
        return "esc";
    for (const Field& field : kFields) {
        if (std::strcmp(field.control, control.Name) == 0 ||
            (field.otherControl != nullptr && std::strcmp(field.otherControl, control.Name) == 0)) {
            // ApplyAnswer finds a row by its first control, so a partner button without that
            // control cannot be reached.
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
    const auto line = [&](std::string answer, const std::string& what) {
        answer = "  " + answer;
        // Pads to 16 characters so the explanations line up: ? gets two blanks before it and 13
        // after. A longer answer is not cut and just pushes its text to the right.
        if (answer.size() < 16)
            answer.resize(16, ' ');
        console.Line(answer + " " + what);
    };
    console.Line(Text(Says::AnswersHead));
    if (const TControl* button = ButtonWith(form, false))
        line(Text(Says::EmptyLine), Text(Says::Press, {button->Text.Text()}));
    if (const TControl* button = ButtonWith(form, true))
        line("esc", Text(Says::Press, {button->Text.Text()}));
    for (const Field& field : kFields) {
        const TControl* control = Find(form, field.control);
        if (control == nullptr)
            continue;
        std::string what = control->Hint.Text();
        if (field.kind == Kind::Browse)
            what += Text(Says::PathNote);
        // A radio row makes two lines, one for each button with that button's own caption and
        // hint.
        if (field.kind == Kind::Radio) {
            line(AnswerFor(form, *control), Text(Says::Choose, {control->Text.Text()}) + ": " + what);
            if (const TControl* other = Find(form, field.otherControl))
                line(AnswerFor(form, *other), Text(Says::Choose, {other->Text.Text()}) + ": " + other->Hint.Text());
            continue;
        }
        line(AnswerFor(form, *control), what);
    }
    line("?", Text(Says::ThisList));
}

void ApplyAnswer(TForm& form, const std::string& utf8, ConsoleBoxes& boxes)
{
    if (utf8.empty()) {
        if (!form.PressEnter())
            Say(Says::NoDefaultButton);
        return;
    }
    if (Lower(utf8) == "esc") {
        if (!form.PressEscape())
            Say(Says::NoCancelButton);
        return;
    }
    if (utf8 == "?") {
        ListAnswers(form);
        return;
    }
    // Only the first equals sign splits, so folder=a=b carries the value a=b. Without one, substr
    // takes the whole line as the key.
    const size_t equals = utf8.find('=');
    const std::string key = Lower(utf8.substr(0, equals));
    for (const Field& field : kFields) {
        TControl* control = Find(form, field.control);
        // A known key whose control this form lacks falls through and is reported as unknown.
        if (control != nullptr && key == field.key) {
            Apply(field, *control, form, equals != std::string::npos,
                  equals == std::string::npos ? "" : utf8.substr(equals + 1), boxes);
            return;
        }
    }
    std::string shown;
    if (!FromUtf8(utf8.substr(0, equals), shown))
        shown = "?";
    Say(Says::UnknownAnswer, {shown});
}
