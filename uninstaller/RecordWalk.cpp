/*
 * Turns numbered entries of a record section into copied strings for the uninstall job. One reader
 * collects the keys present, bounds them by COUNT and sorts them downwards; the other counts up
 * from 0 and ignores COUNT. Both return an empty list when the section is missing.
 */
#include "uninstaller/RecordWalk.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <unordered_map>

namespace {

// The n of a key written as "%d" of a non-negative n, or -1.
long long EntryNumber(const char* key)
{
    // Refuses an empty key, a sign and leading zeros, so "07" cannot stand in for "7".
    if (key[0] < '0' || key[0] > '9' || (key[0] == '0' && key[1] != '\0'))
        return -1;
    long long n = 0;
    for (const char* p = key; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return -1;
        n = n * 10 + (*p - '0');
        // Checked per digit, so a long key stops here before n can overflow.
        if (n > INT_MAX)
            return -1;
    }
    return n;
}

}  // namespace


std::vector<std::string> EntriesNewestFirst(FIniFile& record, const char* section)
{
    std::vector<std::string> values;
    record.SelectSection(section);
    int count = record.ReadInt("COUNT", 0);
    SINISECTION* entries = record.FindSection(section);
    if (count <= 0 || entries == nullptr)
        return values;
    // The first entry of each key wins, as a lookup by key finds it.
    std::unordered_map<long long, const char*> byNumber;
    // The loop is bounded by the entries present: COUNT 1000000 with keys "0" and "2" visits two
    // and yields 2, then 0.
    for (int i = 0; i < entries->values.Count(); ++i) {
        SINIVALUE* entry = entries->values.GetAt(i);
        long long n = EntryNumber(entry->key.Text());
        if (n >= 0 && n < count)
            byNumber.emplace(n, entry->value.Text());
    }
    std::vector<long long> numbers;
    numbers.reserve(byNumber.size());
    for (const auto& entry : byNumber)
        numbers.push_back(entry.first);
    std::sort(numbers.rbegin(), numbers.rend());
    for (long long n : numbers) {
        const char* value = byNumber[n];
        // An empty first entry still hides a later duplicate of its key.
        if (*value != '\0')
            values.emplace_back(value);
    }
    return values;
}

std::vector<std::string> LookupValues(FIniFile& record, const char* section)
{
    std::vector<std::string> values;
    record.SelectSection(section);
    SINISECTION* entries = record.FindSection(section);
    if (entries == nullptr)
        return values;
    // Keys "0", "1", "3" give two values, as the gap at "2" ends the list.
    for (int n = 0;; ++n) {
        char key[16];
        std::snprintf(key, sizeof key, "%d", n);
        SINIVALUE* entry = entries->FindValue(key);
        if (entry == nullptr || entry->value.Length() == 0)
            return values;
        values.emplace_back(entry->value.Text());
    }
}
