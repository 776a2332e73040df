// The copy's questions before replacing an existing file: which question a pair
// of versions raises, what each answer does, and how the follow-up question
// "for all later files" carries across files and sections. Both builds.

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

namespace {

// Kind compares this text as a whole, while the two first questions are matched by their opening
// only, because paths and versions follow there.
const char* const kFollowUp = "これ以降も同様に処理を行いますか？";

// A file of the test: versioned ("a.b.c.d" product and file versions) or, with
// empty versions, plain bytes without a version resource.
struct Side {
    std::string product;
    std::string file;
};

// With a package, path is relative to it and the file becomes part of what is installed; with
// nullptr, path is a full path and the file is written straight to the machine as a target. Only
// the product version decides between versioned and plain: with an empty product, side.file is
// ignored.
bool PutFile(TestPackage* package, const std::string& path, const Side& side, const std::string& plain)
{
    if (side.product.empty())
        return package != nullptr ? package->File(path, plain) : WriteBytes(path, plain);
    if (package != nullptr)
        return package->VersionedFile(path, side.product, side.file, plain);
    // Versioned files can only be built inside a package, so a target is built in a throwaway one
    // and its bytes are written to path. Both steps must happen before scratch goes out of scope.
    TestPackage scratch;
    return scratch.VersionedFile("v.exe", side.product, side.file, plain) &&
           WriteBytes(path, ReadBytes(scratch / "v.exe"));
}

// Reduces a box to a short word so that a test can compare the whole sequence of questions. An
// unknown text comes back in full behind "other: ", which makes the failed comparison show what
// was asked instead.
std::string Kind(const ScriptedUserInterface::Box& box)
{
    if (box.text == kFollowUp)
        return "again";
    if (box.text.rfind("コピー先に既に新しいファイルが存在します。", 0) == 0)
        return "newer";
    if (box.text.rfind("コピー先に同じ名前のファイルが存在します。", 0) == 0)
        return "same";
    return "other: " + box.text;
}

// Besides naming the boxes in the order they were shown, this checks that each belongs to the
// progress window, carries the setup caption and offers Yes and No. A test that skips this call
// does not check those three properties.
std::vector<std::string> Kinds(ScriptedUserInterface& ui)
{
    std::vector<std::string> kinds;
    for (const auto& box : ui.Boxes()) {
        EXPECT_EQ(box.owner, kProgressWindow);
        EXPECT_EQ(box.caption, "セットアップ");
        EXPECT_EQ(box.flags, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
        kinds.push_back(Kind(box));
    }
    return kinds;
}

std::string Details(const std::string& source, const Side& s, const std::string& target, const Side& t)
{
    auto version = [](const std::string& v) { return v.empty() ? std::string("情報なし") : v; };
    return "コピー元  :" + source + "\r\nバージョン:PRODUCT " + version(s.product) + " FILE " + version(s.file) +
           "\r\n\r\nコピー先  :" + target + "\r\nバージョン:PRODUCT " + version(t.product) + " FILE " +
           version(t.file);
}

}  // namespace

TEST(CopyQuestions, VersionsDecideTheQuestionAndTheAnswerDecidesTheCopy)
{
    struct Case {
        const char* name;
        Side source;
        Side target;
        // The answer to the question itself comes first, then the one to the follow-up. The list
        // is empty where no box is expected.
        std::vector<int> answers;
        const char* question;  // "newer", "same" or "" for none
        bool copied;
    };
    const Case cases[] = {
        {"newer product, Yes keeps", {"1.9.9.9", "1.9.9.9"}, {"2.0.0.0", "2.0.0.0"}, {IDYES, IDNO}, "newer", false},
        {"newer product, No copies", {"1.9.9.9", "1.9.9.9"}, {"2.0.0.0", "2.0.0.0"}, {IDNO, IDNO}, "newer", true},
        {"equal versions", {"1.2.3.4", "1.2.3.4"}, {"1.2.3.4", "1.2.3.4"}, {}, "", true},
        {"product compared as numbers", {"10.0.0.0", "1.0.0.0"}, {"9.0.0.0", "9.0.0.0"}, {}, "", true},
        {"equal product, older file", {"1.0.0.0", "1.0.0.1"}, {"1.0.0.0", "1.0.0.2"}, {IDYES, IDNO}, "newer", false},
        {"equal product, newer file", {"1.0.0.0", "1.0.0.3"}, {"1.0.0.0", "1.0.0.2"}, {}, "", true},
        {"older product, newer file", {"1.0.0.0", "3.0.0.0"}, {"2.0.0.0", "1.0.0.0"}, {IDYES, IDNO}, "newer", false},
        {"unversioned target, Yes overwrites", {"1.0.0.0", "1.0.0.0"}, {"", ""}, {IDYES, IDNO}, "same", true},
        {"unversioned source, No keeps", {"", ""}, {"1.0.0.0", "1.0.0.0"}, {IDNO, IDNO}, "same", false},
        {"neither versioned, Yes overwrites", {"", ""}, {"", ""}, {IDYES, IDNO}, "same", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new machine for each case keeps files and answers of one case out of the next. It is
        // declared first, so it is destroyed after the package and folders made on it.
        TestMachine machine;
        ScriptedUserInterface ui;
        for (int answer : c.answers)
            ui.Answer(answer);
        TestPackage package;
        ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n"));
        ASSERT_TRUE(PutFile(&package, "local\\tool.dll", c.source, "source bytes"));
        ScratchDir install;
        const std::string target = install / "tool.dll";
        // The plain texts of source and target differ, so a copy shows in the bytes even when the
        // versions are equal.
        ASSERT_TRUE(PutFile(nullptr, target, c.target, "target bytes"));
        const std::string before = ReadBytes(target);

        PackageJob job(package.Path());
        job->InstallDir.Assign(install.Path().c_str());
        InstallOutcome outcome = job.Run();

        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.status, "セットアップは正常に終了しました。");
        std::vector<std::string> expectedKinds;
        // One file raises at most two boxes: its question and, straight after it, the follow-up.
        if (*c.question != '\0')
            expectedKinds = {c.question, "again"};
        EXPECT_EQ(Kinds(ui), expectedKinds);
        if (*c.question != '\0') {
            const std::string source = package / "local\\tool.dll";
            const std::string tail = std::string(c.question) == "newer"
                                         ? "新しいファイルをそのまま使用しますか？通常は［はい］を選択してください。"
                                         : "上書きしますか？通常は［はい］を選択してください。";
            const std::string head = std::string(c.question) == "newer" ? "コピー先に既に新しいファイルが存在します。"
                                                                        : "コピー先に同じ名前のファイルが存在します。";
            EXPECT_EQ(ui.Boxes()[0].text, head + "\r\n\r\n" + Details(source, c.source, target, c.target) +
                                              "\r\n\r\n" + tail);
        }
        // Compares two truth values: the target must be unchanged exactly when the case expects no
        // copy.
        EXPECT_EQ(ReadBytes(target) == before, !c.copied);
        // A kept file must stay out of the record, which lists only what this installation wrote.
        const std::vector<std::string> files = RecordValues(*job, "FILE");
        EXPECT_EQ(files, c.copied ? std::vector<std::string>{target} : std::vector<std::string>());
    }
}

namespace {

// Two newer targets in the installation folder and, in the later section
// COMMONFILES, a newer and an unversioned target in a Common Files sub-folder.
struct ForAllScene {
    // The machine comes first because the folders below are made on it and must be removed before
    // it is.
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ScratchDir install;
    std::string common;  // the Common Files sub-folder
    std::string newerBytes;

