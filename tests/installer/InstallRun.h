#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/FString.h"
#include "foundation/FUserInterface.h"
#include "installer/Installer.h"
#include "platform/Registry.h"
#include "tests/support/RegistryReads.h"

// The progress window's handle as the tests hand it to the job; every question
// box must be owned by it.
inline const WindowHandle kProgressWindow = reinterpret_cast<WindowHandle>(static_cast<std::uintptr_t>(0x5A5A));

// What the progress window sees of a finished job.
struct InstallOutcome {
    int result = 0;
    std::string status;
    std::vector<std::string> messages;
    int restartNeeded = 0;
    // Each status text the polling saw, in order, without repeats.
    std::vector<std::string> statusesSeen;
};

// The install job of one package, made as the options dialog makes it: with
// the package folder current. The folder current before is made current again
// when the object goes.
class PackageJob {
public:
    explicit PackageJob(const std::string& packageFolder);
    ~PackageJob();
    PackageJob(const PackageJob&) = delete;
    PackageJob& operator=(const PackageJob&) = delete;

    CInstaller* operator->() { return job; }
    CInstaller& operator*() { return *job; }

    // Sets the owner window and starts the job as the progress window does,
    // then polls IsRunning and GetStatus every 2 ms until the job has ended.
    InstallOutcome Run();

    // Destroys the job (as the dialog does when it closes) and makes the
    // previous folder current again; the destructor does nothing more after it.
    void Close();

private:
    FString previousFolder;
    CInstaller* job = nullptr;
};

// The job's record entries as (section, value) pairs, in the order collected.
std::vector<std::pair<std::string, std::string>> RecordPairs(CInstaller& job);
// The values collected under one section, in order.
std::vector<std::string> RecordValues(CInstaller& job, const std::string& section);

inline const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline const char* const kSharedDllsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The text of an uninstall record as the INI store writes it, built line by line.
class RecordText {
public:
    RecordText& Section(const std::string& name);
    // key=value, or key="value" when the value holds a blank, a quote, a
    // semicolon or an equals sign.
    RecordText& Entry(const std::string& key, const std::string& value);
    // An entry section as the record numbers it: 0, COUNT, 1, 2, ...
    RecordText& Entries(const std::string& section, const std::vector<std::string>& values);
    const std::string& Text() const { return text; }

private:
    std::string text;
};

// The (section, value) pairs the copy collects for a source tree copied into
// target: DIR for each sub-folder before its contents, FILE for each file, in
// the order of the folder listing.
void AppendCopyEntries(const std::string& source, const std::string& target,
                       std::vector<std::pair<std::string, std::string>>& pairs);

// Waits up to ten seconds for a file to appear (for programs that are not waited for).
bool WaitForFile(const std::string& path);

// Eight hex digits, new for every call: names that the machine keeps across
// test runs (under Wine the prefix outlives one program) carry it, so that a
// rerun never meets an earlier run's entries.
std::string RunTag();

// Replaces every "{tag}" of text.
std::string WithTag(std::string text, const std::string& tag);

// The running test program's own file (what the job copies as the uninstaller).
std::string OwnProgramPath();
