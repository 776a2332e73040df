// Installs and uninstalls killed with SIGKILL at many points: a package of a
// few thousand files at moments spread over each job, and a small package at
// every host call of its install (each file open, write, copy, rename, close
// and registry statement). After each kill: the registry database is sound,
// the package's setup.ini is untouched, and a record is whole or the journal
// of an install that was cut short; then a second install completes the
// killed one and its uninstall leaves nothing: no file, folder, entry, class
// or shared-file counter.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FFile.h"
#include "foundation/FFileList.h"
#include "foundation/FIniFile.h"
#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "platform/Registry.h"
#include "tests/support/RegistryReads.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestMachine.h"
#include "tests/support/posix/HostTree.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 150;
constexpr int kKillsPerJob = 12;
const char* const kEntryName = "TavrinCrash";
const char* const kExtension = "tvcrash";
const char* const kFileType = "TavrinCrash.Document";
const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TavrinCrash";

// A fresh host folder, reached through drive Z:, removed with everything in it
// at the end; ok says the package in it was made whole.
class HostFolder {
public:
    explicit HostFolder(const std::string& prefix)
    {
        std::string pattern = prefix + "-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            host = pattern;
    }
    ~HostFolder()
    {
        if (!host.empty())
            RemoveHostTree(host);
    }
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    std::string WinPath() const
    {
        std::string win = "Z:";
        for (char c : host)
            win += c == '/' ? '\\' : c;
        return win;
    }

    bool ok = false;
    std::string host;

protected:
    bool Write(const std::string& relative, const std::string& bytes)
    {
        std::ofstream out(host + "/" + relative, std::ios::binary);
        out << bytes;
        return static_cast<bool>(out.flush());
    }
};

// The package, made once in a host folder and reached through drive Z:.
class HostPackage : public HostFolder {
public:
    HostPackage() : HostFolder("/tmp/tavrin-crash-package")
    {
        if (host.empty())
            return;
        script = "[LOCALFILES]\r\nSource=APP\r\nShare0=d00\\f0000.txt\r\n"
                 "[STARTMENU0]\r\nName=Crash\r\nFile=d00\\f0000.txt\r\n"
                 "[FILETYPE0]\r\nName=TavrinCrash.Document\r\nDispText=Crash\r\nIconFile=d00\\f0000.txt\r\n"
                 "IconNumber=0\r\nCmd0=open\r\nCmd0DispText=Open\r\nCmd0CmdLine=d00\\f0000.txt\r\n"
                 "[FILEEXT0]\r\nExt=tvcrash\r\nFileType=TavrinCrash.Document\r\n"
                 "[UNINSTALL]\r\nName=TavrinCrash\r\nDispText=Crash\r\nMakeLink=true\r\nLinkName=Uninstall\r\n";
        ok = Write("setup.ini", script) && mkdir((host + "/APP").c_str(), 0777) == 0;
        char name[64];
        for (int d = 0; ok && d < kFolders; ++d) {
            std::snprintf(name, sizeof name, "APP/d%02d", d);
            ok = mkdir((host + "/" + name).c_str(), 0777) == 0;
            for (int f = 0; ok && f < kFilesPerFolder; ++f) {
                std::snprintf(name, sizeof name, "APP/d%02d/f%04d.txt", d, f);
                ok = Write(name, std::string(static_cast<size_t>(100 + f * 7), static_cast<char>('a' + d)));
            }
        }
    }
    bool SetupIniUntouched() const { return ReadBytes(WinPath() + "\\setup.ini") == script; }

private:
    std::string script;
};

