#pragma once

#include <map>
#include <string>
#include <vector>

// What an installation can change on a machine, for comparing a machine with
// itself before an installation and after its removal: every folder and file
// of drive C: (files with their size and last-write time; a link is listed but
// not entered) and every key and value below the registry's software keys of
// both scopes and the Session Manager key (restart-time moves); of the file
// classes, each class and extension key with its values and the names of its
// sub-keys.
class MachineSnapshot {
public:
    static MachineSnapshot Take();

    // One line per entry that differs: "+ entry" only in after, "- entry" only
    // in before, "~ entry" changed. Entries are "file C:\...", "folder C:\...",
    // "key HKLM\..." and "value HKLM\...\name".
    static std::vector<std::string> Differences(const MachineSnapshot& before, const MachineSnapshot& after);

    std::map<std::string, std::string> entries;  // entry -> what it holds
};
