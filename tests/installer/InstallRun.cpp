/*
 * Runs an install job from a test and collects what it leaves behind. PackageJob makes the package
 * folder current before it creates the job; Run starts the job's thread, polls it to its end and
 * copies result, status and messages into an InstallOutcome. The job stays alive until Close or
 * the destructor, so its record entries can still be read after Run. The remaining helpers build
 * expected record text and entries, wait for files and make names that differ from run to run.
 */
#include "tests/installer/InstallRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <cstdlib>
#include <thread>

#include "foundation/FFileList.h"
#include "foundation/FileOperations.h"
#include "foundation/ModuleFile.h"
#include "tests/support/Scratch.h"
#include "uninstaller/InstallUndo.h"

PackageJob::PackageJob(const std::string& packageFolder)
{
    GetCurrentDir(previousFolder);
    // A failure is only reported and the constructor goes on, because gtest's ASSERT macros cannot
    // be used in a constructor.
    EXPECT_TRUE(SetCurrentDir(packageFolder.c_str())) << packageFolder;
    UseUninstallerForUndo();  // as the program has it: a failed job is undone
    job = new CInstaller;
}

PackageJob::~PackageJob()
{
    Close();
}

void PackageJob::Close()
{
    // A null job marks the object as closed, which lets the destructor follow an explicit Close.
    // The job is deleted while the package folder is still current.
    if (job == nullptr)
        return;
    delete job;
    job = nullptr;
    SetCurrentDir(previousFolder.Text());
}

InstallOutcome PackageJob::Run()
{
    InstallOutcome outcome;
    job->OwnerWindow = kProgressWindow;
    if (!job->Start()) {
        ADD_FAILURE() << "the job's thread did not start";
        // Differs from the 0 and -1 that the tests expect of finished jobs.
        outcome.result = -2;
        return outcome;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    FString status;
    for (;;) {
        // Read before the status: once this is false, the status fetched next is the final one.
        // The other way round, a last change between the two calls would be missed.
        bool running = job->IsRunning();
        job->GetStatus(status);
        // Drops only repeats in a row; A, B, A stays three entries.
        if (outcome.statusesSeen.empty() || outcome.statusesSeen.back() != status.Text())
            outcome.statusesSeen.push_back(status.Text());
        if (!running)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            // A job that never ends cannot be destroyed safely: report and stop here.
            std::fprintf(stderr, "the install job did not end; last status: %s\n", status.Text());
            std::abort();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    outcome.result = job->GetResult();
    job->GetStatus(status);
    outcome.status = status.Text();
    outcome.restartNeeded = job->RestartNeeded;
    // Messages are read only now, when the job's thread no longer adds to them.
    for (int i = 0; i < job->Messages.Count(); ++i)
        outcome.messages.push_back(job->Messages.GetAt(i)->Text());
    return outcome;
}

std::vector<std::pair<std::string, std::string>> RecordPairs(CInstaller& job)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    // The list alternates section and value. The bound leaves out a last entry without a partner:
    // five entries give two pairs.
    for (int i = 0; i + 1 < job.RecordEntries.Count(); i += 2)
        pairs.emplace_back(job.RecordEntries.GetAt(i)->Text(), job.RecordEntries.GetAt(i + 1)->Text());
    return pairs;
}

std::vector<std::string> RecordValues(CInstaller& job, const std::string& section)
{
    std::vector<std::string> values;
    for (const auto& pair : RecordPairs(job))
        if (pair.first == section)
            values.push_back(pair.second);
    return values;
}

RecordText& RecordText::Section(const std::string& name)
{
    text += "[" + name + "]\r\n";
    return *this;
}

RecordText& RecordText::Entry(const std::string& key, const std::string& value)
{
    bool quoted = value.find_first_of(" \";=") != std::string::npos;
    text += key + (quoted ? "=\"" + value + "\"" : "=" + value) + "\r\n";
    return *this;
}

RecordText& RecordText::Entries(const std::string& section, const std::vector<std::string>& values)
{
    Section(section);
    // COUNT follows the first entry: values a and b give 0=a, COUNT=2, 1=b. An empty list writes
    // the heading alone, without COUNT.
    for (size_t i = 0; i < values.size(); ++i) {
        Entry(std::to_string(i), values[i]);
        if (i == 0)
            Entry("COUNT", std::to_string(values.size()));
    }
    return *this;
}

void AppendCopyEntries(const std::string& source, const std::string& target,
                       std::vector<std::pair<std::string, std::string>>& pairs)
{
    // Lists the folder on disk at the time of the call and appends to pairs without clearing it.
    FFileList list;
    list.List(source.c_str(), "*");
    for (int i = 0; i < list.Count(); ++i) {
        const SFILEINFO* entry = list.GetAt(i);
        std::string to = target + "\\" + entry->name.Text();
        if (entry->isFolder) {
            pairs.emplace_back("DIR", to);
            AppendCopyEntries(entry->path.Text(), to, pairs);
        } else {
            pairs.emplace_back("FILE", to);
        }
    }
}

bool WaitForFile(const std::string& path)
{
    for (int i = 0; i < 1000; ++i) {
        // True means the file exists, not that its writer has finished.
        if (!FileMissing(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string RunTag()
{
    // Seeded once per program. The clock is mixed in so that runs differ even where random_device
    // repeats its values.
    static std::mt19937 generator{std::random_device{}() ^
                                  static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    char tag[9];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(generator()));
    return tag;
}

std::string WithTag(std::string text, const std::string& tag)
{
    // The search resumes behind the inserted tag, so inserted text is not replaced again; 5 is the
    // length of "{tag}".
    for (size_t at = text.find("{tag}"); at != std::string::npos; at = text.find("{tag}", at + tag.size()))
        text.replace(at, 5, tag);
    return text;
}

std::string OwnProgramPath()
{
    FString path;
    GetModuleFile(path);
    return path.Text();
}