// Runs the job program; killed with SIGKILL after killAfter when it has not
// ended by then. The exit code, or -1 when it was killed.
int RunJob(const std::vector<std::string>& arguments, Clock::duration killAfter = Clock::duration::max())
{
    std::vector<char*> argv;
    std::string program = TAVRIN_CRASH_JOB;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -2;
    int status = 0;
    if (killAfter != Clock::duration::max()) {
        const Clock::time_point deadline = Clock::now() + killAfter;
        while (Clock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        kill(pid, SIGKILL);
    }
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

// SQLite's own check of the registry database; the hot journal a killed
// writer left is rolled back by opening it, as the next job would.
std::string RegistryCheck(const std::string& prefix)
{
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2((prefix + "/registry.sqlite3").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
            result.clear();
            while (sqlite3_step(statement) == SQLITE_ROW)
                result += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// What a record lists, read without changing it.
struct Listing {
    Lines files, folders;
    std::string entry;
};

Lines Section(FIniFile& record, const char* name)
{
    Lines values;
    record.SelectSection(name);
    int count = record.ReadInt("COUNT", 0);
    for (int n = 0; n < count; ++n) {
        record.SelectSection(name);
        values.push_back(record.ReadString(std::to_string(n).c_str(), ""));
    }
    return values;
}

// The record of an install that was cut short.
bool IsJournal(const std::string& path)
{
    return ReadBytes(path).rfind("[INSTALLING]\r\n", 0) == 0;
}

// Whole: it loads, and its entries run up to the record itself, the last
// thing the installation writes into it.
bool ReadWholeRecord(const std::string& path, Listing& listing)
{
    FIniFile record(path.c_str());
    listing.files = Section(record, "FILE");
    listing.folders = Section(record, "DIR");
    record.SelectSection("UNINSTALL");
    listing.entry = record.ReadString("Name", "");
    return !listing.files.empty() && listing.files.back() == path && !listing.entry.empty();
}

// The files below folder, sub-folders included.
void FilesBelow(const std::string& folder, Lines& files)
{
    FFileList list;
    list.List(folder.c_str(), "*");
    for (int i = 0; i < list.Count(); ++i) {
        if (list.GetAt(i)->isFolder)
            FilesBelow(list.GetAt(i)->path.Text(), files);
        else
            files.push_back(list.GetAt(i)->path.Text());
    }
}

class CrashConsistency : public testing::Test {
protected:
    // The records in the installation folder, the first installation's first.
    Lines Records() const
    {
        Lines records;
        for (int n = 0; n < 10; ++n) {
            std::string name = n == 0 ? "_tavrinuninst0644.dat" : "_tavrinuninst0644~" + std::to_string(n) + ".dat";
            if (FileExists((installDir + "\\" + name).c_str()))
                records.push_back(installDir + "\\" + name);
        }
        return records;
    }

    // After a kill: the checks that need no further job. Each failure is one
    // corrupt state.
    void CheckAfterKill(const TestMachine& machine, const char* what)
    {
        bool sound = true;
        std::string registry = RegistryCheck(machine.HostPrefix());
        EXPECT_EQ(registry, "ok") << what;
        sound = sound && registry == "ok";
        EXPECT_TRUE(package.SetupIniUntouched()) << what;
        sound = sound && package.SetupIniUntouched();
        for (const std::string& record : Records()) {
            Listing listing;
            bool whole = IsJournal(record) || ReadWholeRecord(record, listing);
            EXPECT_TRUE(whole) << what << ": " << record;
            sound = sound && whole;
        }
        if (!sound)
            ++corrupt;
    }

    // Nothing a record listed is left: files, folders, the Uninstall entry,
    // the file class and extension. Two things a killed install leaves that
    // no record can name are counted apart: a shared file whose counter still
    // counts the killed install, and files that keep a listed folder (an
    // uninstall shortcut the second install could not make under its name).
    void CheckNothingListed(const std::vector<Listing>& listings, const char* what)
    {
        size_t left = 0;
        FWinShell shell;
        for (const Listing& listing : listings) {
            for (const std::string& file : listing.files) {
                if (!FileExists(file.c_str()))
                    continue;
                if (shell.GetSharedDllCount(file.c_str()) > 0) {
                    ++sharedKept;
                    continue;
                }
                ++left;
                ADD_FAILURE() << what << ": left " << file;
            }
            for (const std::string& folder : listing.folders) {
                if (!DirExists(folder.c_str()))
                    continue;
                Lines files;
                FilesBelow(folder, files);
                if (!files.empty()) {
                    unlisted += files.size();
                    continue;
                }
                ++left;
                ADD_FAILURE() << what << ": left " << folder;
            }
            left += RegistryKeyPresent(platform::RegistryLocalMachine,
                               "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + listing.entry)
                        ? 1
                        : 0;
        }
        left += RegistryKeyPresent(platform::RegistryClassesRoot, std::string(".") + kExtension) ? 1 : 0;
        left += RegistryKeyPresent(platform::RegistryClassesRoot, kFileType) ? 1 : 0;
        EXPECT_EQ(left, 0u) << what;
        if (left > 0)
            ++corrupt;
    }

    void PrepareMachine()
    {
        FWinShell shell;
        installDir = std::string(shell.GetProgramFilesDir()) + "\\Crash";
    }

    // Uninstalls every record that is left, the newest first, reading each
    // before it goes; true when every job completed.
    bool UninstallAll(std::vector<Listing>& listings)
    {
        Lines records = Records();
        bool completed = true;
        for (auto record = records.rbegin(); record != records.rend(); ++record) {
            Listing listing;
            ReadWholeRecord(*record, listing);
            listings.push_back(listing);
            completed = RunJob({"uninstall", *record}) == 0 && completed;
        }
        return completed;
    }

    HostPackage package;
    std::string installDir;
    int trials = 0;
    int corrupt = 0;
    int orphanEntries = 0;
    size_t sharedKept = 0;
    size_t unlisted = 0;
};

TEST_F(CrashConsistency, KilledJobsLeaveAMachineTheNextJobsFinish)
{
    ASSERT_TRUE(package.ok);
    // An uninterrupted round measures how long each job runs.
    Clock::duration installTime, uninstallTime;
    {
        TestMachine machine;
        PrepareMachine();
        Clock::time_point start = Clock::now();
        ASSERT_EQ(RunJob({"install", package.WinPath(), installDir}), 0);
        installTime = Clock::now() - start;
        ASSERT_EQ(Records().size(), 1u);
        std::vector<Listing> listings;
        start = Clock::now();
        ASSERT_TRUE(UninstallAll(listings));
        uninstallTime = Clock::now() - start;
        ASSERT_GT(listings[0].files.size(), static_cast<size_t>(kFolders * kFilesPerFolder));
        CheckNothingListed(listings, "an uninterrupted round");
        ASSERT_EQ(corrupt, 0);
    }

    for (int k = 0; k < kKillsPerJob; ++k) {
        const auto at = installTime * (2 * k + 1) / (2 * kKillsPerJob);
        SCOPED_TRACE("install killed after " +
                     std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(at).count()) + " ms");
        TestMachine machine;
        PrepareMachine();
        RunJob({"install", package.WinPath(), installDir}, at);
        ++trials;
        CheckAfterKill(machine, "after the killed install");
        size_t finished = 0;  // records the killed install completed before it was killed
        for (const std::string& record : Records())
            finished += IsJournal(record) ? 0 : 1;
        EXPECT_EQ(RunJob({"install", package.WinPath(), installDir}), 0) << "the second install";
        EXPECT_EQ(Records().size(), finished + 1) << "the second install undoes a killed one first";
        std::vector<Listing> listings;
        EXPECT_TRUE(UninstallAll(listings));
        CheckNothingListed(listings, "after the second install's uninstall");
        // An entry no record names: the install was killed between writing
        // the entry and the record. Counted, not judged here.
        orphanEntries += RegistryKeyPresent(platform::RegistryLocalMachine, kUninstallKey) ? 1 : 0;
    }

    for (int k = 0; k < kKillsPerJob; ++k) {
        const auto at = uninstallTime * (2 * k + 1) / (2 * kKillsPerJob);
        SCOPED_TRACE("uninstall killed after " +
                     std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(at).count()) + " ms");
        TestMachine machine;
        PrepareMachine();
        ASSERT_EQ(RunJob({"install", package.WinPath(), installDir}), 0);
        Lines records = Records();
        ASSERT_EQ(records.size(), 1u);
        std::vector<Listing> listings(1);
        ASSERT_TRUE(ReadWholeRecord(records[0], listings[0]));
        RunJob({"uninstall", records[0]}, at);
        ++trials;
        CheckAfterKill(machine, "after the killed uninstall");
        // The record and the entry that starts it are left while anything the
        // record lists is, the entry also after the record went: run the
        // entry's command again.
        const bool entryLeft = RegistryKeyPresent(platform::RegistryLocalMachine, kUninstallKey);
        if (FileExists(records[0].c_str())) {
            EXPECT_TRUE(entryLeft) << "the record is left without its entry";
        }
        if (entryLeft) {
            EXPECT_EQ(RunJob({"uninstall", records[0]}), 0) << "the second uninstall";
        }
        CheckNothingListed(listings, "after the second uninstall");
    }

    std::printf("kill trials: %d, corrupt states: %d; left by killed installs, named by no record: "
                "%d Uninstall entries, %zu shared files still counted, %zu files in listed folders "
                "(install %lld ms, uninstall %lld ms)\n",
                trials, corrupt, orphanEntries, sharedKept, unlisted,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(installTime).count()),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(uninstallTime).count()));
    EXPECT_EQ(corrupt, 0);
    EXPECT_EQ(orphanEntries, 0);
    EXPECT_EQ(sharedKept, 0u);
    EXPECT_EQ(unlisted, 0u);
}

}  // namespace

