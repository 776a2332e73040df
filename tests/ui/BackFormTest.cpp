// The background window: its texts and colour from the script, the dialog as
// its child, and the link that opens its own text. Stand-in machine.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/posix/machine/OpenedDocuments.h"
#include "tests/ui/UiScene.h"

TEST(BackForm, TextsAndColourComeFromTheScriptAndMissingKeysKeepTheBuiltInTexts)
{
    struct Case {
        const char* script;
        std::string title, copyright, url;
        std::uint32_t colour;
    };
    // Each row leaves out some keys, and those keep their built-in values. Colours are hexadecimal
    // with blue in the highest byte: 800000 is navy, not maroon, and 12800000 cut to its low 24
    // bits is 800000 again.
    const Case cases[] = {
        {"[SETUP]\nTitle=x\n", BuiltInTitle, BuiltInCopyright, BuiltInUrl, ColorBlack},
        {"[COPYRIGHT]\nURL=http://www.example.jp/\n[SETUP]\nBackgroundColor=800000\n", BuiltInTitle, BuiltInCopyright,
         "http://www.example.jp/", ColorNavy},
        {"[COPYRIGHT]\nTitle=サンプル Version 1.0\nCopyright=著作権 2026\n[SETUP]\nBackgroundColor=FFFFFF\n",
         "サンプル Version 1.0", "著作権 2026", BuiltInUrl, ColorWhite},
        {"[SETUP]\nBackgroundColor=12800000\n", BuiltInTitle, BuiltInCopyright, BuiltInUrl, ColorNavy},  // low 24 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The scene comes first because the windows read their script from its package folder;
        // being declared first, it is also destroyed after them.
        UiScene scene(c.script);
        InstallWindows windows(scene.package.Path());
        const TBackForm& back = *BackForm;
        EXPECT_EQ(std::string(back.TitleLabel.Text.Text()), c.title);
        EXPECT_EQ(std::string(back.CopyrightLabel.Text.Text()), c.copyright);
        EXPECT_EQ(std::string(back.UrlLabel.Text.Text()), c.url);
        EXPECT_EQ(back.Color, c.colour);
        EXPECT_EQ(scene.host.ParentOf(*MainForm), BackForm);
        EXPECT_TRUE(scene.host.Visible(back));
        // Anchored to the right and bottom, the labels keep their distance from that corner when
        // the window changes size, and right alignment keeps texts of different length flush with
        // the edge.
        for (const TControl* label : {&back.TitleLabel, &back.CopyrightLabel, &back.UrlLabel}) {
            EXPECT_EQ(label->Anchors, unsigned(AnchorRight | AnchorBottom));
            EXPECT_EQ(label->Align, TextAlign::Right);
        }
    }
}

TEST(BackForm, TheLinkOpensItsOwnText)
{
    // The address has Japanese characters, so the test also covers the conversion on the way to
    // the log.
    UiScene scene("[COPYRIGHT]\nURL=http://www.example.jp/サンプル\n");
    InstallWindows windows(scene.package.Path());
    EXPECT_TRUE(BackForm->UrlLabel.Click());
    std::ifstream log(platform::posix::OpenedDocumentsPath(), std::ios::binary);
    std::ostringstream opened;
    opened << log.rdbuf();
    // The whole log is compared, so a link opened twice or with another address would fail too.
    EXPECT_EQ(opened.str(), std::string(u8"http://www.example.jp/サンプル\n"));  // the log is UTF-8
}
