// Files the jobs read that are not files, or too large: a FIFO or a device in
// place of setup.ini or the record, a script beyond the text limit, a source
// folder that is missing. The job never blocks or spins on one and stops with
// a message line that names the path and the cause.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/FFile.h"
#include "platform/posix/paths/HostPath.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"
#include "uninstaller/Uninstaler.h"

namespace {

std::string HostOf(const std::string& windowsPath)
{
    std::string host;
    return platform::posix::ToHostPath(windowsPath.c_str(), host) ? host : "";
}

// A FIFO, or a link to a device, under the name.
bool MakeSpecial(const std::string& windowsPath, const std::string& kind)
{
    const std::string host = HostOf(windowsPath);
    unlink(host.c_str());
    return kind == "fifo" ? mkfifo(host.c_str(), 0666) == 0 : symlink(kind.c_str(), host.c_str()) == 0;
}

bool HasLine(const std::vector<std::string>& messages, const std::string& start, const std::string& path)
{
    for (const std::string& line : messages)
        if (line.rfind(start, 0) == 0 && line.find("(" + path + ")") != std::string::npos)
            return true;
    return false;
}

std::string Joined(const std::vector<std::string>& messages)
{
    std::string all;
    for (const std::string& line : messages)
        all += line + "\n";
    return all;
}

}  // namespace

TEST(UnreadableFiles, ASetupIniThatIsNoFileStopsTheInstallWithItsCause)
{
    for (const std::string kind : {"fifo", "/dev/zero"}) {
        SCOPED_TRACE(kind);
        TestMachine machine;
        ScriptedUserInterface ui;
        TestPackage package;
        ASSERT_TRUE(package.File("local\\app.exe", "exe"));
        const std::string script = package.Path() + "\\setup.ini";
        ASSERT_TRUE(MakeSpecial(script, kind));
        ScratchDir install;
        PackageJob job(package.Path());
        job->InstallDir.Assign(install.Path().c_str());
        const InstallOutcome outcome = job.Run();
        EXPECT_EQ(outcome.result, -1);
        EXPECT_TRUE(HasLine(outcome.messages, "エラー:セットアップ情報ファイルが読み込めません", script))
            << Joined(outcome.messages);
    }
}

TEST(UnreadableFiles, ASetupIniBeyondTheLimitIsRefusedSayingSo)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    const std::string script = package.Path() + "\\setup.ini";
    {
        std::FILE* file = std::fopen(HostOf(script).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("[SETUP]\nTitle=Big\n", file);
        std::fclose(file);
        ASSERT_EQ(truncate(HostOf(script).c_str(), FFile::MaxTextBytes + 1), 0);
    }
    ScratchDir install;
    PackageJob job(package.Path());
    job->InstallDir.Assign(install.Path().c_str());
    const InstallOutcome outcome = job.Run();
    EXPECT_EQ(outcome.result, -1);
    EXPECT_TRUE(HasLine(outcome.messages, "エラー:セットアップ情報ファイルが大きすぎます。64MBまで", script))
        << Joined(outcome.messages);
}

TEST(UnreadableFiles, AMissingSourceFolderIsNamed)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=absent\n"));
    ScratchDir install;
    PackageJob job(package.Path());
    job->InstallDir.Assign(install.Path().c_str());
    const InstallOutcome outcome = job.Run();
    EXPECT_EQ(outcome.result, -1);
    EXPECT_TRUE(HasLine(outcome.messages, "エラー:コピー元のフォルダが見つかりません", package.Path() + "\\absent"))
        << Joined(outcome.messages);
}

TEST(UnreadableFiles, ARecordThatIsNoFileIsRefusedWithItsCause)
{
    for (const std::string kind : {"fifo", "/dev/zero", "/dev/urandom"}) {
        SCOPED_TRACE(kind);
        TestMachine machine;
        ScriptedUserInterface ui;
        ScratchDir folder;
        const std::string record = folder / "_tavrinuninst0644.dat";
        ASSERT_TRUE(MakeSpecial(record, kind));
        CUninstaller job(record.c_str());
        ASSERT_TRUE(job.Start());
        while (job.IsRunning()) {
        }
        EXPECT_EQ(job.GetResult(), -1);
        std::vector<std::string> messages;
        for (int i = 0; i < job.Messages.Count(); ++i)
            messages.push_back(job.Messages.GetAt(i)->Text());
        EXPECT_TRUE(HasLine(messages, "エラー:アンインストール情報ファイルが読み込めません", record)) << Joined(messages);
    }
}
