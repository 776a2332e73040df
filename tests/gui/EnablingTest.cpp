/*
 * Checks how setup.ini, or its absence, decides which install choices are enabled, which are
 * checked and what the folder field holds. The first test walks a table: each row gets its own
 * package and program run, which is read control by control and then cancelled with Escape. The
 * second sends real clicks to one disabled and one enabled check box in a single run.
 */
#include <gtest/gtest.h>

#include "tests/gui/Session.h"

using namespace robot;

namespace {

struct Control {
    bool enabled;
    bool checked;
};

struct Case {
    const char* label;
    const char* script;  // null: no setup.ini at all
    Control startup, desktop, fileType, autoRun, allUsers, currentUser;
    bool help;
    const wchar_t* folder;
};

// The rows also fix how values are read: Default=TRUE checks a box just as true does, while
// Default=1 leaves it unchecked. FullPath=Apps and FolderName=ソフト combine to C:\Apps\ソフト. Without
// any script the current user is still the selected scope, though neither radio button can be
// changed.
const Case kCases[] = {
    {"no script: texts empty, nothing to choose",
     nullptr,
     {false, false}, {false, false}, {false, false}, {false, false}, {false, false}, {false, true},
     false, L""},
    {"fixed choices: checked and disabled",
     "[STARTUP]\nSelectable=false\nDefault=true\n[DESKTOP]\nSelectable=false\nDefault=TRUE\n"
     "[FILETYPE]\nSelectable=true\nDefault=1\n[AUTORUN]\nSelectable=true\nDefault=true\n"
     "[STARTMENU]\nGroupName=グループ\nAllUsers=true\nSelectable=false\n[FOLDER]\nFolderName=ソフト\nFullPath=Apps\n",
     {false, true}, {false, true}, {true, false}, {true, true}, {false, true}, {false, false},
     false, L"C:\\Apps\\ソフト"},
    {"help file and free scope",
     "[SETUP]\nHelpFile=説明.txt\n[STARTMENU]\nAllUsers=false\nSelectable=true\n",
     {false, false}, {false, false}, {false, false}, {false, false}, {true, false}, {true, true},
     true, L""},
};

// A failed ASSERT leaves only this helper, so the caller goes on with the next control.
void ExpectControl(SetupRun& run, const wchar_t* name, Control expected)
{
    HWND control = run.Control(run.Dialog(), name);
    ASSERT_NE(control, nullptr) << "no control";
    EXPECT_EQ(IsWindowEnabled(control) != 0, expected.enabled) << "enabled";
    EXPECT_EQ(Checked(control), expected.checked) << "checked";
}

}  // namespace

TEST(Enabling, ScriptsDecideWhatTheUserMayChoose)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        TempFolder package;
        if (c.script != nullptr)
            ASSERT_TRUE(MakePackage(package, c.script));
        else
            ASSERT_TRUE(CopyFileW(SetupExe().c_str(), (package / L"setup.exe").c_str(), FALSE));
        SetupRun run;
        ASSERT_TRUE(run.StartInstall(package.Path()));
        // Only the first element spells out std::pair; the braced ones after it take their type
        // from it.
        for (auto [name, expected] : {std::pair{L"StartupCheck", c.startup}, {L"DesktopCheck", c.desktop},
                                      {L"FileTypeCheck", c.fileType}, {L"AutoRunCheck", c.autoRun},
                                      {L"AllUsersRadio", c.allUsers}, {L"CurrentUserRadio", c.currentUser}}) {
            SCOPED_TRACE(testing::Message() << "control " << static_cast<const void*>(name));
            ExpectControl(run, name, expected);
        }
        EXPECT_EQ(IsWindowEnabled(run.Control(run.Dialog(), L"HelpBtn")) != 0, c.help);
        EXPECT_EQ(TextOf(run.Control(run.Dialog(), L"FolderEdit")), c.folder);
        if (c.script == nullptr) {
            EXPECT_EQ(TextOf(run.Control(run.Dialog(), L"TitleLabel")), L"");
            EXPECT_EQ(TextOf(run.Control(run.Background(), L"TitleLabel")), L"Tavrin Version 0.6");
            EXPECT_EQ(ScreenPixel(4, 4), RGB(0, 0, 0));
        }
        // Each run has to be ended before the next row starts its own, and the box text shows that
        // it ended as a cancelled setup.
        std::wstring box;
        EXPECT_TRUE(run.CancelWithEscape(&box));
        EXPECT_EQ(box, L"セットアップを中止しました。");
    }
}

// A click on a disabled check box changes nothing; on an enabled one it toggles.
TEST(Enabling, ClicksReachOnlyEnabledChoices)
{
    TempFolder package;
    ASSERT_TRUE(MakePackage(package, "[STARTUP]\nSelectable=false\nDefault=true\n[DESKTOP]\nSelectable=true\n"));
    SetupRun run;
    ASSERT_TRUE(run.StartInstall(package.Path()));
    HWND startup = run.Control(run.Dialog(), L"StartupCheck");
    HWND desktop = run.Control(run.Dialog(), L"DesktopCheck");
    Click(startup);
    Click(desktop);
    // The disabled box is clicked first but read only after the later click has shown its effect,
    // which gives an unwanted change time to appear.
    EXPECT_TRUE(WaitUntil([&] { return Checked(desktop); }, 5000));
    EXPECT_TRUE(Checked(startup));
    EXPECT_TRUE(run.CancelWithEscape());
}
