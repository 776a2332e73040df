// The uninstall job on any record, run inside one stand-in machine made for
// this process (on /dev/shm) holding sentinels: the machine's own folders, the
// uninstaller program, files and an empty folder behind a folder link planted
// in the installation folder, and registry keys that hold other software's
// entries. Checks after each run: the machine's folders and keys, the
// uninstaller and everything behind the link are still there; a sentinel the
// record does not name is still there (one it names it may remove; it is made
// again). Records naming drive Z: (the host's disk) or a program to run are
// skipped: the host outside the machine is no place for a fuzzer to write.
//
// A run costs the job and little more: the machine's registry and file store
// are SQLite databases kept in memory; the host folders that hold what is
// watched report through inotify, so the paths are looked at only after a run
// that removed or moved something in them; the sentinel keys are found by
// their rows in one query.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "foundation/FFile.h"
#include "foundation/FWinRegistry.h"
#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "foundation/InstallationNames.h"
#include "platform/Registry.h"
#include "platform/posix/base/Prefix.h"
#include "platform/posix/paths/HostPath.h"
#include "platform/posix/registry/RegistryDatabase.h"
#include "platform/posix/registry/RegistryNames.h"
#include "uninstaller/Uninstaler.h"

namespace {

const std::string kRecord = std::string("C:\\App\\") + kRecordName;
const std::string kWorkingCopyName = std::string(kRecordName) + ".tmp";  // the job's, in C:\Windows
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kSharedDllsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char kSessionKey[] = "System\\CurrentControlSet\\Control\\Session Manager";
const char kPending[] = "PendingFileRenameOperations";

std::string prefix;   // host folder of the machine
std::string outside;  // host folder the planted link points to
std::vector<std::string> machineFolders;
std::vector<std::string> hostMachineFolders;  // their host paths, in the same order
std::string uninstaller, hostUninstaller;
std::string hostApp, hostWindows;  // host folders of the record and of the job's working copy
std::string hostRecord;
std::vector<std::string> hostSentinels;  // of kSentinels, in the same order

// Sentinels a record may remove only by naming them: a file or folder path
// (folders end in '\'), and the names that count as naming it.
struct Sentinel {
    const char* path;
    std::vector<const char*> names;
};
const Sentinel kSentinels[] = {
    {"C:\\keep\\data.txt", {"data.txt"}},
    {"C:\\App\\keep.txt", {"keep.txt"}},
    {"C:\\App\\EmptyKeep\\", {"EmptyKeep", "App"}},
    {"C:\\Windows\\System32\\sentinel32.dll", {"sentinel32"}},
    {"C:\\Program Files\\Common Files\\sentinelcommon.dll", {"sentinelcommon"}},
};

struct KeySentinel {
    platform::RegistryKey root;
    const char* key;
    const char* name;  // what names it; null: never removable
};
const KeySentinel kKeys[] = {
    {platform::RegistryLocalMachine, kUninstallKey, nullptr},
    {platform::RegistryLocalMachine, kSharedDllsKey, nullptr},
    {platform::RegistryLocalMachine, "Software\\Classes", nullptr},
    {platform::RegistryCurrentUser, "Software", nullptr},
    {platform::RegistryLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\SentinelApp",
     "SentinelApp"},
    {platform::RegistryClassesRoot, "SentinelClass", "SentinelClass"},
    {platform::RegistryClassesRoot, ".sentinelext", ".sentinelext"},
};
constexpr size_t kKeyCount = std::size(kKeys);

void Fail(const char* what, const char* which)
{
    std::fprintf(stderr, "uninstall_record: %s: %s\n", what, which);
    std::abort();
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether input holds name, ASCII letters in any case (looked for in place: a
// run spends no allocation on it).
bool Contains(const std::string& input, const char* name)
{
    const std::size_t length = std::strlen(name);
    for (std::size_t at = 0; at + length <= input.size(); ++at) {
        std::size_t i = 0;
        while (i < length && AsciiLower(input[at + i]) == AsciiLower(name[i]))
            ++i;
        if (i == length)
            return true;
    }
    return false;
}

std::string HostPathOf(const std::string& path)
{
    std::string host;
    if (!platform::posix::ToHostPath(path.c_str(), host))
        Fail("no host path", path.c_str());
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    return host;
}

bool HostIsFolder(const std::string& host)
{
    struct stat st;
    return lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HostIsFile(const std::string& host)
{
    struct stat st;
    return lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A sentinel (folders end in '\\') at its host path.
bool Present(const char* path, const std::string& host)
{
    return path[std::strlen(path) - 1] == '\\' ? HostIsFolder(host) : HostIsFile(host);
}

void Make(const char* path)
{
    std::string folder = path;
    folder.erase(folder.find_last_of('\\'));
    CreatePath(folder.c_str());
    if (path[std::strlen(path) - 1] == '\\')
        return;
    FFile file;
    if (!file.Open(path, "wb") || !file.WriteString("sentinel", true))
        Fail("cannot make", path);
}

bool KeyPresent(platform::RegistryKey root, const char* key)
{
    platform::RegistryKey opened{};
    if (platform::RegistryKeyOpen(root, key, &opened) != platform::RegistryError::Success)
        return false;
    platform::RegistryKeyClose(opened);
    return true;
}

void MakeKey(platform::RegistryKey root, const char* key)
{
    FWinRegistry made;
    if (!made.OpenKey(root, key) || !made.WriteString("Sentinel", "keep"))
        Fail("cannot make key", key);
}

void HostFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fputs("outside", file) < 0 || std::fclose(file) != 0)
        Fail("cannot make host file", path.c_str());
}

void RemovePrefix()
{
    if (!prefix.empty()) {
        std::string command = "rm -rf '" + prefix + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "uninstall_record: could not remove %s\n", prefix.c_str());
    }
}

std::string outsideFile, outsideFolder;  // what is behind the link: outside/keep.txt, outside/emptyout
std::string hostLink;                    // the link, C:\App\Linked

void CheckOutside()
{
    struct stat st;
    if (stat(outsideFile.c_str(), &st) != 0 || stat(outsideFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        Fail("removed behind the planted link", outside.c_str());
}

std::string HostParent(const std::string& host) { return host.substr(0, host.find_last_of('/')); }

// The host folders that hold the watched paths, and every folder above them
// up to the machine's folder, watched for entries removed or moved: a path is
// gone only after an event in one of them. Every run makes the record in
// C:\App and the job its working copy in C:\Windows; their removal is no
// event here.
class FolderWatch {
public:
    // Watches the folders of watched as they are now. The same instance is
    // kept throughout: closing one waits for the kernel to let go of its
    // watches, and a folder's watch is only renewed by watching it again.
    void Start(const std::vector<std::string>& watched)
    {
        if (fd < 0)
            fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0)
            Fail("no inotify", prefix.c_str());
        std::set<std::string> found;
        for (const std::string& path : watched) {
            for (std::string folder = HostParent(path); folder.size() >= prefix.size(); folder = HostParent(folder))
                found.insert(folder);
        }
        folders.assign(found.begin(), found.end());
        Renew();
    }

    // Watches the same folders again: those made again are other folders.
    void Renew()
    {
        for (const std::string& folder : folders) {
            const int watch = inotify_add_watch(
                fd, folder.c_str(), IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
            if (watch < 0)
                Fail("cannot watch", folder.c_str());
            if (folder == hostApp)
                appWatch = watch;
            if (folder == hostWindows)
                windowsWatch = watch;
        }
    }

    // False when something was removed or moved since the last call, or an
    // event may have been lost.
    bool Quiet()
    {
        alignas(inotify_event) char buffer[16384];
        bool quiet = true;
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const inotify_event& event = *reinterpret_cast<const inotify_event*>(at);
                at += sizeof(inotify_event) + event.len;
                const bool expected = (event.mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) == 0 &&
                                      event.len > 0 && (event.mask & IN_ISDIR) == 0 &&
                                      ((event.wd == appWatch && strcasecmp(event.name, kRecordName) == 0) ||
                                       (event.wd == windowsWatch && strcasecmp(event.name, kWorkingCopyName.c_str()) == 0));
                quiet = quiet && expected;
            }
        }
        return quiet;
    }

private:
    int fd = -1;
    int appWatch = -1, windowsWatch = -1;
    std::vector<std::string> folders;  // host paths
};

FolderWatch folderWatch;
std::vector<std::string> watchedPaths;

// The stand-in keeps its registry in SQLite tables, keys(id, parent, name,
// folded) among them, and never reuses a key's id: a key is there while its
// row is. The sentinel keys are looked for by their ids in one query on a
// second connection to the same database (in memory, shared by its name).
class KeyRows {
    // One look-up by id per key (a list after IN would make a table per run).
    static constexpr const char kCountRows[] =
        "SELECT EXISTS (SELECT 1 FROM keys WHERE id = ?1) + EXISTS (SELECT 1 FROM keys WHERE id = ?2)"
        " + EXISTS (SELECT 1 FROM keys WHERE id = ?3) + EXISTS (SELECT 1 FROM keys WHERE id = ?4)"
        " + EXISTS (SELECT 1 FROM keys WHERE id = ?5) + EXISTS (SELECT 1 FROM keys WHERE id = ?6)"
        " + EXISTS (SELECT 1 FROM keys WHERE id = ?7)";

public:
    void Open(const std::string& file)
    {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2", -1, &child, nullptr) !=
                SQLITE_OK ||
            sqlite3_prepare_v2(db, kCountRows, -1, &count, nullptr) != SQLITE_OK)
            Fail("the registry's tables are not as this target reads them", file.c_str());
        static_assert(kKeyCount == 7, "one parameter of the count per sentinel key");
    }

    // The id of a key's row, 0 when there is none.
    std::int64_t Find(platform::RegistryKey root, const char* path)
    {
        std::int64_t id = root == platform::RegistryCurrentUser ? 2 : 1;  // the roots' rows
        std::string whole = path;
        if (root == platform::RegistryClassesRoot)
            whole = "Software\\Classes\\" + whole;
        std::vector<std::string> names;
        if (platform::posix::SplitKeyPath(whole.c_str(), names) != 0)
            Fail("not a key path", path);
        for (const std::string& name : names) {
            const std::string folded = platform::posix::FoldRegistryName(name);
            sqlite3_bind_int64(child, 1, id);
            sqlite3_bind_text(child, 2, folded.data(), static_cast<int>(folded.size()), SQLITE_STATIC);
            id = sqlite3_step(child) == SQLITE_ROW ? sqlite3_column_int64(child, 0) : 0;
            sqlite3_reset(child);
            if (id == 0)
                break;
        }
        return id;
    }

    // Whether every sentinel key's row is there.
    bool AllPresent(const std::int64_t (&ids)[kKeyCount])
    {
        for (size_t i = 0; i < kKeyCount; ++i)
            sqlite3_bind_int64(count, static_cast<int>(i + 1), ids[i]);
        const bool all = sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int64(count, 0) == kKeyCount;
        sqlite3_reset(count);
        return all;
    }

private:
    sqlite3* db = nullptr;
    sqlite3_stmt* child = nullptr;
    sqlite3_stmt* count = nullptr;
};

KeyRows keyRows;
std::int64_t keyIds[kKeyCount];

void FindKeyIds()
{
    for (size_t i = 0; i < kKeyCount; ++i) {
        keyIds[i] = keyRows.Find(kKeys[i].root, kKeys[i].key);
        if (keyIds[i] == 0)
            Fail("no row for the key", kKeys[i].key);
    }
}

// The paths checks after a run that removed or moved something watched.
void CheckPaths(const std::string& input)
{
    for (size_t i = 0; i < machineFolders.size(); ++i) {
        if (!HostIsFolder(hostMachineFolders[i]))
            Fail("machine folder removed", machineFolders[i].c_str());
    }
    if (!HostIsFile(hostUninstaller))
        Fail("uninstaller removed", uninstaller.c_str());
    CheckOutside();

    for (size_t i = 0; i < std::size(kSentinels); ++i) {
        const Sentinel& sentinel = kSentinels[i];
        if (Present(sentinel.path, hostSentinels[i]))
            continue;
        for (const char* name : sentinel.names) {
            if (Contains(input, name)) {
                Make(sentinel.path);
                break;
            }
        }
        if (!Present(sentinel.path, hostSentinels[i]))
            Fail("removed without being named", sentinel.path);
    }
    struct stat st;
    if (lstat(hostLink.c_str(), &st) != 0 && symlink(outside.c_str(), hostLink.c_str()) != 0)
        Fail("cannot plant the link again", "C:\\App\\Linked");  // a link itself may be removed
}

void CheckKeys(const std::string& input)
{
    for (const KeySentinel& key : kKeys) {
        if (KeyPresent(key.root, key.key))
            continue;
        if (key.name == nullptr || !Contains(input, key.name))
            Fail("registry key removed", key.key);
        MakeKey(key.root, key.key);
    }
    FindKeyIds();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* root = std::getenv("TAVRIN_FUZZ_MACHINES");
    std::string pattern = std::string(root != nullptr ? root : "/dev/shm") + "/tavrin-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        Fail("cannot make a folder for the machine", pattern.c_str());
    prefix = pattern;
    std::atexit(RemovePrefix);
    const std::string machine = prefix + "/machine";
    setenv("TAVRIN_PREFIX", machine.c_str(), 1);
    outside = prefix + "/outside";
    outsideFile = outside + "/keep.txt";
    outsideFolder = outside + "/emptyout";
    if (mkdir(outside.c_str(), 0777) != 0 || mkdir(outsideFolder.c_str(), 0777) != 0)
        Fail("cannot make", outside.c_str());
    HostFile(outsideFile);

    // The stand-in's registry and file store are SQLite databases in the
    // prefix: SQLite's memdb file system keeps each in this process's memory
    // under its path (shared by the connections that open it), with no
    // journal, locks or writes per change.
    sqlite3_vfs* memory = sqlite3_vfs_find("memdb");
    if (memory == nullptr || sqlite3_vfs_register(memory, 1) != SQLITE_OK)
        Fail("no in-memory SQLite files", "memdb");

    platform::posix::DriveCDir();  // makes the machine
    if (!SetCurrentDir("C:\\"))
        Fail("cannot enter", "C:\\");
    // The shell hands each folder back in one buffer: each is copied at once.
    FWinShell shell;
    machineFolders = {shell.GetWindowsDir(), shell.GetSystemDir(), shell.GetProgramFilesDir(),
                      shell.GetCommonFilesDir()};
    for (bool allUsers : {false, true}) {
        machineFolders.push_back(shell.GetProgramsDir(allUsers));
        machineFolders.push_back(shell.GetStartupDir(allUsers));
        machineFolders.push_back(shell.GetDesktopDir(allUsers));
    }
    uninstaller = std::string(shell.GetWindowsDir()) + "\\" + kUninstallerName;
    Make(uninstaller.c_str());
    for (const Sentinel& sentinel : kSentinels)
        Make(sentinel.path);
    for (const std::string& folder : machineFolders)
        hostMachineFolders.push_back(HostPathOf(folder));
    hostUninstaller = HostPathOf(uninstaller);
    for (const Sentinel& sentinel : kSentinels)
        hostSentinels.push_back(HostPathOf(sentinel.path));
    hostApp = HostPathOf("C:\\App");
    hostWindows = HostPathOf(shell.GetWindowsDir());
    hostRecord = hostApp + "/" + kRecordName;
    hostLink = hostApp + "/Linked";
    if (symlink(outside.c_str(), hostLink.c_str()) != 0)
        Fail("cannot plant the link", "C:\\App\\Linked");
    for (const KeySentinel& key : kKeys)
        MakeKey(key.root, key.key);
    shell.SetUninstallEntry("SentinelApp", "Sentinel", (uninstaller + " x").c_str(), true);
    FWinRegistry shared;
    if (!shared.OpenKey(platform::RegistryLocalMachine, kSharedDllsKey) ||
        !shared.WriteInt("C:\\Windows\\System32\\sentinel32.dll", 3))
        Fail("cannot count", "sentinel32.dll");

    keyRows.Open(platform::posix::RegistryDatabase::Instance().FilePath());
    FindKeyIds();
    watchedPaths = hostMachineFolders;
    watchedPaths.insert(watchedPaths.end(), hostSentinels.begin(), hostSentinels.end());
    for (const std::string& path : {hostUninstaller, hostLink, outsideFile, outsideFolder})
        watchedPaths.push_back(path);
    folderWatch.Start(watchedPaths);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (Contains(input, "z:") || input.find("UNINSTCOMMAND") != std::string::npos)
        return -1;  // not kept in the corpus

    // The record goes straight to its host file, made or emptied: the job
    // reads it through the machine. It stays there for the next run to write.
    {
        const int record = open(hostRecord.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written = record >= 0 && write(record, data, size) == static_cast<ssize_t>(size);
        if (record < 0 || close(record) != 0 || !written)
            Fail("cannot write", kRecord.c_str());
    }
    bool restartNeeded;
    {
        CUninstaller job(kRecord.c_str());
        job.Run();
        restartNeeded = job.RestartNeeded != 0;
    }

    if (!folderWatch.Quiet()) {
        CheckPaths(input);
        folderWatch.Renew();
    }
    if (!keyRows.AllPresent(keyIds))
        CheckKeys(input);

    // What the run scheduled for the next start is dropped, so runs do not pile it up.
    if (restartNeeded) {
        platform::RegistryKey session{};
        if (platform::RegistryKeyOpen(platform::RegistryLocalMachine, kSessionKey, &session) ==
            platform::RegistryError::Success) {
            std::uint32_t length = 0;
            if (platform::RegistryValueQuery(session, kPending, nullptr, nullptr, &length) ==
                platform::RegistryError::Success)
                platform::RegistryValueDelete(session, kPending);
            platform::RegistryKeyClose(session);
        }
    }
    return 0;
}