    // The tag names a sub-folder of Common Files, so the tests using this scene do not share
    // targets there. The shell is asked only in the body, when the machine member already exists.
    explicit ForAllScene(const std::string& tag)
    {
        FWinShell shell;
        const std::string folder = "TavrinQ-" + tag;
        common = JoinPath(shell.GetCommonFilesDir(), folder);
        // The older side goes into the package and the newer side onto the machine, so n1, n2 and
        // n3 would each raise the "newer" question.
        const Side older{"1.0.0.0", "1.0.0.0"}, newer{"2.0.0.0", "2.0.0.0"};
        EXPECT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n[COMMONFILES]\nSource=common\n"));
        EXPECT_TRUE(CreatePath(common.c_str()));
        for (const char* name : {"n1.dll", "n2.dll"}) {
            EXPECT_TRUE(PutFile(&package, std::string("local\\") + name, older, ""));
            EXPECT_TRUE(PutFile(nullptr, install / name, newer, ""));
        }
        // The section's source tree is laid over Common Files itself, so the package has to repeat
        // the sub-folder: common\TavrinQ-all\n3.dll lands in TavrinQ-all below Common Files.
        EXPECT_TRUE(PutFile(&package, "common\\" + folder + "\\n3.dll", older, ""));
        EXPECT_TRUE(PutFile(nullptr, common + "\\n3.dll", newer, ""));
        EXPECT_TRUE(package.File("common\\" + folder + "\\s.txt", "new text"));
        EXPECT_TRUE(WriteBytes(common + "\\s.txt", "old text"));
        // Must be read before the job runs. One sample serves all three DLL targets, since they
        // are built from the same versions and the same empty text.
        newerBytes = ReadBytes(install / "n1.dll");
    }

    // Meaningful for the three DLLs only; s.txt never holds these bytes.
    bool Kept(const std::string& path) { return ReadBytes(path) == newerBytes; }

