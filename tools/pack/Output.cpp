/*
 * Renders findings and installation plans as text for a terminal or as JSON for other programs. It
 * decides nothing itself: the findings, the plan and the job come in finished, and the functions
 * return strings instead of printing them. Names, paths and values that the plan holds in CP932
 * pass through Utf8 on the way out. PlanText and PlanJson show the same plan, so a new PlanKind
 * needs a case in KindName and PlanLine, and one in PlanJson if it has fields of its own.
 */
#include "tools/pack/Output.h"

#include <nlohmann/json.hpp>

#include "installer/InstallPlan.h"
#include "installer/Installer.h"
#include "tools/pack/Machine.h"

namespace pack {
namespace {

// These words are the "kind" values in the JSON output, so a program that reads it depends on
// their spelling. The switch has no default, which lets a compiler warn about a kind that was left
// out.
const char* KindName(PlanKind kind)
{
    switch (kind) {
    case PlanKind::Command: return "command";
    case PlanKind::Folder: return "folder";
    case PlanKind::File: return "file";
    case PlanKind::Shortcut: return "shortcut";
    case PlanKind::Control: return "control";
    case PlanKind::SharedCounter: return "shared-counter";
    case PlanKind::RegistryValue: return "registry-value";
    case PlanKind::Refused: return "refused";
    }
    return "";
}

// The kind decides what the shared fields mean: detail is a status for a command, the working
// folder for a shortcut, the value's name for a registry value and the message for a refusal.
// PlanJson reads the fields the same way, so both have to change together.
std::string PlanLine(const PlanItem& item)
{
    const std::string path = Utf8(item.path);
    switch (item.kind) {
    case PlanKind::Command:
        return "run " + path + (item.outcome == "wait" ? " (waits for it)" : " (does not wait)") +
               (item.detail.empty() ? "" : ", status: " + Utf8(item.detail));
    case PlanKind::Folder:
        return "folder " + path + (item.outcome == "new" ? " (made)" : " (exists)");
    case PlanKind::File: {
        std::string line = "file " + Utf8(item.source) + " -> " + path;
        // Size and version appear together when either is known: 1200 bytes with version 1.2 gives
        // " (1200 bytes, 1.2)". An empty file without a version gets no brackets.
        if (item.size > 0 || !item.version.empty())
            line += " (" + std::to_string(item.size) + " bytes" + (item.version.empty() ? "" : ", " + item.version) + ")";
        static const struct {
            const char* outcome;
            const char* text;
        } outcomes[] = {{"new", "new"},
                        {"replaced", "replaces the file there (not older)"},
                        {"ask-newer", "the file there is newer: the user is asked, Yes keeps it"},
                        {"ask-same-name", "a file of that name is there without a version: the user is asked"}};
        // An outcome that is not in the table adds nothing, and the line ends after the size.
        // PlanJson passes the outcome's own word on instead.
        for (const auto& o : outcomes)
            if (item.outcome == o.outcome)
                line += std::string(": ") + o.text;
        return line;
    }
    case PlanKind::Shortcut:
        return "shortcut " + path + " -> " + Utf8(item.source) + " (in " + Utf8(item.detail) + ")" +
               (item.value.empty() ? "" : " arguments " + Utf8(item.value));
    case PlanKind::Control:
        return "register " + path + " (DllRegisterServer)";
    case PlanKind::SharedCounter:
        return "shared counter " + path + ": " + item.value;
    case PlanKind::RegistryValue:
        // In the registry a value without a name is its key's default value, hence the substitute
        // text.
        return "registry " + path + "\\" + (item.detail.empty() ? "(default)" : Utf8(item.detail)) + " = " +
               Utf8(item.value) + " (" + item.type + ")";
    case PlanKind::Refused:
        return "refused " + path + ": " + Utf8(item.detail);
    }
    return path;
}

}  // namespace

std::string FindingsText(const std::string& scriptLabel, const std::vector<Finding>& findings)
{
    std::string out;
    // One finding makes one line, for example "setup.ini:12: error: TEXT [names-refused]" when the
    // label is setup.ini.
    for (const Finding& f : findings)
        out += scriptLabel + ":" + std::to_string(f.line) + ": " + (f.error ? "error" : "warning") + ": " + f.text +
               " [" + f.code + "]\n";
    return out;
}

std::string FindingsJson(const std::string& scriptLabel, const std::vector<Finding>& findings)
{
    nlohmann::json list = nlohmann::json::array();
    int errors = 0, warnings = 0;
    for (const Finding& f : findings) {
        list.push_back({{"file", scriptLabel}, {"line", f.line}, {"severity", f.error ? "error" : "warning"},
                        {"code", f.code}, {"message", f.text}});
        (f.error ? errors : warnings)++;
    }
    nlohmann::json all = {{"script", scriptLabel}, {"errors", errors}, {"warnings", warnings}, {"findings", list}};
    // The label and texts can hold bytes that are not valid UTF-8. With the replace handler those
    // bytes come out as U+FFFD, where the default handler would throw. The false keeps other
    // non-ASCII characters as they are instead of escaping them.
    return all.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string PlanText(const CInstaller& job, const InstallPlan& plan)
{
    std::string out = "installation folder: " + Utf8(job.InstallDir.Text()) + "\n";
    out += "start-menu group: " + Utf8(job.ProgramsDir.Text()) + "\n";
    out += std::string("all users: ") + (job.AllUsers ? "yes" : "no") + ", startup: " + (job.UseStartup ? "yes" : "no") +
           ", desktop: " + (job.UseDesktop ? "yes" : "no") + ", file types: " + (job.UseFileTypes ? "yes" : "no") +
           ", start after: " + (job.UseAutoRun ? "yes" : "no") + "\n";
    std::string step;
    for (const PlanItem& item : plan.items) {
        // A step's name is written once, above the first of its items. This relies on the items
        // standing in step order: a step that came back after another would get a second heading.
        if (step != item.step) {
            step = item.step;
            out += step + "\n";
        }
        out += "  " + PlanLine(item) + "\n";
    }
    // The parts from here to the total are left out when the plan has nothing for them, whereas
    // PlanJson keeps its keys and gives null or empty values, except for "stop".
    if (!plan.stoppedAt.empty())
        out += "the installation stops in " + plan.stoppedAt + ": " + Utf8(plan.stopText) + "\n";
    if (!plan.entryName.empty())
        out += "uninstall entry: " + Utf8(plan.entryName) + " (" + Utf8(plan.displayName) + "), " +
               (plan.allUsers ? "all users" : "current user") + "\n";
    if (!plan.recordPath.empty()) {
        out += "uninstall record " + Utf8(plan.recordPath) + ":\n";
        for (const auto& [section, value] : plan.record)
            out += "  " + section + " " + Utf8(value) + "\n";
    }
    out += "total size: " + std::to_string(plan.totalSize) + " bytes\n";
    return out;
}

std::string PlanJson(const CInstaller& job, const InstallPlan& plan)
{
    nlohmann::json items = nlohmann::json::array();
    for (const PlanItem& item : plan.items) {
        // A braced list of pairs that each begin with a string becomes a JSON object, not an
        // array.
        nlohmann::json j = {{"step", item.step}, {"kind", KindName(item.kind)}, {"path", Utf8(item.path)}};
        if (!item.source.empty())
            j["source"] = Utf8(item.source);
        switch (item.kind) {
        case PlanKind::Command:
            // The outcome word becomes a yes or no here: anything other than "wait" counts as not
            // waiting, as in PlanLine.
            j["wait"] = item.outcome == "wait";
            j["status"] = Utf8(item.detail);
            break;
        case PlanKind::Folder:
            j["exists"] = item.outcome != "new";
            break;
        case PlanKind::File:
            j["size"] = item.size;
            j["version"] = item.version;
            j["outcome"] = item.outcome;
            break;
        case PlanKind::Shortcut:
            j["workingFolder"] = Utf8(item.detail);
            j["arguments"] = Utf8(item.value);
            break;
        case PlanKind::SharedCounter:
            j["counter"] = item.value;
            break;
        case PlanKind::RegistryValue:
            j["name"] = Utf8(item.detail);
            j["value"] = Utf8(item.value);
            j["type"] = item.type;
            break;
        case PlanKind::Refused:
            j["message"] = Utf8(item.detail);
            break;
        // A control has no fields beyond step, kind, path and a possible source.
        default:
            break;
        }
        items.push_back(j);
    }
    nlohmann::json record = nlohmann::json::array();
    for (const auto& [section, value] : plan.record)
        record.push_back({{"section", section}, {"value", Utf8(value)}});
    nlohmann::json all = {
        {"installFolder", Utf8(job.InstallDir.Text())},
        {"programsFolder", Utf8(job.ProgramsDir.Text())},
        {"choices",
         {{"allUsers", job.AllUsers != 0},
          {"startup", job.UseStartup != 0},
          {"desktop", job.UseDesktop != 0},
          {"fileTypes", job.UseFileTypes != 0},
          {"autoRun", job.UseAutoRun != 0}}},
        {"items", items},
        {"uninstallEntry",
         plan.entryName.empty() ? nlohmann::json(nullptr)
                                : nlohmann::json{{"name", Utf8(plan.entryName)},
                                                 {"displayName", Utf8(plan.displayName)},
                                                 {"allUsers", plan.allUsers}}},
        {"recordPath", Utf8(plan.recordPath)},
        {"record", record},
        {"totalSize", plan.totalSize},
        {"completes", plan.stoppedAt.empty()},
    };
    // "stop" exists only when "completes" is false, so a reader should test "completes" first.
    if (!plan.stoppedAt.empty())
        all["stop"] = {{"step", plan.stoppedAt}, {"status", Utf8(plan.stopText)}};
    return all.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace pack
