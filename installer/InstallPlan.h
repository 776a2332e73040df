#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CInstaller;

// What an installation will do, step by step in the job's order, worked out
// from the script, the package and the machine as they are now, without
// changing anything. Texts are CP932.
enum class PlanKind {
    Command,        // a package program run (path: command line; detail: status text)
    Folder,         // a folder the copy or the shortcuts make (when missing) and record
    File,           // a copied file (path: target; source; size; version; outcome)
    Shortcut,       // path: the .LNK; source: target; detail: working folder; value: arguments
    Control,        // a control's self-registration (path)
    SharedCounter,  // path: the file; value: counter before -> after
    RegistryValue,  // path: the key; detail: the value's name ("" the default); value; type
    Refused,        // an item the job refuses (path: what; detail: the message line)
};

struct PlanItem {
    PlanKind kind;
    const char* step;  // the job's step that does it
    std::string path;
    std::string source;
    std::string detail;
    std::string value;
    std::string type;     // registry value type, "REG_SZ" or "REG_DWORD"
    std::string outcome;  // File: new, replaced, ask-newer, ask-same-name; Command: wait or start
    std::uint64_t size = 0;
    std::string version;  // File: "product P file F" of the source, empty without a version resource
};

struct InstallPlan {
    std::vector<PlanItem> items;
    // The uninstall record's entries in the order the job collects them.
    std::vector<std::pair<std::string, std::string>> record;
    std::string recordPath;    // empty: no record is written
    std::string entryName;     // the Uninstall entry's key name, empty: none
    std::string displayName;
    bool allUsers = false;
    std::uint64_t totalSize = 0;  // bytes of the copied files
    // Where a step fails the job stops: the step and its status text.
    std::string stoppedAt;
    std::string stopText;
};

// The plan of job, whose choices (InstallDir, GroupName, AllUsers, the Use
// flags) are set as the dialog would set them. Resolves the job's folders as
// Run does. Package programs are not run, so the plan takes each to succeed.
void MakeInstallPlan(CInstaller& job, InstallPlan& plan);
