#include "platform/posix/machine/KnownFolders.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/Shell.h"
#include "platform/posix/paths/FolderIndex.h"
#include "platform/posix/paths/Inotify.h"
#include "platform/posix/base/Prefix.h"
#include "platform/posix/machine/Settings.h"

namespace platform::posix {
namespace {

WinPath OnDriveC(std::initializer_list<std::string> parts)
{
    WinPath path;
    path.drive = 'C';
    path.parts.assign(parts);
    return path;
}

WinPath Append(WinPath path, std::initializer_list<std::string> parts)
{
    path.parts.insert(path.parts.end(), parts);
    return path;
}

WinPath UserProfile(const std::string& user) { return OnDriveC({"users", user}); }
WinPath PublicProfile() { return OnDriveC({"users", "Public"}); }
WinPath ProgramData() { return OnDriveC({"ProgramData"}); }
WinPath UserAppData(const std::string& user) { return Append(UserProfile(user), {"AppData", "Roaming"}); }
WinPath UserStartMenu(const std::string& user)
{
    return Append(UserAppData(user), {"Microsoft", "Windows", "Start Menu"});
}
WinPath CommonStartMenu() { return Append(ProgramData(), {"Microsoft", "Windows", "Start Menu"}); }

bool FolderOf(int csidl, const std::string& user, WinPath& path)
{
    switch (csidl & 0xFF) {  // the high byte holds CSIDL_FLAG_* bits
    case 0x00:  // CSIDL_DESKTOP: the desktop's file-system folder
    case SpecialFolder::DesktopDirectory: path = Append(UserProfile(user), {"Desktop"}); return true;
    case SpecialFolder::Programs: path = Append(UserStartMenu(user), {"Programs"}); return true;
    case 0x05:  // CSIDL_PERSONAL
        path = Append(UserProfile(user), {"Documents"}); return true;
    case SpecialFolder::Startup: path = Append(UserStartMenu(user), {"Programs", "StartUp"}); return true;
    case 0x0B:  // CSIDL_STARTMENU
        path = UserStartMenu(user); return true;
    case 0x16:  // CSIDL_COMMON_STARTMENU
        path = CommonStartMenu(); return true;
    case SpecialFolder::CommonPrograms: path = Append(CommonStartMenu(), {"Programs"}); return true;
    case SpecialFolder::CommonStartup:
        path = Append(CommonStartMenu(), {"Programs", "StartUp"}); return true;
    case SpecialFolder::CommonDesktopDirectory: path = Append(PublicProfile(), {"Desktop"}); return true;
    case 0x1A:  // CSIDL_APPDATA
        path = UserAppData(user); return true;
    case 0x1C:  // CSIDL_LOCAL_APPDATA
        path = Append(UserProfile(user), {"AppData", "Local"}); return true;
    case 0x23:  // CSIDL_COMMON_APPDATA
        path = ProgramData(); return true;
    case 0x24:  // CSIDL_WINDOWS
        path = WindowsFolder(); return true;
    case 0x25:  // CSIDL_SYSTEM
        path = SystemFolder(); return true;
    case 0x26:  // CSIDL_PROGRAM_FILES
        path = OnDriveC({"Program Files"}); return true;
    case 0x28:  // CSIDL_PROFILE
        path = UserProfile(user); return true;
    case 0x2B:  // CSIDL_PROGRAM_FILES_COMMON
        path = OnDriveC({"Program Files", "Common Files"}); return true;
    case 0x2E:  // CSIDL_COMMON_DOCUMENTS
        path = Append(PublicProfile(), {"Documents"}); return true;
    default: return false;
    }
}

bool IsFolder(const std::string& host)
{
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The layout once found whole, and the watch that tells it still is: every
// folder of it is watched for being removed or moved away, so a look costs
// one read of the watch instead of the lookup of each name ignoring case.
// Without inotify, a stat of each deepest folder at its host path tells.
class LayoutWatch {
public:
    // True when the layout of key (prefix and user) was found whole and none
    // of its folders went since.
    bool StillWhole(const std::string& key)
    {
        if (key != keptFor)
            return false;
        if (!watched)
            return std::all_of(deepest.begin(), deepest.end(), IsFolder);
        bool went = false;
        if (!client.Take([&went](const inotify_event&) { went = true; }) || went) {
            Forget();  // a folder went (or the watch broke): the caller walks again
            return false;
        }
        return true;
    }

    // The layout of key is whole: its deepest folders (host paths) and drive.
    void Whole(const std::string& key, const std::vector<std::string>& folders, const std::string& drive)
    {
        Forget();
        keptFor = key;
        deepest = folders;
        std::set<std::string> folderSet = {drive};
        for (const std::string& folder : folders)
            for (std::string at = folder; at.size() > drive.size(); at.erase(at.rfind('/')))
                folderSet.insert(at);
        watched = true;
        for (const std::string& folder : folderSet) {
            const int watch = client.Watch(folder, IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
            if (watch < 0) {
                watched = false;  // without inotify, each look stats the deepest folders
                break;
            }
            watches.push_back(watch);
        }
        if (!watched)
            Release();
        // What went between the walk and the watch is seen now.
        if (!std::all_of(deepest.begin(), deepest.end(), IsFolder))
            Forget();
    }

    void Forget()
    {
        Release();
        watched = false;
        keptFor.clear();
    }

private:
    void Release()
    {
        for (int watch : watches)
            client.Release(watch);
        watches.clear();
    }

    InotifyClient client;
    std::vector<int> watches;
    bool watched = false;  // the folders are watched (else each look stats them)
    std::string keptFor;
    std::vector<std::string> deepest;
};

}  // namespace

WinPath WindowsFolder() { return OnDriveC({"windows"}); }
WinPath SystemFolder() { return OnDriveC({"windows", "system32"}); }

bool SpecialFolderPath(int csidl, WinPath& path)
{
    return FolderOf(csidl, SettingsRead().user, path);
}

bool SpecialFolderPathOf(int csidl, const std::string& user, WinPath& path)
{
    return FolderOf(csidl, user, path);
}

bool FolderMake(const WinPath& path)
{
    std::string host = ToHostPath(path);
    if (IsFolder(host))
        return true;
    std::string root = ToHostPath(WinPath{path.drive, {}});
    for (size_t at = root.size() + 1; at <= host.size(); ++at) {
        if (at != host.size() && host[at] != '/')
            continue;
        std::string folder = host.substr(0, at);
        if (mkdir(folder.c_str(), 0777) == 0)
            NoteCreated(folder);
        else if (errno != EEXIST)
            return false;
    }
    return IsFolder(host);
}

void LayoutEnsure()
{
    static std::mutex lock;
    static LayoutWatch watch;
    const std::string user = SettingsRead().user;
    const std::string key = PrefixDir() + '\n' + user;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (watch.StillWhole(key))
            return;
    }
    // The deepest folders; making them makes their parents.
    const int leaves[] = {0x25, 0x2B, SpecialFolder::Startup, SpecialFolder::CommonStartup,
                          SpecialFolder::DesktopDirectory, SpecialFolder::CommonDesktopDirectory,
                          0x05, 0x1C, 0x2E};
    std::vector<WinPath> deepest;
    for (int csidl : leaves) {
        WinPath path;
        if (FolderOf(csidl, user, path))
            deepest.push_back(path);
    }
    deepest.push_back(Append(WindowsFolder(), {"temp"}));
    std::vector<std::string> made;
    for (const WinPath& path : deepest)
        if (FolderMake(path))
            made.push_back(ToHostPath(path));
    std::lock_guard<std::mutex> hold(lock);
    if (made.size() == deepest.size())
        watch.Whole(key, made, DriveCDir());
    else
        watch.Forget();
}

}  // namespace platform::posix
