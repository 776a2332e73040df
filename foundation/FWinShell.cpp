/*
 * Wraps the platform's shell, registry and process calls for installing and removing programs,
 * replacing most null texts with empty ones and turning outcomes into simple results. Folder
 * questions end in Keep, which copies the text into the object's one result buffer, so the next
 * folder question overwrites it. Uninstall entries and file classes go through short-lived
 * FWinRegistry objects that close their keys on return. The shared-file counters instead use one
 * key held by the object, which is dropped and opened again when it goes stale.
 */
#include "foundation/FWinShell.h"

#include <cstring>
#include <string>

#include "foundation/CaseFold.h"
#include "foundation/FIniFile.h"
#include "foundation/FWinRegistry.h"
#include "platform/Folders.h"
#include "platform/Machine.h"
#include "platform/RegistryCounter.h"
#include "platform/Shell.h"
#include "platform/Shortcut.h"

namespace {

const char* const CurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";
const char* const UninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char* const SharedDllsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char* const ShutdownPrivilege = "SeShutdownPrivilege";

platform::RegistryKey UninstallRoot(bool allUsers)
{
    return allUsers ? platform::RegistryLocalMachine : platform::RegistryCurrentUser;
}

// Tells whether a new name means deletion: null, or the three letters in any case. Setting bit
// 0x20 folds a capital to its small letter, as 'N' 0x4E becomes 'n' 0x6E. The exact length keeps a
// name like "NUL.txt" an ordinary file.
bool IsNul(const char* name)
{
    return name == nullptr || (std::strlen(name) == 3 && (name[0] | 0x20) == 'n' &&
                               (name[1] | 0x20) == 'u' && (name[2] | 0x20) == 'l');
}

// The short (8.3) form of a path as a 260-byte buffer would take it; the path
// as given when there is none (a file that does not exist yet, a name too long).
std::string ShortOrGiven(const char* path)
{
    std::string shortPath;
    // The size must stay below 260, not equal it, because the buffer also has to hold the
    // terminating zero. The path must not be null, since it may be returned as a std::string;
    // MoveFileOnReboot rules that out before calling.
    if (platform::ShortPathGet(path, shortPath) && !shortPath.empty() &&
        shortPath.size() < static_cast<size_t>(FWinShell::ResultBufferSize))
        return shortPath;
    return path;
}

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

FWinShell::FWinShell()
{
    resultBuffer[0] = '\0';
}

FWinShell::~FWinShell()
{
    // Null when no counter was asked for, or when the last attempt to open the key failed.
    if (sharedDlls != platform::RegistryKey{})
        platform::RegistryKeyClose(sharedDlls);
}

const char* FWinShell::Keep(const char* text)
{
    // A null text counts as empty. The longest text kept has 259 characters, which leaves the last
    // byte for the terminating zero; one of 260 becomes empty.
    size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length >= sizeof resultBuffer)
        length = 0;  // a path cut short would name another folder
    std::memcpy(resultBuffer, OrEmpty(text), length);
    resultBuffer[length] = '\0';
    return resultBuffer;
}

const char* FWinShell::GetWindowsDir()
{
    std::string folder;
    return Keep(platform::WindowsDirGet(folder) ? folder.c_str() : "");
}

const char* FWinShell::GetSystemDir()
{
    std::string folder;
    return Keep(platform::SystemDirGet(folder) ? folder.c_str() : "");
}

const char* FWinShell::GetSystemDrive()
{
    // Called for its effect on the buffer, which is then shortened in place: "C:\WINDOWS" becomes
    // "C:\", and an empty text stays empty.
    GetWindowsDir();
    if (std::strlen(resultBuffer) > 3)
        resultBuffer[3] = '\0';  // "C:\": the backslash stays
    return resultBuffer;
}

const char* FWinShell::CurrentVersionValue(const char* name)
{
    FWinRegistry key;
    if (!key.OpenKey(platform::RegistryLocalMachine, CurrentVersionKey))
        return Keep("");
    // ReadString's text lies inside the local key object, so it has to be copied into the result
    // buffer before that object goes. The registry buffer is the larger of the two: a value of 500
    // characters is read whole, but Keep then empties it.
    return Keep(key.ReadString(name));
}