namespace {

// A small package that makes one of each thing: files in two folders, a
// shared file, a Start-menu group with a shortcut and the uninstall shortcut,
// a file class and an extension, the Uninstall entry; installed below a
// folder that does not exist yet.
const char* const kSmallScript =
    "[LOCALFILES]\r\nSource=APP\r\nShare0=sub\\shared.dll\r\n"
    "[STARTMENU0]\r\nName=Small\r\nFile=app.txt\r\n"
    "[FILETYPE0]\r\nName=TavrinCrash.Document\r\nDispText=Crash\r\nIconFile=app.txt\r\n"
    "IconNumber=0\r\nCmd0=open\r\nCmd0DispText=Open\r\nCmd0CmdLine=app.txt\r\n"
    "[FILEEXT0]\r\nExt=tvcrash\r\nFileType=TavrinCrash.Document\r\n"
    "[UNINSTALL]\r\nName=TavrinCrash\r\nDispText=Crash\r\nMakeLink=true\r\nLinkName=Uninstall\r\n";

const char* const kKindNames[] = {"open", "write", "copy", "rename", "close", "step", "mkdir"};

class SmallPackage : public HostFolder {
public:
    SmallPackage() : HostFolder("/tmp/tavrin-crash-small")
    {
        if (host.empty())
            return;
        ok = mkdir((host + "/APP").c_str(), 0777) == 0 && mkdir((host + "/APP/sub").c_str(), 0777) == 0 &&
             Write("setup.ini", kSmallScript) && Write("APP/app.txt", "app") && Write("APP/readme.txt", "readme") &&
             Write("APP/sub/shared.dll", "shared") && Write("APP/sub/data.txt", "data");
    }
};

// The host calls of each kind that an uninterrupted install makes.
std::vector<int> CountInstallCalls(const SmallPackage& package, const std::string& installDir)
{
    const std::string counts = package.host + "/counts.txt";
    setenv("TAVRIN_CRASH_COUNTS", counts.c_str(), 1);
    const int result = RunJob({"install", package.WinPath(), installDir});
    unsetenv("TAVRIN_CRASH_COUNTS");
    std::vector<int> calls;
    std::ifstream in(counts);
    for (int n; result == 0 && in >> n;)
        calls.push_back(n);
    return calls;
}

// What of the small package is left on the machine, by name.
Lines LeftOfSmallPackage(const std::string& installRoot, const std::string& shared)
{
    Lines left;
    FWinShell shell;
    const std::string group = std::string(shell.GetProgramsDir(true)) + "\\Crash";
    for (const std::string& folder : {installRoot, group}) {
        if (DirExists(folder.c_str()))
            left.push_back(folder);
    }
    for (const char* name : {"TavrinCrash", "TavrinCrash(1)", "TavrinCrash(2)"}) {
        for (platform::RegistryKey root : {platform::RegistryLocalMachine, platform::RegistryCurrentUser}) {
            if (RegistryKeyPresent(root, std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + name))
                left.push_back(std::string("entry ") + name);
        }
    }
    if (RegistryKeyPresent(platform::RegistryClassesRoot, std::string(".") + kExtension))
        left.push_back(std::string(".") + kExtension);
    if (RegistryKeyPresent(platform::RegistryClassesRoot, kFileType))
        left.push_back(kFileType);
    if (shell.GetSharedDllCount(shared.c_str()) != 0)
        left.push_back("counter of " + shared);
    return left;
}

}  // namespace

