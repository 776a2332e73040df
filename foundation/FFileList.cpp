#include "foundation/FFileList.h"

#include <cstdio>
#include <string>

#include "platform/Folders.h"

namespace {

// folder, a backslash unless it already ends in one (double-byte aware), and name.
void Join(FString& target, const char* folder, const char* name)
{
    target.Assign(folder);
    if (target.LastChar() != '\\')
        target.Append("\\");
    target.Append(name);
}

// "a<separator>b<separator>c" into buffer, a with aWidth digits and b and c
// with two, as "%0*d" gives them; snprintf for numbers that do not fit.
// Listings may hold many thousands of entries, so this spares a printf per text.
void Fields(char (&buffer)[40], int a, int aWidth, char separator, int b, int c)
{
    const int limit = aWidth == 4 ? 10000 : 100;
    if (a < 0 || a >= limit || b < 0 || b > 99 || c < 0 || c > 99) {
        std::snprintf(buffer, sizeof buffer, aWidth == 4 ? "%04d%c%02d%c%02d" : "%02d%c%02d%c%02d", a, separator, b,
                      separator, c);
        return;
    }
    char* at = buffer;
    for (int divisor = limit / 10; divisor > 0; divisor /= 10)
        *at++ = static_cast<char>('0' + a / divisor % 10);
    *at++ = separator;
    *at++ = static_cast<char>('0' + b / 10);
    *at++ = static_cast<char>('0' + b % 10);
    *at++ = separator;
    *at++ = static_cast<char>('0' + c / 10);
    *at++ = static_cast<char>('0' + c % 10);
    *at = '\0';
}

}  // namespace

bool FFileList::List(const char* folder, const char* pattern)
{
    entries.Clear();
    if (folder == nullptr || pattern == nullptr)
        return false;
    FString search;
    Join(search, folder, pattern);
    FString prefix;  // the folder and its backslash, the same for every entry
    Join(prefix, folder, "");
    platform::FindEntry found;
    platform::FindHandle* handle = platform::FolderFindFirst(search.Text(), found);
    if (handle == nullptr)
        return false;
    std::string path(prefix.Text());
    const std::size_t prefixLength = path.size();
    char date[40], time[40];
    do {
        if (found.name == "." || found.name == "..")
            continue;
        path.resize(prefixLength);
        path.append(found.name);
        Fields(date, found.year, 4, '/', found.month, found.day);
        Fields(time, found.hour, 2, ':', found.minute, found.second);
        auto* info = new SFILEINFO(found.name.c_str(), path.c_str(), date, time);
        info->isFolder = (found.attributes & platform::AttrDirectory) ? 1 : 0;
        info->size = found.sizeLow;
        info->isReadOnly = (found.attributes & platform::AttrReadOnly) ? 1 : 0;
        info->isLink = found.isLink ? 1 : 0;
        entries.Add(info);
    } while (platform::FolderFindNext(handle, found));
    platform::FolderFindClose(handle);
    return true;
}