const char* FWinShell::GetProgramFilesDir() { return CurrentVersionValue("ProgramFilesDir"); }
const char* FWinShell::GetCommonFilesDir() { return CurrentVersionValue("CommonFilesDir"); }

bool FWinShell::GetSpecialFolder(int csidl)
{
    std::string folder;
    // The buffer is written only after the shell has answered, so a false result leaves the
    // previous text there.
    if (!platform::SpecialFolderGet(csidl, folder))
        return false;
    Keep(folder.c_str());
    return true;
}

const char* FWinShell::GetDesktopDir(bool allUsers)
{
    GetSpecialFolder(allUsers ? platform::SpecialFolder::CommonDesktopDirectory
                              : platform::SpecialFolder::DesktopDirectory);
    return resultBuffer;
}

const char* FWinShell::GetProgramsDir(bool allUsers)
{
    GetSpecialFolder(allUsers ? platform::SpecialFolder::CommonPrograms : platform::SpecialFolder::Programs);
    return resultBuffer;
}

const char* FWinShell::GetStartupDir(bool allUsers)
{
    GetSpecialFolder(allUsers ? platform::SpecialFolder::CommonStartup : platform::SpecialFolder::Startup);
    return resultBuffer;
}

int FWinShell::CreateShortcut(const char* linkPath, const char* target, const char* workingDir,
                              const char* arguments, const char* description, std::uint16_t showCommand)
{
    // A link needs a path, so null is refused here; the other texts are optional and reach the
    // platform as empty ones.
    if (linkPath == nullptr)
        return 0;
    return platform::ShortcutCreate(linkPath, OrEmpty(target), OrEmpty(workingDir), OrEmpty(arguments),
                                    OrEmpty(description), showCommand)
               ? 1
               : 0;
}

int FWinShell::OpenDocument(const char* file, int showCommand)
{
    return platform::DocumentOpen(file, showCommand) ? 1 : 0;
}

int FWinShell::RunProgram(const char* commandLine, bool wait, int showCommand, std::uint32_t* exitCode)
{
    std::uint32_t code = 0;
    if (!platform::ProcessRun(commandLine, wait, showCommand, code))
        return 0;
    // A program that could not be started leaves the caller's place untouched. Without wait there
    // is no exit code yet, so 0 is stored.
    if (exitCode != nullptr)
        *exitCode = wait ? code : 0;
    return 1;
}

const char* FWinShell::BrowseForFolder(WindowHandle owner, const char* title)
{
    FString folder;
    // With no front end installed this counts as cancelled. A chosen folder too long for the
    // buffer also comes back as an empty text.
    if (!ShowBrowseForFolder(owner, title, folder))
        return Keep("");
    return Keep(folder.Text());
}

int FWinShell::MoveFileOnReboot(const char* existing, const char* newName)
{
    if (existing == nullptr)
        return 0;
    // If the version cannot be read, the system is treated as outside the NT family and the
    // WININIT.INI way is taken.
    int ntFamily = 0;
    if (!GetOsVersion(ntFamily))
        ntFamily = 0;
    // On the NT family a null new name is what asks for deletion at the restart, so the text "NUL"
    // is turned into null rather than passed on as a file name.
    if (ntFamily)
        return platform::FileMoveAtRestart(existing, IsNul(newName) ? nullptr : newName) ? 1 : 0;

    // Other Windows carry out WININIT.INI's [rename] lines at their next start.
    std::string shortNew = IsNul(newName) ? OrEmpty(newName) : ShortOrGiven(newName);
    if (shortNew.empty())
        shortNew = "NUL";
    // Both names are copied into strings before GetWindowsDir below overwrites the result buffer,
    // so a caller may pass a path that still lies in that buffer.
    std::string shortExisting = ShortOrGiven(existing);
    FString iniPath;
    iniPath.Format("%s\\WININIT.INI", GetWindowsDir());
    FIniFile wininit(iniPath.Text());
    wininit.SelectSection("rename");
    // Each deletion uses the same key name NUL, so replacing an existing line would lose the
    // earlier deletions. Deleting C:\T\A.DLL adds "NUL=C:\T\A.DLL".
    wininit.AddKey(shortNew.c_str(), shortExisting.c_str());  // appended even when the name is there
    return 1;  // written back when wininit goes
}

