// The steps each deployment engine documents for an exe installer, done to
// tavrin on fresh stand-in machines: the install command with the engine's
// switches, the exit code read through the engine's own table, the detection
// of the installation as the engine detects it, the removal through the
// Uninstall entry's QuietUninstallString, and a machine as before. Each runs
// with the sample package and with a package whose install needs a restart.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/FJobLock.h"
#include "foundation/FWinRegistry.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/posix/files/Attributes.h"
#include "tests/support/Package.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestMachine.h"
#include "tests/uninstaller/MachineSnapshot.h"
#include "ui/ChoiceChecks.h"
#include "ui/ExitCodes.h"

namespace {

struct Ran {
    int exitCode = -1;
    std::string out;
};

// tavrin started in a host folder with the Windows command line an engine
// would start setup.exe with, its standard input empty.
Ran RunSetup(const std::string& hostFolder, const std::string& commandLine)
{
    Ran ran;
    int out[2];
    if (pipe(out) != 0)
        return ran;
    const pid_t child = fork();
    if (child == 0) {
        const int none = open("/dev/null", O_RDONLY);
        dup2(none, 0);
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        if (chdir(hostFolder.c_str()) != 0)
            _exit(126);
        setenv("TAVRIN_COMMAND_LINE", commandLine.c_str(), 1);
        execl(TAVRIN_CONSOLE_PROGRAM, TAVRIN_CONSOLE_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        ran.out.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

std::string LastLine(const std::string& out)
{
    std::string text = out;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::size_t end = text.rfind('\n');
    return end == std::string::npos ? text : text.substr(end + 1);
}

// tavrin-machine restart: the machine's pending moves are carried out.
bool RestartMachine()
{
    const std::string command = std::string("\"") + TAVRIN_MACHINE_COMMAND + "\" restart >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

const std::string kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// A value of the entry under either scope; empty when there is none.
std::string EntryValue(const std::string& entry, const char* name)
{
    for (platform::RegistryKey root : {platform::RegistryLocalMachine, platform::RegistryCurrentUser}) {
        FWinRegistry key;
        if (key.OpenExistingKey(root, (kUninstallKey + entry).c_str()))
            return key.ReadString(name);
    }
    return "";
}

// Ansible's product_id: the entry's key name, under either scope.
bool EntryKeyExists(const std::string& entry)
{
    for (platform::RegistryKey root : {platform::RegistryLocalMachine, platform::RegistryCurrentUser}) {
        FWinRegistry key;
        if (key.OpenExistingKey(root, (kUninstallKey + entry).c_str()))
            return true;
    }
    return false;
}

enum class Verdict { Success, Reboot, Retry, Failure };

// An engine: the switches it passes to an exe installer (folder and log are
// Windows paths), how it reads an exit code, and how it detects the installation.
struct Engine {
    const char* name;
    std::function<std::string(const std::string& folder, const std::string& log)> switches;
    std::set<int> success;
    std::set<int> reboot;
    std::set<int> retry;
    std::function<bool(const std::string& entry)> detected;

    Verdict Read(int code) const
    {
        if (success.count(code))
            return Verdict::Success;
        if (reboot.count(code))
            return Verdict::Reboot;
        if (retry.count(code))
            return Verdict::Retry;
        return Verdict::Failure;
    }
};

// winget lists an entry only with a display name and a version.
bool WingetLists(const std::string& entry)
{
    return !EntryValue(entry, "DisplayName").empty() && !EntryValue(entry, "DisplayVersion").empty();
}

std::vector<Engine> Engines()
{
    return {
        // Manifest: InstallerType exe, InstallerSwitches Silent /silent, SilentWithProgress
        // /passive, InstallLocation /folder="<INSTALLPATH>", Log /log="<LOGPATH>";
        // ExpectedReturnCodes 3010 and 1641 as rebootRequired, 1618 as installInProgress.
        {"winget Silent",
         [](const std::string& f, const std::string& l) { return "/silent /folder=\"" + f + "\" /log=\"" + l + "\""; },
         {0}, {3010, 1641}, {1618}, WingetLists},
        {"winget SilentWithProgress",
         [](const std::string& f, const std::string& l) { return "/passive /folder=\"" + f + "\" /log=\"" + l + "\""; },
         {0}, {3010, 1641}, {1618}, WingetLists},
        // Intune's default return codes; the detection rule: DisplayVersion exists.
        {"Intune",
         [](const std::string& f, const std::string& l) { return "/silent /folder=\"" + f + "\" /log=\"" + l + "\""; },
         {0, 1707}, {3010, 1641}, {1618},
         [](const std::string& entry) { return !EntryValue(entry, "DisplayVersion").empty(); }},
        // Configuration Manager: 0 success, 3010 soft and 1641 hard reboot, 1618 fast retry;
        // detected by the Uninstall key's DisplayName.
        {"Configuration Manager",
         [](const std::string& f, const std::string&) { return "/silent /allusers /folder=\"" + f + "\""; },
         {0}, {3010, 1641}, {1618},
         [](const std::string& entry) { return !EntryValue(entry, "DisplayName").empty(); }},
        // Ansible win_package: expected_return_code [0, 3010] (3010 sets reboot_required);
        // product_id is the entry's key name, looked up under both scopes.
        {"Ansible win_package",
         [](const std::string& f, const std::string&) { return "\"/folder=" + f + "\" /silent /currentuser"; },
         {0}, {3010}, {}, EntryKeyExists},
        // Chocolatey: silentArgs '/silent', validExitCodes @(0, 3010, 1641).
        {"Chocolatey",
         [](const std::string& f, const std::string& l) { return "/silent /log=\"" + l + "\" /folder=\"" + f + "\""; },
         {0, 3010, 1641}, {}, {},
         [](const std::string& entry) { return !EntryValue(entry, "DisplayName").empty(); }},
    };
}

// A package whose file will be in use on the machine, so that the install
// replaces it at the next restart: a host folder holding setup.ini and the file.
struct RestartPackage {
    std::string host;

    RestartPackage()
    {
        char pattern[] = "/tmp/tavrin-deploy-XXXXXX";
        host = mkdtemp(pattern);
        WriteHost("setup.ini",
                  "[SETUP]\r\nTitle=再起動テスト\r\n[FOLDER]\r\nFolderName=RestartTest\r\n"
                  "[STARTMENU]\r\nGroupName=再起動テスト\r\nSelectable=true\r\n"
                  "[UNINSTALL]\r\nName=TavrinRestartTest\r\nDispText=再起動テスト\r\nVersion=2.5\r\n"
                  "[LOCALFILES]\r\nSource=files\r\n");
        mkdir((host + "/files").c_str(), 0755);
        WriteHost("files/busy.dll", "new");
    }
    ~RestartPackage() { std::system(("rm -rf '" + host + "'").c_str()); }

    void WriteHost(const std::string& name, const std::string& bytes)
    {
        FILE* file = std::fopen((host + "/" + name).c_str(), "wb");
        if (file != nullptr) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }
};

// What differs from before, but for the one uninstaller that serves every
// installation and the empty keys every Windows has (a fresh stand-in machine
// makes them on first use).
std::vector<std::string> Left(const MachineSnapshot& before)
{
    const std::set<std::string> standard = {
        "+ key HKCU\\Software\\Microsoft",
        "+ key HKCU\\Software\\Microsoft\\Windows",
        "+ key HKCU\\Software\\Microsoft\\Windows\\CurrentVersion",
        "+ key HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
        "+ key HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
        "+ key HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
        "+ key HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager",
    };
    std::vector<std::string> left;
    for (const std::string& change : MachineSnapshot::Differences(before, MachineSnapshot::Take()))
        if (change.find("_tavrinuninst0644.exe") == std::string::npos && standard.count(change) == 0)
            left.push_back(change);
    return left;
}

// One engine's whole round: install, read the code, detect, remove, detect again.
void DeployAndRemove(const Engine& engine, const std::string& packageHost, const std::string& entry,
                     bool needsRestart)
{
    SCOPED_TRACE(std::string(engine.name) + (needsRestart ? ", restart package" : ", sample package"));
    const std::string folder = needsRestart ? "C:\\Program Files\\RestartTest" : "C:\\Program Files\\配布テスト";
    char logPattern[] = "/tmp/tavrin-deploy-log-XXXXXX";
    const int logFile = mkstemp(logPattern);
    close(logFile);
    const std::string log = HostToWinPath(logPattern);

    IsInstallFolderAcceptable("C:\\x");  // the machine makes its own folders on first use
    const MachineSnapshot before = MachineSnapshot::Take();
    if (needsRestart) {
        ASSERT_TRUE(platform::FolderCreate(folder.c_str()));
        ASSERT_TRUE(WriteBytes(folder + "\\busy.dll", "old"));
        ASSERT_TRUE(platform::posix::InUseHold((folder + "\\busy.dll").c_str()));
    }
    const Ran install = RunSetup(packageHost, "setup.exe " + engine.switches(folder, log));
    const int windowsCode = std::atoi(LastLine(install.out).c_str());
    EXPECT_EQ(windowsCode, needsRestart ? 3010 : 0) << install.out;
    EXPECT_EQ(install.exitCode, PosixExitCodeOf(windowsCode));
    EXPECT_EQ(engine.Read(windowsCode), needsRestart && !engine.reboot.empty() ? Verdict::Reboot : Verdict::Success);
    if (needsRestart)
        ASSERT_TRUE(RestartMachine());
    EXPECT_TRUE(engine.detected(entry));

    const std::string quiet = EntryValue(entry, "QuietUninstallString");
    ASSERT_NE(quiet.find("/silent "), std::string::npos) << quiet;
    const Ran removal = RunSetup("/", quiet);
    EXPECT_EQ(LastLine(removal.out), "0") << removal.out;
    EXPECT_EQ(removal.exitCode, 0);
    EXPECT_FALSE(engine.detected(entry));
    EXPECT_FALSE(EntryKeyExists(entry));
    EXPECT_EQ(Left(before), std::vector<std::string>{});
    unlink(logPattern);
}

}  // namespace

TEST(DeployEngines, EachEngineInstallsDetectsAndRemovesTheSamplePackage)
{
    for (const Engine& engine : Engines()) {
        TestMachine machine;
        DeployAndRemove(engine, TAVRIN_SAMPLE_PACKAGE, "TavrinSample", false);
    }
}

TEST(DeployEngines, APackageNeedingARestartIsReadAsARebootAndRemovedAfterIt)
{
    for (const Engine& engine : Engines()) {
        TestMachine machine;
        RestartPackage package;
        DeployAndRemove(engine, package.host, "TavrinRestartTest", true);
    }
}

TEST(DeployEngines, AnotherJobOnTheMachineIsReadAsRetryLater)
{
    TestMachine machine;
    IsInstallFolderAcceptable("C:\\x");  // the machine makes its own folders on first use
    const MachineSnapshot before = MachineSnapshot::Take();
    FJobLock held;  // another job, in this process
    ASSERT_TRUE(held.TryAcquire());
    for (const Engine& engine : Engines()) {
        SCOPED_TRACE(engine.name);
        const Ran install = RunSetup(TAVRIN_SAMPLE_PACKAGE, "setup.exe " + engine.switches("C:\\Soft", "Z:\\tmp\\x.log"));
        EXPECT_EQ(LastLine(install.out), "1618");
        if (!engine.retry.empty())
            EXPECT_EQ(engine.Read(1618), Verdict::Retry);
    }
    EXPECT_EQ(Left(before), std::vector<std::string>{});
}
