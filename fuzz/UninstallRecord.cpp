// The uninstall job on any record, run inside one stand-in machine made for
// this process (on /dev/shm) holding sentinels: the machine's own folders, the
// uninstaller program, files and an empty folder behind a folder link planted
// in the installation folder, and registry keys that hold other software's
// entries. Checks after each run: the machine's folders and keys, the
// uninstaller and everything behind the link are still there; a sentinel the
// record does not name is still there (one it names it may remove; it is made
// again). Records naming drive Z: (the host's disk) or a program to run are
// skipped: the host outside the machine is no place for a fuzzer to write.
// The checks look at the host paths of what they watch, found once, so a run
// costs the job and little more.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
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
#include "uninstaller/Uninstaler.h"

namespace {

const std::string kRecord = std::string("C:\\App\\") + kRecordName;
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kSharedDllsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char kSessionKey[] = "System\\CurrentControlSet\\Control\\Session Manager";
const char kPending[] = "PendingFileRenameOperations";

std::string prefix;   // host folder of the machine
std::string outside;  // host folder the planted link points to
std::vector<std::string> machineFolders;
std::vector<std::string> hostMachineFolders;  // their host paths, in the same order
std::string uninstaller, hostUninstaller;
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

void Fail(const char* what, const char* which)
{
    std::fprintf(stderr, "uninstall_record: %s: %s\n", what, which);
    std::abort();
}

bool Contains(const std::string& input, const char* name)
{
    std::string lower = input, needle = name;
    for (std::string* s : {&lower, &needle}) {
        for (char& c : *s) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower.find(needle) != std::string::npos;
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

void CheckOutside()
{
    struct stat st;
    if (stat((outside + "/keep.txt").c_str(), &st) != 0 || stat((outside + "/emptyout").c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode))
        Fail("removed behind the planted link", outside.c_str());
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
    if (mkdir(outside.c_str(), 0777) != 0 || mkdir((outside + "/emptyout").c_str(), 0777) != 0)
        Fail("cannot make", outside.c_str());
    HostFile(outside + "/keep.txt");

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
    hostRecord = HostPathOf("C:\\App") + "/" + kRecordName;
    if (symlink(outside.c_str(), (platform::posix::DriveCDir() + "/App/Linked").c_str()) != 0)
        Fail("cannot plant the link", "C:\\App\\Linked");
    for (const KeySentinel& key : kKeys)
        MakeKey(key.root, key.key);
    shell.SetUninstallEntry("SentinelApp", "Sentinel", (uninstaller + " x").c_str(), true);
    FWinRegistry shared;
    if (!shared.OpenKey(platform::RegistryLocalMachine, kSharedDllsKey) ||
        !shared.WriteInt("C:\\Windows\\System32\\sentinel32.dll", 3))
        Fail("cannot count", "sentinel32.dll");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (Contains(input, "z:") || input.find("UNINSTCOMMAND") != std::string::npos)
        return -1;  // not kept in the corpus

    // The record goes straight to its host file: the job reads it through the machine.
    {
        FILE* record = std::fopen(hostRecord.c_str(), "wb");
        if (record == nullptr || std::fwrite(data, 1, size, record) != size || std::fclose(record) != 0)
            Fail("cannot write", kRecord.c_str());
    }
    {
        CUninstaller job(kRecord.c_str());
        job.Run();
    }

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
    if (lstat((platform::posix::DriveCDir() + "/App/Linked").c_str(), &st) != 0 &&
        symlink(outside.c_str(), (platform::posix::DriveCDir() + "/App/Linked").c_str()) != 0)
        Fail("cannot plant the link again", "C:\\App\\Linked");  // a link itself may be removed
    for (const KeySentinel& key : kKeys) {
        if (KeyPresent(key.root, key.key))
            continue;
        if (key.name == nullptr || !Contains(input, key.name))
            Fail("registry key removed", key.key);
        MakeKey(key.root, key.key);
    }

    // What the run scheduled for the next start is dropped, so runs do not pile it up.
    platform::RegistryKey session{};
    if (platform::RegistryKeyOpen(platform::RegistryLocalMachine, kSessionKey, &session) ==
        platform::RegistryError::Success) {
        std::uint32_t length = 0;
        if (platform::RegistryValueQuery(session, kPending, nullptr, nullptr, &length) ==
            platform::RegistryError::Success)
            platform::RegistryValueDelete(session, kPending);
        platform::RegistryKeyClose(session);
    }
    unlink(hostRecord.c_str());
    return 0;
}