int FWinShell::SetUninstallEntry(const char* name, const char* displayName, const char* command, bool allUsers)
{
    FString path;
    path.Format("%s\\%s", UninstallKey, OrEmpty(name));
    FWinRegistry key;
    if (!key.OpenKey(UninstallRoot(allUsers), path.Text()))
        return 0;
    key.WriteString("DisplayName", OrEmpty(displayName));
    key.WriteString("UninstallString", OrEmpty(command));
    return 1;
}

int FWinShell::OpenUninstallEntry(const char* name, bool allUsers, FWinRegistry& key)
{
    FString path;
    path.Format("%s\\%s", UninstallKey, OrEmpty(name));
    return key.OpenKey(UninstallRoot(allUsers), path.Text()) ? 1 : 0;
}

int FWinShell::GetUninstallEntry(const char* name, FString& displayName, FString& command, bool allUsers)
{
    FString path;
    path.Format("%s\\%s", UninstallKey, OrEmpty(name));
    FWinRegistry key;
    if (!key.OpenKey(UninstallRoot(allUsers), path.Text()))
        return 0;
    // Both texts come from the key's single read buffer, so the first is assigned before the
    // second ReadString overwrites it. A missing value gives an empty text, not a failure.
    displayName.Assign(key.ReadString("DisplayName"));
    command.Assign(key.ReadString("UninstallString"));
    return 1;
}

void FWinShell::PeekUninstallDisplayName(const char* name, FString& displayName, bool allUsers)
{
    FString path;
    path.Format("%s\\%s", UninstallKey, OrEmpty(name));
    FWinRegistry key;
    // A missing entry and an entry without a display name look the same to the caller: both give
    // an empty text.
    displayName.Assign(key.OpenExistingKey(UninstallRoot(allUsers), path.Text()) ? key.ReadString("DisplayName") : "");
}

int FWinShell::DeleteUninstallEntry(const char* name, bool allUsers)
{
    if (name == nullptr || *name == '\0')
        return 0;  // an empty sub-key name would name the Uninstall key itself
    // Opens the parent key, because DeleteKeyTree removes a sub-key of the key held. Not being
    // recursive, it leaves an entry that has sub-keys in place.
    FWinRegistry key;
    if (!key.OpenKey(UninstallRoot(allUsers), UninstallKey))
        return 0;
    return key.DeleteKeyTree(OrEmpty(name), false) ? 1 : 0;
}

int FWinShell::GetOsVersion(int& ntFamily, FString* versionText)
{
    platform::SystemVersion version;
    if (!platform::SystemVersionGet(version))
        return 0;
    ntFamily = version.platformId == platform::PlatformId::Nt ? 1 : 0;
    // Version 5.1, build 2600 with a service pack gives "5.1 Bild2600 Service Pack 3"; without one
    // the text ends in a blank.
    if (versionText != nullptr)
        versionText->Format("%d.%d Bild%d %s", static_cast<int>(version.major), static_cast<int>(version.minor),
                            static_cast<int>(version.build), version.servicePack.c_str());
    return 1;
}

bool FWinShell::HoldSharedDlls()
{
    if (sharedDlls != platform::RegistryKey{})
        return true;
    if (platform::RegistryKeyCreate(platform::RegistryLocalMachine, SharedDllsKey, &sharedDlls) ==
        platform::RegistryError::Success)
        return true;
    // Null again after a failure, so the next call tries to open the key instead of using a handle
    // that was never given.
    sharedDlls = platform::RegistryKey{};
    return false;
}

int FWinShell::GetSharedDllCount(const char* path)
{
    namespace RegistryError = platform::RegistryError;
    // Two rounds: an unexpected error in the first drops the held key, and the second reads
    // through a freshly opened one. If that fails as well, the file counts as having no counter.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!HoldSharedDlls())
            return -1;
        int value = 0;
        std::uint32_t size = sizeof value;
        long error = platform::RegistryValueQuery(sharedDlls, OrEmpty(path), nullptr, &value, &size);
        if (error == RegistryError::Success)
            return value;
        if (error == RegistryError::FileNotFound || error == RegistryError::MoreData)
            return 0;  // no counter, or a value that is not one
        platform::RegistryKeyClose(sharedDlls);
        sharedDlls = platform::RegistryKey{};
    }
    return 0;
}

