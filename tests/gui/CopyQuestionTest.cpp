/*
 * Drives a real install in which the target already holds a newer copy of a packaged file, then
 * checks the questions asked and the file left on disk. One fixture executable is patched into two
 * versions: the older goes into the package, the newer into the target. The steps build on each
 * other: the folder is settled before OK is clicked, both boxes are answered before the end state
 * is awaited, and the layout is measured only in the finished progress window.
 */
#include <gtest/gtest.h>

#include "tests/gui/Session.h"
#include "tests/support/Package.h"

using namespace robot;

namespace {

std::string Versioned(const char* version)
{
    return PatchVersions(ReadFileBytes(HostToWindows(TAVRIN_FIXTURE_VERSIONED)), version, version);
}

// The control's rectangle in its parent's client area, by its distances to the right and bottom edges.
struct Gaps {
    int right, bottom, width, height;
};

// RectInParent's right and bottom serve as width and height here. In a client area 480 wide, a
// control at left 10 with width 460 has a right gap of 480 - (10 + 460) = 10.
Gaps GapsOf(HWND control)
{
    RECT r = RectInParent(control);
    RECT client = ClientRect(GetParent(control));
    return {client.right - (r.left + r.right), client.bottom - (r.top + r.bottom), r.right, r.bottom};
}

}  // namespace

// A newer file at the target: the question and its follow-up come as real
// boxes owned by the progress window; keeping the newer file leaves it. The
// folder is picked with the folder dialog, then typed; the finished progress
// window is resized and keeps its anchors.
TEST(CopyQuestion, NewerFileAtTheTargetKeptThroughRealBoxes)
{
    TempFolder package, chosen(L"インストール先");
    ASSERT_TRUE(MakePackage(package, "[SETUP]\nWinTitle=コピーの確認\n[FOLDER]\nFolderName=ソフト\n"
                                     "[LOCALFILES]\nSource=files\n"));
    const std::string older = Versioned("1.0.0.0");
    const std::string newer = Versioned("2.0.0.0");
    // Equal bytes would make the final check of the kept file pass whichever copy won.
    ASSERT_NE(older, newer);
    ASSERT_TRUE(WriteFileBytes(package / L"files\\ツール.exe", older));
    const std::wstring target = chosen / L"別の場所";
    ASSERT_TRUE(WriteFileBytes(target + L"\\ツール.exe", newer));

    SetupRun run;
    ASSERT_TRUE(run.StartInstall(package.Path()));
    HWND folderEdit = run.Control(run.Dialog(), L"FolderEdit");
    Click(run.Control(run.Dialog(), L"OpenBtn"));
    HWND browse = WaitForFolderDialog(run.Id());
    ASSERT_NE(browse, nullptr);
    ASSERT_TRUE(ChooseFolder(browse, run.Id(), chosen.Path()));
    // The picked folder gets the script's FolderName appended. The path typed next replaces all of
    // it, so a mismatch here need not stop the test.
    EXPECT_TRUE(WaitUntil([&] { return TextOf(folderEdit) == chosen / L"ソフト"; }, 5000)) << "folder field: " << Utf8(TextOf(folderEdit));
    ASSERT_TRUE(Type(folderEdit, target));
    Click(run.Control(run.Dialog(), L"OkBtn"));

    ASSERT_TRUE(run.WaitForStatusShown());
    HWND box = WaitForMessageBox(run.Id(), 30000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetWindow(box, GW_OWNER), run.Status());
    EXPECT_EQ(TextOf(box), L"セットアップ");
    const std::wstring text = MessageBoxText(box);
    EXPECT_EQ(text.rfind(L"コピー先に既に新しいファイルが存在します。", 0), 0u);
    EXPECT_NE(text.find(L"コピー元  :" + package.Path() + L"\\files\\ツール.exe"), std::wstring::npos);
    EXPECT_NE(text.find(L"コピー先  :" + target + L"\\ツール.exe"), std::wstring::npos);
    EXPECT_NE(text.find(L"バージョン:PRODUCT 2.0.0.0 FILE 2.0.0.0"), std::wstring::npos);
    ASSERT_TRUE(AnswerMessageBox(box, IDYES));  // keep the newer file
    HWND followUp = WaitForMessageBox(run.Id());
    ASSERT_NE(followUp, nullptr);
    EXPECT_EQ(MessageBoxText(followUp), L"これ以降も同様に処理を行いますか？");
    ASSERT_TRUE(AnswerMessageBox(followUp, IDYES));
    ASSERT_TRUE(run.WaitForEnd()) << VisibleWindows(run.Id());
    EXPECT_EQ(ReadFileBytes(target + L"\\ツール.exe"), newer);

    HWND status = run.Status();
    const char* names[] = {"StatusLabel", "Label1", "DetailMemo", "ReBootBtn"};
    const wchar_t* wideNames[] = {L"StatusLabel", L"Label1", L"DetailMemo", L"ReBootBtn"};
    Gaps before[4];
    for (int i = 0; i < 4; ++i)
        before[i] = GapsOf(run.Control(status, wideNames[i]));
    RECT outer{};
    GetWindowRect(status, &outer);
    SetWindowPos(status, nullptr, 0, 0, 700, 450, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The controls may follow the new window size late, so the memo's growth is awaited before the
    // others are measured.
    ASSERT_TRUE(WaitUntil([&] { return GapsOf(run.Control(status, L"DetailMemo")).width == before[2].width + 200; }, 5000));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        Gaps after = GapsOf(run.Control(status, wideNames[i]));
        // Only the memo grows both ways. The labels gain width alone, and the button keeps its
        // size.
        const bool button = i == 3, memo = i == 2;
        EXPECT_EQ(after.right, before[i].right);
        EXPECT_EQ(after.width, before[i].width + (button ? 0 : 200));
        EXPECT_EQ(after.height, before[i].height + (memo ? 150 : 0));
        if (button || memo) {
            EXPECT_EQ(after.bottom, before[i].bottom);
        }
    }
    // A request below the minimum has to end at 500 by 300 or more.
    SetWindowPos(status, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(200);
    GetWindowRect(status, &outer);
    EXPECT_GE(outer.right - outer.left, 500);
    EXPECT_GE(outer.bottom - outer.top, 300);

    PressKeyInFocus(status, VK_RETURN);
    EXPECT_TRUE(run.WaitExit());
}
