#include "foundation/FFileList.h"

#include <cstdio>
#include <string>

#include "foundation/FString.h"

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

// "." or "..", which the search reports for every folder but a root.
bool IsDotEntry(const std::string& name)
{
    return (name.size() == 1 && name[0] == '.') || (name.size() == 2 && name[0] == '.' && name[1] == '.');
}

}  // namespace

const char* ListedStamp::Text() const
{
    std::snprintf(text, sizeof text, isDate ? "%04d/%02d/%02d" : "%02d:%02d:%02d", first, second, third);
    return text;
}

bool FFileList::List(const char* folder, const char* pattern)
{
    entries.clear();
    texts.clear();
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
    const std::size_t prefixLength = static_cast<std::size_t>(prefix.Length());
    // Where each entry's path starts in texts; the block may move as it
    // grows, so the texts are pointed at once it is whole.
    std::vector<std::size_t> pathStarts;
    do {
        if (IsDotEntry(found.name))
            continue;
        pathStarts.push_back(texts.size());
        texts.insert(texts.end(), prefix.Text(), prefix.Text() + prefixLength);
        texts.insert(texts.end(), found.name.begin(), found.name.end());
        texts.push_back('\0');
        SFILEINFO& info = entries.emplace_back();
        info.date.first = found.year;
        info.date.second = found.month;
        info.date.third = found.day;
        info.date.isDate = true;
        info.time.first = found.hour;
        info.time.second = found.minute;
        info.time.third = found.second;
        info.isFolder = (found.attributes & platform::AttrDirectory) ? 1 : 0;
        info.size = found.sizeLow;
        info.isReadOnly = (found.attributes & platform::AttrReadOnly) ? 1 : 0;
        info.isLink = found.isLink ? 1 : 0;
    } while (platform::FolderFindNext(handle, found));
    platform::FolderFindClose(handle);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].path.text = texts.data() + pathStarts[i];
        entries[i].name.text = entries[i].path.text + prefixLength;
    }
    return true;
}
