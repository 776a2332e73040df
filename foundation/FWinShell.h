#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "foundation/FObject.h"
#include "foundation/FString.h"
#include "foundation/FUserInterface.h"
#include "platform/Registry.h"

class FWinRegistry;

// The operating system's services beyond plain files and threads: well-known
// folders, shortcuts, starting programs and documents, the folder dialog,
// restart-time file operations, Uninstall entries, shared-file counters, file
// classes, control self-registration, the Windows version and the restart.
// Stateless apart from the result buffer and the SharedDLLs key, which is
// opened on the first counter read and held until the object goes: callers make
// one where they need it, and keep one for a run of counter reads.
// Integer results are 1 for success and 0 for failure unless stated otherwise.
class FWinShell : public FObject {
public:
    // The system's maximum path length, the size of the result buffer.
    static constexpr int ResultBufferSize = 260;

    FWinShell();
    ~FWinShell() override;

    // Folder operations return a pointer into the result buffer, valid until the
    // next folder operation on this object. A folder that does not fit the
    // buffer gives an empty text, never a path cut short.
    const char* GetWindowsDir();
    const char* GetSystemDir();
    // Drive letter, colon and backslash of the Windows folder ("C:\").
    const char* GetSystemDrive();
    // HKLM\Software\Microsoft\Windows\CurrentVersion values ProgramFilesDir and
    // CommonFilesDir; empty when missing or too long for the buffer.
    const char* GetProgramFilesDir();
    const char* GetCommonFilesDir();
    // Leaves the folder of a shell folder identifier (CSIDL_*) in the buffer.
    // False only when the shell cannot be asked (buffer untouched); true with an
    // empty buffer when the identifier names no file-system folder.
    bool GetSpecialFolder(int csidl);
    const char* GetDesktopDir(bool allUsers);
    const char* GetProgramsDir(bool allUsers);
    const char* GetStartupDir(bool allUsers);
    const char* Result() const { return resultBuffer; }

    int CreateShortcut(const char* linkPath, const char* target, const char* workingDir,
                       const char* arguments, const char* description, std::uint16_t showCommand);
    // The shell's "open" action on a file or address.
    int OpenDocument(const char* file, int showCommand);
    // Starts a command line; 1 when the process was started. With wait set the
    // exit code is stored when the program ends; without it a given place gets 0.
    int RunProgram(const char* commandLine, bool wait, int showCommand, std::uint32_t* exitCode = nullptr);
    // The folder the user chose in the front end's folder dialog, or an empty
    // text when cancelled.
    const char* BrowseForFolder(WindowHandle owner, const char* title);

    // Moves existing onto newName at the next start of Windows, or deletes it
    // when newName is "NUL" (any letter case). NT family: MoveFileEx; other
    // Windows: a "short new name=short existing name" line appended to
    // [rename] of WININIT.INI in the Windows folder (always 1).
    int MoveFileOnReboot(const char* existing, const char* newName);

    // Entries under Software\Microsoft\Windows\CurrentVersion\Uninstall of
    // HKEY_LOCAL_MACHINE (all users) or HKEY_CURRENT_USER.
    int SetUninstallEntry(const char* name, const char* displayName, const char* command, bool allUsers);
    // Opening creates a missing entry's key, which is left behind empty.
    int GetUninstallEntry(const char* name, FString& displayName, FString& command, bool allUsers);
    // The entry's display name, empty when the entry is missing; creates nothing.
    void PeekUninstallDisplayName(const char* name, FString& displayName, bool allUsers);
    // Fails for a missing entry and for one with sub-keys.
    int DeleteUninstallEntry(const char* name, bool allUsers);
    // Opens (or makes) an entry's key into key, to write more of its values.
    int OpenUninstallEntry(const char* name, bool allUsers, FWinRegistry& key);

    // ntFamily becomes 1 on the NT family, else 0; versionText, when given,
    // "major.minor Bildbuild service-pack". On failure 0 and nothing is touched.
    int GetOsVersion(int& ntFamily, FString* versionText = nullptr);

    // The SharedDLLs counter of a file: 0 when it has none, -1 when the key
    // cannot be opened. Read through the held key; a key that can no longer be
    // read (deleted meanwhile) is opened again.
    int GetSharedDllCount(const char* path);
    // Whether the SharedDLLs key, held (and made when missing) as
    // GetSharedDllCount holds it, has no values at all, so that no file has a
    // counter until something writes one: one look for a run of files.
    bool SharedDllsEmpty();
    // The counter as GetSharedDllCount gives it, but 0 when the SharedDLLs key
    // is missing: creates nothing. Holds the key as GetSharedDllCount does.
    int PeekSharedDllCount(const char* path);
    // The files whose SharedDLLs counter is above 0, as folded paths
    // (FoldedText): one walk of the key for a run of files, creating nothing.
    void PeekSharedDlls(std::unordered_set<std::string>& counted);
    // The new counter, or -1 (key not opened, the change not stored, or
    // decrementing a missing or zero counter, which writes nothing). A counter
    // that reaches 0 is deleted. Read and written in one step, through the
    // held key.
    int ChangeSharedDllCount(const char* path, bool increment);

    // File classes and extensions under HKEY_CLASSES_ROOT.
    int SetClassValue(const char* className, const char* text);
    int DeleteClassKey(const char* className);
    int SetDefaultIcon(const char* className, const char* iconFile, int iconIndex);
    int SetShellCommand(const char* className, const char* verb, const char* caption, const char* commandLine);
    // extension without its dot; an empty contentType writes no Content Type.
    int SetExtension(const char* extension, const char* className, const char* contentType);
    // Not recursive: an extension key with sub-keys stays where the system refuses.
    int DeleteExtension(const char* extension);

    // Calls the control's DllRegisterServer, or DllUnregisterServer when
    // unregister is set; 0 when it cannot be called or reports a failure.
    int RegisterServer(const char* path, bool unregister);

    // Enables the shutdown privilege and restarts Windows, forcing only hung
    // programs; on success Windows is going down. When the restart itself is refused the privilege stays enabled.
    int RebootWindows();
    // computer empty for the local one. Outside the NT family there are no
    // privileges and the result is 1.
    int EnablePrivilege(const char* privilege, const char* computer, bool enable);

private:
    // Copies a text into the result buffer when it fits, else empties it.
    const char* Keep(const char* text);
    const char* CurrentVersionValue(const char* name);
    // Opens the SharedDLLs key unless it is held; false when it cannot be opened.
    bool HoldSharedDlls();

    char resultBuffer[ResultBufferSize];
    platform::RegistryKey sharedDlls{};
};
