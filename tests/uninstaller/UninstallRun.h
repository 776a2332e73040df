#pragma once

#include <string>
#include <vector>

#include "tests/support/Package.h"

class FLog;

// Running the jobs as the progress window runs them: started on their worker
// thread and polled until they end.

// What the progress window sees of a finished job.
struct JobOutcome {
    int result = 0;
    std::string status;
    std::vector<std::string> messages;
    int restartNeeded = 0;
};

// The uninstall job started with recordPath as its command line, writing to log when given.
JobOutcome RunUninstall(const std::string& recordPath, FLog* log = nullptr);

// The user's choices in the options dialog.
struct InstallChoices {
    std::string installDir;
    std::string groupName;
    int allUsers = 1;
    int useStartup = 1;
    int useDesktop = 1;
    int useFileTypes = 1;
    FLog* log = nullptr;  // the run's log, if any
};

// Installs a package as the options dialog does: the package folder current
// while the job is made and runs, the choices written into the job.
JobOutcome InstallPackage(const TestPackage& package, const InstallChoices& choices);

// The machine's folders, as the shell reports them.
std::string WindowsDir();
std::string ProgramFilesDir();
// The uninstall job's working copy of a record, in the Windows folder.
std::string WorkingCopyPath();
// installDir\_tavrinuninst0644.dat: the record of the first installation there.
std::string RecordPathIn(const std::string& installDir);

// A record file written as given (an INI text; "\n" ends lines).
bool WriteRecord(const std::string& path, const std::string& text);

// A name no earlier run has used, for folders and keys that outlive a test
// (Wine's prefix serves the whole test run).
std::string UniqueName(const std::string& stem);

// The bytes of a fixture file of the host (the build tree).
std::string FixtureBytes(const char* hostPath);

bool FolderPresent(const std::string& path);
