/*
 * Splits the process command line into switches and an uninstall record path. ParseCommandLine
 * first drops the program name, then cuts off one word at a time and hands it to SwitchReader,
 * which stores it in the CommandLine result or refuses it with a reason in the result's error.
 * What follows the last switch is the record path, and it must be known before the check that
 * rejects installation choices for an uninstall.
 */
#include "ui/CommandLine.h"

#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A switch word starts with '/', or with a double quote before it, as tools
// that quote every argument with a blank write it ("/folder=C:\Program Files\A").
// A record path is a full Windows path and starts with neither.
bool StartsSwitch(const char* p) { return *p == '/' || (p[0] == '"' && p[1] == '/'); }

// Changes ASCII letters only. It is applied to the switch name and not to the value, where a CP932
// trail byte can lie between 'A' and 'Z' and would be damaged.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// One switch word from p: up to the first blank outside double quotes, the
// quotes removed. Advances p past it.
std::string TakeWord(const char*& p)
{
    std::string word;
    bool quoted = false;
    // A quote toggles the state wherever it stands, so /folder="C:\Program Files\A" and
    // "/folder=C:\Program Files\A" give the same word; an unclosed quote takes the rest of the
    // line.
    for (; *p != '\0' && (quoted || !IsBlank(*p)); ++p) {
        if (*p == '"')
            quoted = !quoted;
        else
            word += *p;
    }
    return word;
}

bool ReadFlag(const std::string& value, bool& flag)
{
    if (value != "0" && value != "1")
        return false;
    flag = value == "1";
    return true;
}

// name, value and original describe the word Apply is working on, and the private helpers read
// them, so they are set before any helper runs.
class SwitchReader {
public:
    explicit SwitchReader(CommandLine& line) : line(line) {}

    // Applies one switch word; false (with line.error set) when it is refused.
    bool Apply(const std::string& word)
    {
        // Only the first '=' splits, so a value may hold more of them. hasValue tells "/group="
        // (an empty value) from "/group" (none).
        const std::size_t equals = word.find('=');
        const bool hasValue = equals != std::string::npos;
        name = Lower(word.substr(0, equals));
        value = hasValue ? word.substr(equals + 1) : std::string();
        original = word;

        if (name == "/?" || name == "/help")
            return Flag(line.help);
        if (name == "/silent" || name == "/passive") {
            if (line.mode != RunMode::Interactive)
                return Fail(line.mode == (name == "/silent" ? RunMode::Silent : RunMode::Passive)
                                ? "given twice"
                                : "/silent and /passive exclude each other");
            // The mode is not a bool, so Flag serves here only to refuse a value; line.mode
            // changes once that has passed.
            bool unused = false;
            if (!Flag(unused))
                return false;
            line.mode = name == "/silent" ? RunMode::Silent : RunMode::Passive;
            return true;
        }
        if (name == "/restart")
            return Flag(line.restart);
        if (name == "/allusers" || name == "/currentuser") {
            if (hasValue)
                return Fail("takes no value");
            // Tests whether a choice was stored, not its value: after /currentuser it holds false,
            // and a second switch is still refused.
            if (line.choices.allUsers)
                return Fail("/allusers and /currentuser: only one, once");
            line.choices.allUsers = name == "/allusers";
            return true;
        }
        if (name == "/startup")
            return Choice(line.choices.startup, hasValue);
        if (name == "/desktop")
            return Choice(line.choices.desktop, hasValue);
        if (name == "/filetypes")
            return Choice(line.choices.fileTypes, hasValue);
        if (name == "/autorun")
            return Choice(line.choices.autoRun, hasValue);
        if (name == "/folder")
            return Text(line.choices.folder, hasValue, false);
        if (name == "/group")
            return Text(line.choices.group, hasValue, true);  // empty: the programs folder itself
        if (name == "/log")
            return Text(line.log, hasValue, false);
        if (name == "/answers")
            return Text(line.answers, hasValue, false);
        if (name == "/saveanswers")
            return Text(line.saveAnswers, hasValue, false);
        return Fail("unknown switch");
    }

private:
    bool Fail(const char* why)
    {
        line.error = original + ": " + why;
        return false;
    }
    bool Flag(bool& flag)
    {
        if (original.find('=') != std::string::npos)
            return Fail("takes no value");
        // /? and /help share one flag, so giving both counts as twice.
        if (flag)
            return Fail("given twice");
        flag = true;
        return true;
    }
    bool Choice(std::optional<bool>& choice, bool hasValue)
    {
        if (choice)
            return Fail("given twice");
        bool flag = false;
        if (!hasValue || !ReadFlag(value, flag))
            return Fail("the value must be 0 or 1");
        choice = flag;
        return true;
    }
    bool Text(std::optional<std::string>& text, bool hasValue, bool emptyAllowed)
    {
        if (text)
            return Fail("given twice");
        if (!hasValue || (value.empty() && !emptyAllowed))
            return Fail("needs a value");
        text = value;
        return true;
    }

    CommandLine& line;
    std::string name;
    std::string value;
    std::string original;
};

}  // namespace

// For "C:\A B\setup.exe" /silent the quoted name is skipped, then the blank, and the result points
// at /silent. A null line gives a static empty string.
const char* CommandLineTail(const char* commandLine)
{
    if (commandLine == nullptr)
        return "";
    const char* p = commandLine;
    while (IsBlank(*p))
        ++p;
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"' && *p != '\t')
            ++p;
        if (*p == '"')
            ++p;
    } else {
        while (*p != '\0' && !IsBlank(*p))
            ++p;
    }
    while (IsBlank(*p))
        ++p;
    return p;
}

// Tests for presence, so an explicit false or an empty group given here is kept over the value in
// other.
void GivenChoices::FillFrom(const GivenChoices& other)
{
    if (!folder)
        folder = other.folder;
    if (!group)
        group = other.group;
    if (!allUsers)
        allUsers = other.allUsers;
    if (!startup)
        startup = other.startup;
    if (!desktop)
        desktop = other.desktop;
    if (!fileTypes)
        fileTypes = other.fileTypes;
    if (!autoRun)
        autoRun = other.autoRun;
}

CommandLine ParseCommandLine(const char* commandLine)
{
    CommandLine line;
    const char* p = CommandLineTail(commandLine);
    if (!StartsSwitch(p)) {
        line.recordPath = p;
        return line;
    }
    line.switches = true;
    // After a refused switch the rest are still read, for the /log that
    // reports the refusal; the first refusal is the one kept.
    std::string firstError;
    SwitchReader reader(line);
    while (StartsSwitch(p)) {
        // Apply stands first in the condition so that it runs for every switch word; behind the
        // test of firstError it would be skipped after the first refusal.
        if (!reader.Apply(TakeWord(p)) && firstError.empty())
            firstError = line.error;
        while (IsBlank(*p))
            ++p;
    }
    line.recordPath = p;
    // Until here line.error holds the latest refusal, not the first.
    line.error = firstError;
    if (line.error.empty() && line.Uninstall() && (line.choices.Any() || line.answers || line.saveAnswers))
        line.error = "the dialog's choices (/folder, /group, /allusers, /currentuser, /startup, /desktop, "
                     "/filetypes, /autorun, /answers, /saveanswers) apply to an installation only";
    return line;
}
