#include "uninstaller/RecordCompletion.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "foundation/CaseFold.h"
#include "foundation/FFile.h"
#include "foundation/FWinShell.h"

namespace {

// Whether the file ends with a line end: each line is written out whole, so
// only a job killed in the middle of its last write leaves one unended.
bool EndsWithLineEnd(const char* file)
{
    FFile in;
    if (!in.Open(file, "rb"))
        return false;
    char buffer[65536];
    char last = '\0';
    for (int got; (got = in.Read(buffer, sizeof buffer)) > 0;)
        last = buffer[got - 1];
    return last == '\n';
}

const char* const kSections[] = {"DIR", "FILE", "REG", "SHARE", "FILETYPE", "FILEEXT"};

}  // namespace

RecordCompletion CompleteRecord(FIniFile& record, const char* file)
{
    RecordCompletion completion;
    SINISECTION* journal = record.FindSection("INSTALLING");
    if (journal == nullptr)
        return completion;
    completion.journal = true;

    std::vector<const SINIVALUE*> lines;
    for (int i = 0; i < journal->values.Count(); ++i) {
        const SINIVALUE* line = journal->values.GetAt(i);
        if (line->key.Length() > 0)
            lines.push_back(line);
    }
    if (!lines.empty() && !EndsWithLineEnd(file))
        lines.pop_back();

    std::unordered_map<std::string, std::vector<std::string>> sections;
    // FILE entries taken back by FOUND, and where each file's entries stand.
    std::vector<bool> foundThere;
    std::unordered_map<std::string, std::vector<size_t>> fileEntries;
    std::unordered_set<std::string> replaced;
    // Counters about to be raised: folded path -> (path, counter before).
    std::unordered_map<std::string, std::pair<std::string, long>> raising;
    std::string entry, allUsers;
    for (const SINIVALUE* line : lines) {
        const char* key = line->key.Text();
        const char* value = line->value.Text();
        if (*value == '\0')
            continue;
        if (std::strcmp(key, "ENTRY") == 0) {
            entry = value;
        } else if (std::strcmp(key, "ALLUSER") == 0) {
            allUsers = value;
        } else if (std::strcmp(key, "REPLACED") == 0) {
            if (replaced.insert(FoldedText(value)).second)
                completion.replaced.emplace_back(value);
        } else if (std::strcmp(key, "RAISING") == 0) {
            char* path = nullptr;
            long before = std::strtol(value, &path, 10);
            if (path != nullptr && *path == ':' && path[1] != '\0')
                raising[FoldedText(path + 1)] = {path + 1, before};
        } else if (std::strcmp(key, "FOUND") == 0) {
            // The copy found the name of a file it had listed taken: its last
            // entry names a file that was there before.
            std::vector<size_t>& entries = fileEntries[FoldedText(value)];
            if (!entries.empty()) {
                foundThere[entries.back()] = true;
                entries.pop_back();
            }
        } else {
            if (std::strcmp(key, "SHARE") == 0)
                raising.erase(FoldedText(value));
            std::vector<std::string>& values = sections[key];
            if (std::strcmp(key, "FILE") == 0) {
                fileEntries[FoldedText(value)].push_back(values.size());
                foundThere.push_back(false);
            }
            values.emplace_back(value);
        }
    }
    // A raise the job did not get to list as done happened when the counter
    // is above what it was; a counter that could not be read before is taken
    // as not raised, so no other software's count is lowered.
    FWinShell shell;
    for (const auto& pending : raising) {
        const long before = pending.second.second;
        if (before >= 0 && shell.GetSharedDllCount(pending.second.first.c_str()) > before)
            sections["SHARE"].push_back(pending.second.first);
    }

    FString number;
    for (const char* name : kSections) {
        const std::vector<std::string>& values = sections[name];
        record.SelectSection(name);
        int count = record.ReadInt("COUNT", 0);
        const bool files = std::strcmp(name, "FILE") == 0;
        for (size_t i = 0; i < values.size(); ++i) {
            const std::string& value = values[i];
            if (files && (foundThere[i] || replaced.count(FoldedText(value.c_str())) > 0))
                continue;
            number.Format("%d", count++);
            record.WriteString(number.Text(), value.c_str());
        }
        record.WriteInt("COUNT", count);
    }
    if (!entry.empty()) {
        completion.entryListed = true;
        record.SelectSection("UNINSTALL");
        record.WriteString("Name", entry.c_str());
        record.WriteString("AllUser", allUsers.c_str());
    }
    return completion;
}
