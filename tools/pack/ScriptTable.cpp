/*
 * Matches names from a script against the installer's table, whose patterns may hold a "%d", and
 * suggests a known name for one that fails. Lookups go through MatchesName, which also extracts
 * the number. Suggestions fill the patterns with the digits of the unknown name, so that its
 * number does not count as a difference, and then compare by edit distance.
 */
#include "tools/pack/ScriptTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/CaseFold.h"

namespace pack {
namespace {

bool SameText(const std::string& a, const std::string& b, bool ignoreCase)
{
    return ignoreCase ? FoldedText(a.c_str()) == FoldedText(b.c_str()) : a == b;
}

// Levenshtein distance in bytes, keeping one row of the table: after round i, row[j] is the cost
// of turning the first i bytes of a into the first j of b. "ab" against "b" gives 1.
std::size_t Distance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is the next column's diagonal, so it is saved before being
            // overwritten.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Joins the digits wherever they stand and drops leading zeros: "A1B02" gives "102", "FILE07"
// gives "7", and a name with no digits or only zeros gives "0".
std::string Digits(const std::string& name)
{
    std::string digits;
    for (char c : name)
        if (c >= '0' && c <= '9')
            digits += c;
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

std::string Filled(const char* pattern, const std::string& digits)
{
    std::string text(pattern);
    const std::size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, digits);
    return text;
}

// On a tie the earlier candidate stays, as only a smaller distance replaces it. The limit is 2
// edits for names up to 8 bytes and 3 from 9 bytes; with no candidates the distance stays at npos
// and the result is empty.
std::string Nearest(const std::vector<std::string>& candidates, const std::string& name)
{
    std::string best;
    std::size_t bestDistance = std::string::npos;
    const std::string folded = FoldedText(name.c_str());
    for (const std::string& candidate : candidates) {
        const std::size_t d = Distance(folded, FoldedText(candidate.c_str()));
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    // Near means a few edits, never more than a third of the name.
    return bestDistance <= std::max<std::size_t>(2, name.size() / 3) ? best : std::string();
}

}  // namespace

bool MatchesName(const std::string& name, const char* pattern, bool ignoreCase, int& number)
{
    number = -1;
    const char* mark = std::strstr(pattern, "%d");
    if (mark == nullptr)
        return SameText(name, pattern, ignoreCase);
    const std::string prefix(pattern, mark), suffix(mark + 2);
    // Leaves at least one byte for the number, and keeps prefix and suffix from overlapping in
    // name, so the substr lengths below cannot wrap.
    if (name.size() <= prefix.size() + suffix.size())
        return false;
    if (!SameText(name.substr(0, prefix.size()), prefix, ignoreCase) ||
        !SameText(name.substr(name.size() - suffix.size()), suffix, ignoreCase))
        return false;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Nine digits at most, 999999999, fit a 32-bit int, so stoi cannot throw. "0" passes, "07"
    // does not, which gives a number one spelling only.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos ||
        (digits.size() > 1 && digits[0] == '0'))
        return false;
    number = std::stoi(digits);
    return true;
}

const script::ScriptSection* FindSection(const std::string& name, int& number)
{
    std::size_t count = 0;
    const script::ScriptSection* sections = script::ScriptSections(count);
    // The first matching entry wins, so table order decides between patterns that both fit.
    for (std::size_t i = 0; i < count; ++i)
        if (MatchesName(name, sections[i].name, false, number))
            return &sections[i];
    return nullptr;
}

const script::ScriptKey* FindKey(const script::ScriptSection& section, const std::string& name, int& number)
{
    for (std::size_t i = 0; i < section.keyCount; ++i)
        if (MatchesName(name, section.keys[i].name, true, number))
            return &section.keys[i];
    return nullptr;
}

std::string NearestSection(const std::string& name)
{
    std::size_t count = 0;
    const script::ScriptSection* sections = script::ScriptSections(count);
    std::vector<std::string> candidates;
    for (std::size_t i = 0; i < count; ++i)
        candidates.push_back(Filled(sections[i].name, Digits(name)));
    return Nearest(candidates, name);
}

std::string NearestKey(const script::ScriptSection& section, const std::string& name)
{
    std::vector<std::string> candidates;
    for (std::size_t i = 0; i < section.keyCount; ++i)
        candidates.push_back(Filled(section.keys[i].name, Digits(name)));
    return Nearest(candidates, name);
}

std::string Numbered(const char* pattern, int number)
{
    return Filled(pattern, std::to_string(number));
}

}  // namespace pack
