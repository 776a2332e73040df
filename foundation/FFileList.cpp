#include "foundation/FFileList.h"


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

}  // namespace

bool FFileList::List(const char* folder, const char* pattern)
{
    entries.Clear();
    if (folder == nullptr || pattern == nullptr)
        return false;
    FString search;
    Join(search, folder, pattern);
    platform::FindEntry found;
    platform::FindHandle* handle = platform::FolderFindFirst(search.Text(), found);
    if (handle == nullptr)
        return false;
    do {
        if (found.name == "." || found.name == "..")
            continue;
        auto* info = new SFILEINFO;
        info->name.Assign(found.name.c_str());
        Join(info->path, folder, found.name.c_str());
        info->date.Format("%04d/%02d/%02d", found.year, found.month, found.day);
        info->time.Format("%02d:%02d:%02d", found.hour, found.minute, found.second);
        info->isFolder = (found.attributes & platform::AttrDirectory) ? 1 : 0;
        info->size = found.sizeLow;
        entries.Add(info);
    } while (platform::FolderFindNext(handle, found));
    platform::FolderFindClose(handle);
    return true;
}
