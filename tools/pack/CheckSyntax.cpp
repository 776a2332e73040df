/*
 * Turns what the store kept from the script into findings, without reading the script's text
 * again. CheckSyntaxAndNames first reports the dropped lines, then goes through the sections in
 * store order and passes each known, first-given one to CheckKeys, which does the same for its
 * keys and sends their values to CheckValue. Numbered sections and numbered keys are collected on
 * the way and tested for gaps after their loop, since the end of a list depends on the whole list
 * and not on the order in the script.
 */
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/CaseFold.h"
#include "foundation/FIniFile.h"
#include "installer/Installer.h"
#include "tools/pack/Check.h"
#include "tools/pack/Machine.h"
#include "tools/pack/ScriptTable.h"

// The script as the store has read it: lines it dropped, names given twice,
// names the installer does not know, numbered lists with gaps, and values the
// installer reads as something other than they seem.

namespace pack {
namespace {

using script::ValueKind;

// Gives an empty text when there is no near name, so callers can append the result without a test.
// The open and close texts let a section's name appear in its brackets.
std::string Hint(const std::string& nearest, const char* open, const char* close)
{
    return nearest.empty() ? std::string() : " (did you mean " + std::string(open) + Utf8(nearest) + close + "?)";
}

bool IsHexColour(const std::string& value)
{
    // Eight digits are let through here so that CheckValue can give seven or eight a message of
    // their own.
    return !value.empty() && value.size() <= 8 && value.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

bool IsDecimal(const std::string& value)
{
    const std::size_t from = !value.empty() && value[0] == '-' ? 1 : 0;
    // The limit of nine digits keeps the number within a 32-bit int: 999999999 passes, 1000000000
    // does not. A lone minus sign fails, because from is 1 and the size is not greater than that.
    return value.size() > from && value.size() - from <= 9 &&
           value.find_first_not_of("0123456789", from) == std::string::npos;
}

// The findings here are all warnings: the installer still takes something from such a value,
// though not what it seems to say. An empty value gets no finding, and neither does a kind without
// a case below.
void CheckValue(const SINIVALUE& entry, ValueKind kind, std::vector<Finding>& findings)
{
    const std::string name = Utf8(entry.key.Text()), value = entry.value.Text();
    if (value.empty())
        return;
    switch (kind) {
    case ValueKind::YesNo:
        // Folding makes True and TRUE alike. FALSE passes as well, while a value such as yes or 1
        // gets the warning because it would count as false.
        if (FoldedText(value.c_str()) != "TRUE" && FoldedText(value.c_str()) != "FALSE")
            findings.push_back({entry.line, false, "syntax-yesno",
                                name + "=" + Utf8(value) + " is read as false: only true (in any case) is true"});
        break;
    case ValueKind::Colour:
        if (!IsHexColour(value))
            findings.push_back({entry.line, false, "syntax-colour",
                                name + "=" + Utf8(value) +
                                    " is not a hexadecimal colour; the installer reads the digits before the first "
                                    "other character (write BBGGRR, e.g. 800000 for navy blue)"});
        else if (value.size() > 6)
            findings.push_back({entry.line, false, "syntax-colour",
                                name + "=" + value + " has more than six digits: only the last six count (BBGGRR)"});
        break;
    case ValueKind::Number:
        if (!IsDecimal(value))
            findings.push_back({entry.line, false, "syntax-number",
                                name + "=" + Utf8(value) + " is not a decimal number; the installer reads the digits "
                                                           "before the first other character"});
        break;
    default:
        break;
    }
}

// A numbered key's list: the key that leads it ("Cmd%d" for "Cmd%dOption").
const char* LeadOf(const char* pattern)
{
    const char* mark = std::strstr(pattern, "%d");
    // Gives the pattern back when it ends in %d, and nullptr when text follows, as in Cmd%dOption.
    // A pattern with no %d at all also comes back, so the caller has to rule that out itself.
    return mark != nullptr && mark[2] != '\0' ? nullptr : pattern;
}

void CheckKeys(SINISECTION& section, const script::ScriptSection& known, std::vector<Finding>& findings)
{
    std::unordered_map<std::string, int> seen;  // folded key -> first line
    // pattern -> (number -> line) of the numbered keys, for the gaps.
    std::map<std::string, std::map<int, const SINIVALUE*>> numbered;
    const std::string sectionName = Utf8(section.name.Text());
    for (int i = 0; i < section.values.Count(); ++i) {
        const SINIVALUE& entry = *section.values.GetAt(i);
        if (entry.key.Length() == 0)
            continue;
        const std::string keyName = entry.key.Text();
        // emplace leaves an existing entry alone, so for a repeated key first.second is false and
        // first.first still holds the earlier line. The repeat is then skipped and cannot replace
        // the first one in numbered.
        auto first = seen.emplace(FoldedText(keyName.c_str()), entry.line);
        if (!first.second) {
            findings.push_back({entry.line, true, "syntax-duplicate-key",
                                Utf8(keyName) + " is given again in [" + sectionName + "]: the installer reads only "
                                "the first, at line " + std::to_string(first.first->second)});
            continue;
        }
        int number = -1;
        const script::ScriptKey* key = FindKey(known, keyName, number);
        if (key == nullptr) {
            findings.push_back({entry.line, true, "name-unknown-key",
                                "unknown key " + Utf8(keyName) + " in [" + sectionName +
                                    "]: the installer never reads it" + Hint(NearestKey(known, keyName), "", "")});
            continue;
        }
        CheckValue(entry, key->kind, findings);
        // A number still below 0 after FindKey marks a plain key, which belongs to no list.
        if (number >= 0)
            numbered[key->name][number] = &entry;
    }
    // A numbered list ends at the first number whose leading key is empty.
    for (auto& [pattern, entries] : numbered) {
        const char* lead = nullptr;
        for (std::size_t i = 0; i < known.keyCount && lead == nullptr; ++i) {
            const char* candidate = LeadOf(known.keys[i].name);
            // Matches by the text before %d: for the pattern Cmd%dOption the candidate Cmd%d is
            // cut to its first three characters, Cmd, and fits. The first fitting key in the
            // table's order wins.
            if (candidate != nullptr && std::strstr(candidate, "%d") != nullptr &&
                pattern.compare(0, std::strlen(candidate) - 2, candidate, std::strlen(candidate) - 2) == 0)
                lead = candidate;
        }
        if (lead == nullptr)
            continue;
        int end = 0;
        while (true) {
            const SINIVALUE* value = section.FindValue(Numbered(lead, end).c_str());
            if (value == nullptr || value->value.Length() == 0)
                break;
            ++end;
        }
        // With Cmd0, Cmd1 and Cmd3 given, end is 2 and Cmd3 is reported. A Cmd2Option is reported
        // as well, since it hangs on the missing Cmd2.
        for (auto& [number, entry] : entries)
            if (number >= end)
                findings.push_back({entry->line, true, "name-gap",
                                    Utf8(entry->key.Text()) + " is never read: the list ends at " +
                                        Numbered(lead, end) + ", which is missing or empty"});
    }
}

}  // namespace

void CheckSyntaxAndNames(CInstaller& job, std::vector<Finding>& findings)
{
    FIniFile& store = *job.Script;
    const FListTemp<SINIVALUE>& dropped = store.DroppedLines();
    for (int i = 0; i < dropped.Count(); ++i) {
        const SINIVALUE& line = *dropped.GetAt(i);
        if (line.line == 1 && std::string(line.value.Text()).compare(0, 3, "\xEF\xBB\xBF") == 0)
            continue;  // the byte-order mark, reported with the encoding
        findings.push_back({line.line, true, "syntax-line",
                            "neither a section, a key nor a comment: the installer skips this line"});
    }

    std::unordered_map<std::string, int> seen;  // section name -> first header line
    // pattern -> (number -> section) of the numbered sections, for the gaps.
    std::map<const script::ScriptSection*, std::map<int, SINISECTION*>> numbered;
    for (int i = 0; i < store.SectionCount(); ++i) {
        SINISECTION& section = *store.SectionAt(i);
        if (section.line == 0) {  // keys before the first header, or a section the job made by looking
            for (int j = 0; j < section.values.Count(); ++j) {
                const SINIVALUE& entry = *section.values.GetAt(j);
                // A finding needs a line to point at, so keys without one are passed over.
                if (entry.key.Length() > 0 && entry.line > 0)
                    findings.push_back({entry.line, true, "name-no-section",
                                        Utf8(entry.key.Text()) + " stands before any section: the installer never "
                                                                 "reads it"});
            }
            continue;
        }
        const std::string name = section.name.Text();
        auto first = seen.emplace(name, section.line);
        if (!first.second) {
            findings.push_back({section.line, true, "syntax-duplicate-section",
                                "section [" + Utf8(name) + "] is given again: the installer reads only the first, "
                                "at line " + std::to_string(first.first->second)});
            continue;
        }
        int number = -1;
        const script::ScriptSection* known = FindSection(name, number);
        // The keys of an unknown or repeated section are not checked, so one wrong header gives
        // one finding and not another for each key below it.
        if (known == nullptr) {
            findings.push_back({section.line, true, "name-unknown-section",
                                "unknown section [" + Utf8(name) + "]: the installer never reads it" +
                                    Hint(NearestSection(name), "[", "]")});
            continue;
        }
        CheckKeys(section, *known, findings);
        if (number >= 0)
            numbered[known][number] = &section;
    }
    for (auto& [known, sections] : numbered) {
        int end = 0;
        // A section ends the list when it is missing or when its leading key is missing or empty,
        // so the section numbered end can itself be among those reported. With 0, 1 and 3 filled,
        // end is 2 and section 3 is reported.
        while (true) {
            SINISECTION* section = store.FindSection(Numbered(known->name, end).c_str());
            const SINIVALUE* lead = section != nullptr ? section->FindValue(known->leadingKey) : nullptr;
            if (lead == nullptr || lead->value.Length() == 0)
                break;
            ++end;
        }
        for (auto& [number, section] : sections)
            if (number >= end)
                findings.push_back({section->line, true, "name-gap",
                                    "[" + Utf8(section->name.Text()) + "] is never read: the list ends at [" +
                                        Numbered(known->name, end) + "], which is missing or has no " +
                                        known->leadingKey});
    }
}

}  // namespace pack