    InstallOutcome Run(PackageJob& job)
    {
        job->InstallDir.Assign(install.Path().c_str());
        return job.Run();
    }
};

}  // namespace

TEST(CopyQuestions, YesToTheFollowUpAnswersEveryLaterNewerFileInEverySection)
{
    ForAllScene scene("all");
    for (int answer : {IDYES, IDYES, IDYES, IDNO})  // keep, for all; overwrite, ask again
        scene.ui.Answer(answer);
    PackageJob job(scene.package.Path());
    InstallOutcome outcome = scene.Run(job);

    // Only four answers are queued for four targets: the first DLL uses two, the other two DLLs
    // use none, and s.txt uses the last two.
    EXPECT_EQ(outcome.result, 0);
    // The same-name case is remembered apart and still asked.
    EXPECT_EQ(Kinds(scene.ui), (std::vector<std::string>{"newer", "again", "same", "again"}));
    EXPECT_TRUE(scene.Kept(scene.install / "n1.dll"));
    EXPECT_TRUE(scene.Kept(scene.install / "n2.dll"));
    EXPECT_TRUE(scene.Kept(scene.common + "\\n3.dll"));
    EXPECT_EQ(ReadBytes(scene.common + "\\s.txt"), "new text");
    // The three kept DLLs leave no entry, so the overwritten text file stands alone.
    EXPECT_EQ(RecordValues(*job, "FILE"), std::vector<std::string>{scene.common + "\\s.txt"});
}

TEST(CopyQuestions, NoToTheFollowUpAsksAgainAndTheNewAnswerReplacesTheOld)
{
    ForAllScene scene("again");
    // keep, ask again; copy, for all (n3 is then copied unasked); overwrite s.txt, ask again.
    for (int answer : {IDYES, IDNO, IDNO, IDYES, IDYES, IDNO})
        scene.ui.Answer(answer);
    PackageJob job(scene.package.Path());
    InstallOutcome outcome = scene.Run(job);

    EXPECT_EQ(outcome.result, 0);
    // The six boxes are two each for n1, n2 and s.txt. n3 raises none, because the second
    // follow-up was answered Yes.
    EXPECT_EQ(Kinds(scene.ui), (std::vector<std::string>{"newer", "again", "newer", "again", "same", "again"}));
    // The first file listed was kept, the second copied: one of the two each.
    EXPECT_NE(scene.Kept(scene.install / "n1.dll"), scene.Kept(scene.install / "n2.dll"));
    // The remembered answer is the second one, No, which copies; had the first Yes stayed in
    // force, n3 would have been kept.
    EXPECT_FALSE(scene.Kept(scene.common + "\\n3.dll"));
    // The three entries are the copied one of n1 and n2, then n3 and s.txt.
    EXPECT_EQ(RecordValues(*job, "FILE").size(), 3u);
}

TEST(CopyQuestions, YesToTheSameNameFollowUpLeavesNewerQuestionsToBeAsked)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ScratchDir install;
    FWinShell shell;
    const std::string common = JoinPath(shell.GetCommonFilesDir(), "TavrinQ-same");
    ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n[COMMONFILES]\nSource=common\n"));
    ASSERT_TRUE(package.File("local\\u1.txt", "new 1"));
    ASSERT_TRUE(package.File("local\\u2.txt", "new 2"));
    // A file in a sub-folder shows that the remembered answer also reaches deeper levels of the
    // same section.
    ASSERT_TRUE(package.File("local\\sub\\u3.txt", "new 3"));
    ASSERT_TRUE(PutFile(&package, "common\\TavrinQ-same\\v.dll", {"1.0.0.0", "1.0.0.0"}, ""));
    // The target folders have to exist before the old files can be written into them.
    ASSERT_TRUE(CreatePath((install / "sub").c_str()));
    ASSERT_TRUE(CreatePath(common.c_str()));
    for (const char* name : {"u1.txt", "u2.txt", "sub\\u3.txt"})
        ASSERT_TRUE(WriteBytes(install / name, "old"));
    ASSERT_TRUE(PutFile(nullptr, common + "\\v.dll", {"3.0.0.0", "3.0.0.0"}, ""));
    const std::string newer = ReadBytes(common + "\\v.dll");
    // The first same-name question: keep, for all. The newer question: keep, ask again.
    for (int answer : {IDNO, IDYES, IDYES, IDNO})
        ui.Answer(answer);

    PackageJob job(package.Path());
    job->InstallDir.Assign(install.Path().c_str());
    InstallOutcome outcome = job.Run();

    EXPECT_EQ(outcome.result, 0);
    // Three same-name files share one question, answered No, which keeps. v.dll still asks,
    // because the answer remembered for "same" does not count for "newer".
    EXPECT_EQ(Kinds(ui), (std::vector<std::string>{"same", "again", "newer", "again"}));
    for (const char* name : {"u1.txt", "u2.txt", "sub\\u3.txt"})
        EXPECT_EQ(ReadBytes(install / name), "old") << name;
    EXPECT_EQ(ReadBytes(common + "\\v.dll"), newer);
    // Every file was kept: none is recorded.
    EXPECT_EQ(RecordValues(*job, "FILE"), std::vector<std::string>());
}
