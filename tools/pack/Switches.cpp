/*
 * Presets a job's choices from switch words. The words are converted to Shift-JIS and joined into
 * one command line, and what the parser finds is laid over the script's choices. Reasons come back
 * as UTF-8.
 */
#include "tools/pack/Switches.h"

#include "installer/Installer.h"
#include "tools/pack/Machine.h"
#include "ui/CommandLine.h"
#include "ui/InstallChoices.h"

namespace pack {

bool ApplySwitches(const std::vector<std::string>& switches, CInstaller& job, std::string& error)
{
    // The words as a command line of setup's, read by setup's own parser.
    std::string line = "setup";
    for (const std::string& given : switches) {
        std::string word;
        if (!Cp932(given, word)) {
            error = given + " has no Shift-JIS form";
            return false;
        }
        const std::size_t equals = word.find('=');
        // A value with a space is quoted to stay one word: /folder=C:\My App becomes
        // /folder="C:\My App". One already starting with a quote is left alone.
        if (equals != std::string::npos && word.find(' ') != std::string::npos && word[equals + 1] != '"')
            word = word.substr(0, equals + 1) + "\"" + word.substr(equals + 1) + "\"";
        line += " " + word;
    }
    const CommandLine parsed = ParseCommandLine(line.c_str());
    std::string reason = parsed.error;
    InstallChoices choices = ScriptChoices(job);
    if (reason.empty() && parsed.Uninstall())
        reason = "not a switch: " + parsed.recordPath;
    // The job is handed the choices only once parsing and checks have both passed.
    if (reason.empty() && ApplyGivenChoices(job, parsed.choices, choices, reason))
        HandChoicesToJob(job, choices);
    error = Utf8(reason);
    return reason.empty();
}

}  // namespace pack