bool FWinShell::SharedDllsEmpty()
{
    if (!HoldSharedDlls())
        return false;
    // The name itself is not wanted, so a tiny buffer is enough: a longer name gives an error
    // other than NoMoreItems, which still shows that a value exists. Other failures also give
    // false, so a caller does not skip its look at each file by mistake.
    char name[2];
    std::uint32_t nameSize = sizeof name;
    return platform::RegistryValueEnum(sharedDlls, 0, name, &nameSize, nullptr, nullptr, nullptr) ==
           platform::RegistryError::NoMoreItems;
}

int FWinShell::PeekSharedDllCount(const char* path)
{
    // Opens the key without creating it and leaves it in the held field, so that HoldSharedDlls,
    // called next by GetSharedDllCount, finds it there and has nothing to create.
    if (sharedDlls == platform::RegistryKey{} &&
        platform::RegistryKeyOpen(platform::RegistryLocalMachine, SharedDllsKey, &sharedDlls) !=
            platform::RegistryError::Success) {
        sharedDlls = platform::RegistryKey{};
        return 0;  // no key, so no counter
    }
    return GetSharedDllCount(path);
}

void FWinShell::PeekSharedDlls(std::unordered_set<std::string>& counted)
{
    // Uses a key of its own, independent of the held one, and closes it at the end. With no key to
    // open, counted stays as it was; otherwise names are added to what it already contains.
    platform::RegistryKey key{};
    if (platform::RegistryKeyOpen(platform::RegistryLocalMachine, SharedDllsKey, &key) !=
        platform::RegistryError::Success)
        return;
    std::string name(32768, '\0');
    for (std::uint32_t i = 0;; ++i) {
        // Sizes and value are set afresh for each entry: the call overwrites the sizes, and a
        // short value would otherwise keep bytes of the previous one.
        std::uint32_t nameSize = static_cast<std::uint32_t>(name.size()), type = 0;
        std::int32_t value = 0;
        std::uint32_t valueSize = sizeof value;
        const long error = platform::RegistryValueEnum(key, i, name.data(), &nameSize, &type, &value, &valueSize);
        if (error == platform::RegistryError::MoreData)
            continue;  // not a counter
        if (error != platform::RegistryError::Success)
            break;
        // Counters of 2, 0 and -1 add just the first file. The name is cut to the length returned,
        // as the string keeps its full working size, and folded, so callers must look up folded
        // paths too.
        if (value > 0)
            counted.insert(FoldedText(name.substr(0, nameSize).c_str()));
    }
    platform::RegistryKeyClose(key);
}

int FWinShell::ChangeSharedDllCount(const char* path, bool increment)
{
    namespace RegistryError = platform::RegistryError;
    // One step that no other job's change can split: two installations raising
    // the same counter at once both count.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!HoldSharedDlls())
            return -1;
        std::int32_t counter = 0;
        long error = platform::RegistryCounterChange(sharedDlls, OrEmpty(path), increment, &counter);
        if (error == RegistryError::Success)
            return counter;
        // Only these two errors mean that the handle was stale and nothing was changed, so trying
        // again cannot count the file twice. Unlike in GetSharedDllCount, other errors end the
        // call at once.
        if (error != RegistryError::InvalidHandle && error != RegistryError::KeyDeleted)
            return -1;  // a missing or zero counter taken down, or a change not stored
        platform::RegistryKeyClose(sharedDlls);  // deleted meanwhile: opened again
        sharedDlls = platform::RegistryKey{};
    }
    return -1;
}

int FWinShell::SetClassValue(const char* className, const char* text)
{
    FWinRegistry key;
    if (!key.OpenKey(platform::RegistryClassesRoot, OrEmpty(className)))
        return 0;
    // An empty value name addresses the key's default value, where Windows looks for a class's
    // description.
    return key.WriteString("", OrEmpty(text)) ? 1 : 0;
}

