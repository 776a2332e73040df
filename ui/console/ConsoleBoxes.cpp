#include "ui/console/ConsoleBoxes.h"

#include <vector>

#include "ui/console/CloseRequests.h"
#include "ui/console/Console.h"
#include "ui/console/Ending.h"
#include "ui/console/Texts.h"

namespace {

struct Button {
    const char* name;  // what the user types
    const char* caption;
    int id;
};

enum : int { IDABORT = 3, IDRETRY = 4, IDIGNORE = 5 };

const Button kOk{"ok", "OK", IDOK};
const Button kCancel{"cancel", "キャンセル", IDCANCEL};
const Button kAbort{"abort", "中止", IDABORT};
const Button kRetry{"retry", "再試行", IDRETRY};
const Button kIgnore{"ignore", "無視", IDIGNORE};
const Button kYes{"yes", "はい", IDYES};
const Button kNo{"no", "いいえ", IDNO};

// The buttons of a box, by the low four bits of its flags, as Windows shows them.
std::vector<Button> ButtonsOf(unsigned flags)
{
    switch (flags & 0xF) {
    case 1: return {kOk, kCancel};
    case 2: return {kAbort, kRetry, kIgnore};
    case 3: return {kYes, kNo, kCancel};
    case 4: return {kYes, kNo};
    case 5: return {kRetry, kCancel};
    default: return {kOk};
    }
}

// MB_DEFBUTTON2 / MB_DEFBUTTON3 choose another default than the first button.
size_t DefaultIndex(unsigned flags, size_t count)
{
    const size_t index = (flags >> 8) & 0xF;
    return index < count ? index : 0;
}

// What closing the box gives: Cancel, else No, else the only button; -1: none
// (abort, retry and ignore, which a box cannot be closed from).
int CloseAnswer(const std::vector<Button>& buttons)
{
    for (int wanted : {IDCANCEL, IDNO})
        for (const Button& button : buttons)
            if (button.id == wanted)
                return wanted;
    return buttons.size() == 1 ? buttons.front().id : -1;
}

const Button* ById(const std::vector<Button>& buttons, int id)
{
    for (const Button& button : buttons)
        if (button.id == id)
            return &button;
    return nullptr;
}

std::string IconWord(unsigned flags)
{
    switch (flags & 0xF0) {
    case 0x10: return Text(Says::IconError);
    case 0x20: return Text(Says::IconQuestion);
    case 0x30: return Text(Says::IconWarning);
    case 0x40: return Text(Says::IconInformation);
    default: return "";
    }
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The button an answer names: its name or caption in any letter case, y and n
// for yes and no; null for none.
const Button* Answered(const std::vector<Button>& buttons, const std::string& utf8)
{
    const std::string typed = Lower(utf8);
    std::string cp932;
    const bool hasCp932 = FromUtf8(utf8, cp932);
    for (const Button& button : buttons) {
        if (typed == button.name || (hasCp932 && Lower(cp932) == Lower(button.caption)))
            return &button;
        if ((typed == "y" && button.id == IDYES) || (typed == "n" && button.id == IDNO))
            return &button;
    }
    return nullptr;
}

}  // namespace

int ConsoleBoxes::MessageBox(WindowHandle, const char* text, const char* caption, unsigned flags)
{
    Console& console = TheConsole();
    std::lock_guard<std::recursive_mutex> hold(console.Lock());
    const std::vector<Button> buttons = ButtonsOf(flags);
    const size_t defaultIndex = DefaultIndex(flags, buttons.size());
    const Button& preset = buttons[defaultIndex];
    const int closeAnswer = CloseAnswer(buttons);

    std::string head = Text(Says::BoxHead, {caption ? caption : ""});
    if (!IconWord(flags).empty())
        head += " (" + IconWord(flags) + ")";
    console.Line(head);
    console.Lines({text ? text : ""}, "   ");
    std::string answers = Text(Says::BoxAnswers);
    for (size_t i = 0; i < buttons.size(); ++i)
        answers += std::string(" ") + buttons[i].name + "=" + buttons[i].caption + (i == defaultIndex ? " (Enter)" : "");
    if (closeAnswer >= 0)
        answers += std::string(" esc=") + ById(buttons, closeAnswer)->name;
    console.Line(answers);

    for (;;) {
        if (console.OutputIsTerminal())
            std::fputs("box> ", stdout), std::fflush(stdout);
        std::string line;
        const Console::Read read = console.ReadLine(line);
        if (read == Console::Read::End || read == Console::Read::Terminate || read == Console::Read::Close) {
            // Closing the box gives its No or Cancel. A request to end the
            // program ends it here unless a job waits for this answer; then
            // the box is closed and the program ends with the job.
            if (read == Console::Read::Terminate && !JobRuns())
                EndBySignal(EndRequest());
            const int answer = closeAnswer >= 0 ? closeAnswer : read != Console::Read::Close ? buttons.front().id : -1;
            if (answer >= 0) {
                if (read != Console::Read::Close)
                    console.Line(Text(Says::BoxEndOfInput, {ById(buttons, answer)->name}));
                return answer;
            }
            console.Line(Said(Says::BoxCannotClose));
            continue;
        }
        if (!console.InputIsTerminal())
            console.Utf8Line("box> " + line);
        if (read == Console::Read::Refused) {
            console.Line(console.Refusal());
            continue;
        }
        if (line.empty())
            return preset.id;
        if (Lower(line) == "esc" && closeAnswer >= 0)
            return closeAnswer;
        if (const Button* button = Answered(buttons, line))
            return button->id;
        std::string names;
        for (const Button& button : buttons)
            names += std::string(names.empty() ? "" : ", ") + button.name;
        console.Line(Said(Says::BoxUnknown, {names, preset.name}));
    }
}

bool ConsoleBoxes::BrowseForFolder(WindowHandle, const char*, FString& folder)
{
    if (chosenFolder.empty())
        return false;
    folder.Assign(chosenFolder.c_str());
    chosenFolder.clear();
    return true;
}