TEST(CrashAtEveryCall, AnInstallKilledAtAnyHostCallIsCompletedByTheNextInstall)
{
    SmallPackage package;
    ASSERT_TRUE(package.ok);
    // Every call in the CI run; TAVRIN_CRASH_STRIDE=n tries every nth only.
    const char* strideSetting = std::getenv("TAVRIN_CRASH_STRIDE");
    const int stride = strideSetting != nullptr && std::atoi(strideSetting) > 0 ? std::atoi(strideSetting) : 1;
    std::string installRoot, installDir, shared;
    auto prepare = [&] {
        FWinShell shell;
        installRoot = std::string(shell.GetProgramFilesDir()) + "\\Crash";
        installDir = installRoot + "\\Small";
        shared = installDir + "\\sub\\shared.dll";
    };
    std::vector<int> calls;
    {
        TestMachine machine;
        prepare();
        calls = CountInstallCalls(package, installDir);
    }
    ASSERT_EQ(calls.size(), std::size(kKindNames));

    // After each kill, either the next install finds what the killed one made
    // and undoes it first, then is uninstalled; or the killed install's own
    // record is uninstalled at once, which must find all it made listed.
    int trials = 0, stranded = 0, secondFailed = 0, strandedByRecord = 0, withoutRecord = 0;
    for (size_t kind = 0; kind < calls.size(); ++kind) {
        for (int nth = 1; nth <= calls[kind]; nth += stride) {
            for (bool nextInstall : {true, false}) {
                const std::string plan = std::string(kKindNames[kind]) + ":" + std::to_string(nth) + ":KILL";
                SCOPED_TRACE(plan + (nextInstall ? ", then the next install" : ", then its own uninstall"));
                TestMachine machine;
                prepare();
                setenv("TAVRIN_FAIL_HOST_CALL", plan.c_str(), 1);
                const int killed = RunJob({"install", package.WinPath(), installDir});
                unsetenv("TAVRIN_FAIL_HOST_CALL");
                EXPECT_EQ(killed, -1) << "the install was not killed";
                ++trials;
                EXPECT_EQ(RegistryCheck(machine.HostPrefix()), "ok");
                EXPECT_EQ(ReadBytes(package.WinPath() + "\\setup.ini"), kSmallScript);
                const std::string record = installDir + "\\_tavrinuninst0644.dat";

                if (nextInstall) {
                    if (RunJob({"install", package.WinPath(), installDir}) != 0) {
                        ++secondFailed;
                        ADD_FAILURE() << "the second install failed";
                    }
                    EXPECT_FALSE(FileExists((installDir + "\\_tavrinuninst0644~1.dat").c_str()));
                    EXPECT_EQ(RunJob({"uninstall", record}), 0);
                    const Lines left = LeftOfSmallPackage(installRoot, shared);
                    if (!left.empty()) {
                        ++stranded;
                        ADD_FAILURE() << "left: " << left[0] << (left.size() > 1 ? " and more" : "");
                    }
                    continue;
                }
                Lines left;
                if (FileExists(record.c_str()) && ReadBytes(record).size() > 0) {
                    EXPECT_EQ(RunJob({"uninstall", record}), 0);
                    left = LeftOfSmallPackage(installRoot, shared);
                } else {
                    // Killed before its record's first write: it made
                    // folders only, which a note names, and perhaps the
                    // empty record, both for the next install to remove.
                    ++withoutRecord;
                    for (const std::string& item : LeftOfSmallPackage(installRoot, shared)) {
                        Lines files;
                        if (DirExists(item.c_str()))
                            FilesBelow(item, files);
                        if (files.size() == 1 && files[0] == record)
                            files.clear();
                        if (!DirExists(item.c_str()) || !files.empty())
                            left.push_back(files.empty() ? item : files[0]);
                    }
                }
                if (!left.empty()) {
                    ++strandedByRecord;
                    ADD_FAILURE() << "left: " << left[0] << (left.size() > 1 ? " and more" : "");
                }
            }
        }
    }
    std::printf("install kills at host calls: %d trials (open %d, write %d, copy %d, rename %d, close %d, "
                "step %d, mkdir %d calls, every %d, each twice), %d left something after the next install and "
                "its uninstall, %d second installs failed; %d left something after the killed install's own "
                "uninstall (%d killed before their record's first write)\n",
                trials, calls[0], calls[1], calls[2], calls[3], calls[4], calls[5], calls[6], stride, stranded,
                secondFailed, strandedByRecord, withoutRecord);
    EXPECT_EQ(stranded, 0);
    EXPECT_EQ(strandedByRecord, 0);
}
