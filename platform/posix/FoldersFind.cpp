#include "platform/Folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/LastError.h"
#include "platform/posix/files/Attributes.h"
#include "platform/posix/base/CallScope.h"
#include "platform/posix/base/Encoding.h"
#include "platform/posix/base/Failure.h"
#include "platform/posix/paths/HostPath.h"

namespace platform {

using namespace platform::posix;

// The whole listing is read when the search starts; the entries then come one by one.
struct FindHandle {
    std::vector<FindEntry> entries;
    size_t next = 0;
};

namespace {

// Length of the UTF-8 sequence that starts with byte b.
size_t SequenceLength(unsigned char b)
{
    return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

// Windows wildcards: '*' any run, '?' one character; letters ignore ASCII case.
// Iterative with one backtrack point, so no pattern takes more than
// length(name) * length(pattern) steps.
bool Matches(const std::string& name, const std::string& pattern)
{
    if (pattern == "*" || pattern == "*.*")
        return true;
    std::string n = FoldCase(name), p = FoldCase(pattern);
    size_t ni = 0, pi = 0, starP = std::string::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starN = ni;
        } else if (pi < p.size() && p[pi] == '?') {
            ni += SequenceLength(static_cast<unsigned char>(n[ni]));
            ++pi;
        } else if (pi < p.size() && p[pi] == n[ni]) {
            ++ni;
            ++pi;
        } else if (starP != std::string::npos) {
            pi = starP + 1;
            starN += SequenceLength(static_cast<unsigned char>(n[starN]));
            ni = starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

// The CP932 form of a host name; a character without one becomes '?', as the
// ANSI search functions report it.
void NameForProgram(const std::string& utf8, std::string& cp932)
{
    if (Utf8ToCp932(utf8, cp932))
        return;
    cp932.clear();
    for (size_t at = 0; at < utf8.size();) {
        size_t length = std::min(SequenceLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
        std::string one;
        cp932 += Utf8ToCp932(utf8.substr(at, length), one) ? one : "?";
        at += length;
    }
}

// The date and time of a count of seconds since 1970 in coordinated universal
// time, by the days-to-civil reckoning of the proleptic Gregorian calendar
// (as gmtime gives them, without its per-call work).
void SetTimeFields(time_t seconds, FindEntry& entry)
{
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    entry.hour = static_cast<int>(rest / 3600);
    entry.minute = static_cast<int>(rest / 60 % 60);
    entry.second = static_cast<int>(rest % 60);
    // Eras of 400 years from 0000-03-01, so the leap day ends a year.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthFromMarch = (5 * dayOfYear + 2) / 153;
    entry.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    entry.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    entry.year = static_cast<int>(yearOfEra + era * 400 + (entry.month <= 2 ? 1 : 0));
}

FindEntry MakeEntry(const std::string& name, const struct stat& st, const FileRecord& record,
                    bool isLink = false)
{
    FindEntry entry;
    NameForProgram(name, entry.name);
    entry.attributes = WindowsAttributes(S_ISDIR(st.st_mode), record, isLink);
    entry.isLink = isLink;
    SetTimeFields(st.st_mtim.tv_sec, entry);
    entry.sizeLow = S_ISDIR(st.st_mode) ? 0 : static_cast<uint32_t>(st.st_size);
    return entry;
}

// A pattern without wildcards names one entry, reported under its name on disk.
bool FindOne(const char* pattern, std::vector<FindEntry>& entries)
{
    WinPath win;
    if (!ParseWinPath(pattern, win))
        return Failed("FolderFindFirst", pattern, WindowsError::InvalidName);
    if (win.parts.empty())
        return Failed("FolderFindFirst", pattern, WindowsError::FileNotFound);  // a drive root is no entry
    std::string host = ToHostPath(win);
    struct stat st;
    if (lstat(host.c_str(), &st) != 0)
        return FailedMissing("FolderFindFirst", pattern, host);
    bool link = S_ISLNK(st.st_mode);
    if (link && stat(host.c_str(), &st) != 0)
        return Failed("FolderFindFirst", pattern, WindowsError::FileNotFound);  // a dangling link
    std::string name = host.substr(host.find_last_of('/') + 1);
    entries.push_back(MakeEntry(name, st, RecordOf(host, st.st_ino), link));
    return true;
}

bool FindMatching(const char* given, const WinPath& folder, const std::string& pattern,
                  std::vector<FindEntry>& entries)
{
    std::string host = ToHostPath(folder);
    DIR* dir = opendir(host.c_str());
    // A file where the folder should be is an invalid name to Windows (as Wine shows).
    if (dir == nullptr)
        return Failed("FolderFindFirst", given,
                      errno == EACCES    ? WindowsError::AccessDenied
                      : errno == ENOTDIR ? WindowsError::InvalidName
                                         : WindowsError::PathNotFound,
                      errno);
    if (!folder.parts.empty()) {  // a drive root has no "." and ".."
        struct stat st;
        if (Matches(".", pattern) && fstat(dirfd(dir), &st) == 0)
            entries.push_back(MakeEntry(".", st, {}));
        if (Matches("..", pattern) && fstatat(dirfd(dir), "..", &st, 0) == 0)
            entries.push_back(MakeEntry("..", st, {}));
    }
    size_t dots = entries.size();
    FolderRecords records(host);
    std::vector<FindEntry> found;
    std::vector<std::string> folded;  // the folded name of each entry found
    while (struct dirent* item = readdir(dir)) {
        std::string name = item->d_name;
        if (name == "." || name == ".." || !Matches(name, pattern))
            continue;
        bool link = item->d_type == DT_LNK;
        struct stat st;
        if (item->d_type == DT_UNKNOWN) {
            if (fstatat(dirfd(dir), item->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            link = S_ISLNK(st.st_mode);
        }
        if (fstatat(dirfd(dir), item->d_name, &st, 0) != 0)
            continue;  // a dangling host link names nothing
        found.push_back(MakeEntry(name, st, records.Of(name, st.st_ino), link));
        folded.push_back(FoldCase(name));
    }
    closedir(dir);
    // Listed in name order, as NTFS and Wine give them; the order is found
    // on indices, so the entries themselves move once.
    std::vector<size_t> order(found.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&folded](size_t a, size_t b) { return folded[a] < folded[b]; });
    entries.reserve(dots + found.size());
    for (size_t i : order)
        entries.push_back(std::move(found[i]));
    return !entries.empty() || Failed("FolderFindFirst", given, WindowsError::FileNotFound);
}

}  // namespace

FindHandle* FolderFindFirst(const char* pattern, FindEntry& entry)
{
    CallScope oneLook;
    std::string utf8;
    if (pattern == nullptr || *pattern == '\0') {
        Failed("FolderFindFirst", pattern, WindowsError::PathNotFound);
        return nullptr;
    }
    if (!Cp932ToUtf8(pattern, utf8)) {
        Failed("FolderFindFirst", pattern, WindowsError::InvalidName);
        return nullptr;
    }
    size_t cut = utf8.find_last_of("\\/");
    std::string folderPart, name;
    if (cut != std::string::npos) {
        folderPart = utf8.substr(0, cut + 1);
        name = utf8.substr(cut + 1);
    } else if (utf8.size() >= 2 && utf8[1] == ':') {
        folderPart = utf8.substr(0, 2);
        name = utf8.substr(2);
    } else {
        name = utf8;
    }
    if (name.empty()) {
        Failed("FolderFindFirst", pattern, WindowsError::FileNotFound);
        return nullptr;  // "C:\dir\" names no entry
    }

    auto search = new FindHandle;
    bool found;
    if (name.find_first_of("*?") == std::string::npos) {
        found = FindOne(pattern, search->entries);
    } else {
        WinPath folder = CurrentDir();
        std::string folderCp932;
        if (!folderPart.empty() &&
            !(Utf8ToCp932(folderPart, folderCp932) && ParseWinPath(folderCp932.c_str(), folder)))
            found = Failed("FolderFindFirst", pattern, WindowsError::InvalidName);
        else
            found = FindMatching(pattern, folder, name, search->entries);
    }
    if (!found) {
        delete search;
        return nullptr;
    }
    entry = search->entries[0];
    search->next = 1;
    return search;
}

bool FolderFindNext(FindHandle* search, FindEntry& entry)
{
    if (search == nullptr) {
        LastErrorSet(WindowsError::InvalidHandle);
        return false;
    }
    if (search->next >= search->entries.size()) {
        LastErrorSet(WindowsError::NoMoreFiles);  // the end, not worth a trace
        return false;
    }
    entry = std::move(search->entries[search->next++]);
    return true;
}

void FolderFindClose(FindHandle* search)
{
    delete search;
}

}  // namespace platform
