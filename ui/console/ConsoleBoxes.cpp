#include "ui/console/ConsoleBoxes.h"

#include <vector>

#include "ui/console/Console.h"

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

// What closing the box does: Escape's button (Cancel, or OK when it is alone); -1: none.
int CloseAnswer(const std::vector<Button>& buttons)
{
    for (const Button& button : buttons)
        if (button.id == IDCANCEL)
            return IDCANCEL;
    return buttons.size() == 1 ? buttons.front().id : -1;
}

const char* IconWord(unsigned flags)
{
    switch (flags & 0xF0) {
    case 0x10: return "error";
    case 0x20: return "question";
    case 0x30: return "warning";
    case 0x40: return "information";
    default: return "";
    }
}

}  // namespace

int ConsoleBoxes::MessageBox(WindowHandle, const char* text, const char* caption, unsigned flags)
{
    Console& console = TheConsole();
    std::lock_guard<std::recursive_mutex> hold(console.Lock());
    const std::vector<Button> buttons = ButtonsOf(flags);
    const size_t defaultIndex = DefaultIndex(flags, buttons.size());

    std::string head = std::string("-- message box: ") + (caption ? caption : "");
    if (*IconWord(flags))
        head += std::string(" (") + IconWord(flags) + ")";
    console.Line(head);
    console.Lines({text ? text : ""}, "   ");
    std::string answers = "   answers:";
    for (size_t i = 0; i < buttons.size(); ++i)
        answers += std::string(" ") + buttons[i].name + "=" + buttons[i].caption + (i == defaultIndex ? " (Enter)" : "");
    console.Line(answers);

    for (;;) {
        if (console.OutputIsTerminal())
            std::fputs("box> ", stdout), std::fflush(stdout);
        std::string line;
        switch (console.ReadLine(line)) {
        case Console::Read::End:
            console.Line(std::string("   (end of input: ") + buttons[defaultIndex].name + ")");
            return buttons[defaultIndex].id;
        case Console::Read::Close: {
            const int answer = CloseAnswer(buttons);
            if (answer >= 0)
                return answer;
            console.Line("tavrin: this box cannot be closed; answer one of its buttons");
            continue;
        }
        case Console::Read::Line:
            break;
        }
        if (!console.InputIsTerminal())
            console.Utf8Line("box> " + line);
        if (line.empty())
            return buttons[defaultIndex].id;
        for (const Button& button : buttons)
            if (line == button.name)
                return button.id;
        std::string names;
        for (const Button& button : buttons)
            names += std::string(names.empty() ? "" : ", ") + button.name;
        console.Line("tavrin: unknown answer for this box; its answers are " + names +
                     " or an empty line for " + buttons[defaultIndex].name);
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