int FWinShell::DeleteClassKey(const char* className)
{
    if (className == nullptr || *className == '\0')
        return 0;  // an empty name would empty HKEY_CLASSES_ROOT itself
    FWinRegistry root;
    root.AttachRoot(platform::RegistryClassesRoot);
    // Recursive, since a class usually has sub-keys such as DefaultIcon and shell. A class that is
    // already missing counts as deleted and gives 1. The attached root is not closed when the
    // object goes.
    return root.DeleteKeyTree(OrEmpty(className), true) ? 1 : 0;
}

int FWinShell::SetDefaultIcon(const char* className, const char* iconFile, int iconIndex)
{
    FString path, value;
    path.Format("%s\\DefaultIcon", OrEmpty(className));
    // File and index share one text: "C:\App\app.exe" with index 2 is stored as
    // "C:\App\app.exe,2".
    value.Format("%s,%d", OrEmpty(iconFile), iconIndex);
    FWinRegistry key;
    if (!key.OpenKey(platform::RegistryClassesRoot, path.Text()))
        return 0;
    return key.WriteString("", value.Text()) ? 1 : 0;
}

int FWinShell::SetShellCommand(const char* className, const char* verb, const char* caption,
                               const char* commandLine)
{
    FString path;
    path.Format("%s\\shell\\%s", OrEmpty(className), OrEmpty(verb));
    FWinRegistry verbKey, commandKey;
    // For class App.Doc and verb open, App.Doc\shell\open holds the caption and its sub-key
    // command holds the command line. The verb key must stay open until the command key has been
    // opened below it. A failure at the second step leaves the first in place.
    if (!verbKey.OpenKey(platform::RegistryClassesRoot, path.Text()) || !verbKey.WriteString("", OrEmpty(caption)))
        return 0;
    if (!commandKey.OpenSubKey(verbKey, "command") || !commandKey.WriteString("", OrEmpty(commandLine)))
        return 0;
    return 1;
}

int FWinShell::SetExtension(const char* extension, const char* className, const char* contentType)
{
    FString path;
    path.Format(".%s", OrEmpty(extension));
    FWinRegistry key;
    if (!key.OpenKey(platform::RegistryClassesRoot, path.Text()) || !key.WriteString("", OrEmpty(className)))
        return 0;
    // The class name is already stored at this point, so a failure here returns 0 with the
    // extension linked to its class.
    if (contentType != nullptr && *contentType != '\0' && !key.WriteString("Content Type", contentType))
        return 0;
    return 1;
}

int FWinShell::DeleteExtension(const char* extension)
{
    FString path;
    path.Format(".%s", OrEmpty(extension));
    FWinRegistry root;
    root.AttachRoot(platform::RegistryClassesRoot);
    // Unlike DeleteClassKey, this is not recursive, so a missing extension key gives 0 rather than
    // success.
    return root.DeleteKeyTree(path.Text(), false) ? 1 : 0;
}

int FWinShell::RegisterServer(const char* path, bool unregister)
{
    const char* entryPoint = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    std::int32_t result = 0;
    if (path == nullptr || !platform::ControlEntryCall(path, entryPoint, result))
        return 0;
    // Success codes other than 0 pass too: S_FALSE, 1, gives 1, while E_FAIL, 0x80004005, is
    // negative as a signed number and gives 0.
    return result < 0 ? 0 : 1;  // a negative HRESULT is a failure code
}

int FWinShell::RebootWindows()
{
    // Windows refuses a restart to a process without this privilege, so it is enabled first.
    // Outside the NT family EnablePrivilege answers 1 without doing anything, and the restart goes
    // ahead.
    if (!EnablePrivilege(ShutdownPrivilege, "", true))
        return 0;
    if (!platform::WindowsRestart())
        return 0;  // the privilege stays enabled
    EnablePrivilege(ShutdownPrivilege, "", false);
    return 1;
}

int FWinShell::EnablePrivilege(const char* privilege, const char* computer, bool enable)
{
    int ntFamily = 0;
    // Skips the call only when the version is known to be outside the NT family; if it cannot be
    // read, the adjustment is still tried.
    if (GetOsVersion(ntFamily) && !ntFamily)
        return 1;  // no privileges outside the NT family
    return platform::PrivilegeAdjust(OrEmpty(computer), OrEmpty(privilege), enable) ? 1 : 0;
}
