// The command-line tail that chooses the program's mode.

#include <gtest/gtest.h>

#include <string>

#include "ui/CommandLine.h"

TEST(CommandLineTail, TheProgramNameAndTheBlanksAfterItAreSkipped)
{
    struct Case {
        const char* line;
        const char* tail;
    };
    // The name ends at the first blank or tab, or at the closing quote if it starts with one. The
    // tab also ends a quoted name, so "C:\a<tab>b" c leaves b" c, its quote included. An empty
    // quoted name needs no blank after it: ""rest leaves rest. A quote that is not closed takes
    // the whole line and leaves nothing.
    const Case cases[] = {
        {"setup.exe", ""},
        {"setup.exe \t  ", ""},  // only blanks and tabs: install mode
        {"   setup.exe x", "x"},
        {"\"C:\\My Disk\\setup.exe\" C:\\Program Files\\App\\_tavrinuninst0644.dat",
         "C:\\Program Files\\App\\_tavrinuninst0644.dat"},  // blanks in the tail stay
        {"setup.exe \"C:\\App\\rec.dat\"", "\"C:\\App\\rec.dat\""},  // quotes reach the job
        {"setup.exe\tC:\\rec.dat", "C:\\rec.dat"},                    // a tab ends the name
        {"\"C:\\a\tb\" c", "b\" c"},                                 // also a quoted one
        {"\"C:\\unterminated", ""},
        {"\"\"rest", "rest"},
        {"C:\\インストール\\setup.exe 表示 ", "表示 "},  // trailing blanks of the tail are kept
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(std::string(CommandLineTail(c.line)), c.tail);
    }
    // A null line gives an empty text, the same as an empty line.
    EXPECT_EQ(std::string(CommandLineTail(nullptr)), "");
}

TEST(CommandLine, ATailThatDoesNotStartWithASlashIsTheRecordPathAsBefore)
{
    // Only the start of the tail decides. In the last line /silent comes after 表示, so it belongs
    // to the record path and the mode stays Interactive.
    for (const char* line : {"setup.exe", "setup.exe \t ", "\"C:\\My Disk\\setup.exe\" C:\\Program Files\\App\\x.dat",
                             "setup.exe \"C:\\App\\rec.dat\"", "C:\\インストール\\setup.exe 表示 /silent"}) {
        SCOPED_TRACE(line);
        const CommandLine parsed = ParseCommandLine(line);
        EXPECT_FALSE(parsed.switches);
        EXPECT_EQ(parsed.mode, RunMode::Interactive);
        // The path must equal the raw tail, quotes and trailing blanks included, which ties
        // ParseCommandLine to CommandLineTail.
        EXPECT_EQ(parsed.recordPath, CommandLineTail(line));
        EXPECT_EQ(parsed.error, "");
    }
}

TEST(CommandLine, SwitchesComeFirstThenTheRecordPathTakenWhole)
{
    // Switch names match in any letter case, as /SILENT and /Folder show. Quotes round a value are
    // dropped and let it hold blanks: /saveanswers="b c.ini" gives b c.ini. /group= is accepted
    // with an empty value, while /folder= is refused without one.
    const CommandLine install = ParseCommandLine(
        "setup.exe  /SILENT /Folder=\"C:\\Program Files\\Soft\" /group= /allusers /startup=1 /desktop=0 "
        "/filetypes=1 /autorun=0 /log=C:\\logs\\サンプル.log /answers=a.ini /saveanswers=\"b c.ini\" /restart");
    EXPECT_TRUE(install.switches);
    EXPECT_EQ(install.error, "");
    EXPECT_EQ(install.mode, RunMode::Silent);
    EXPECT_EQ(install.choices.folder, "C:\\Program Files\\Soft");
    EXPECT_EQ(install.choices.group, "");  // the programs folder itself
    EXPECT_EQ(install.choices.allUsers, true);
    EXPECT_EQ(install.choices.startup, true);
    EXPECT_EQ(install.choices.desktop, false);
    EXPECT_EQ(install.choices.fileTypes, true);
    EXPECT_EQ(install.choices.autoRun, false);
    EXPECT_EQ(install.log, "C:\\logs\\サンプル.log");
    EXPECT_EQ(install.answers, "a.ini");
    EXPECT_EQ(install.saveAnswers, "b c.ini");
    EXPECT_TRUE(install.restart);
    // Nothing follows the last switch, so there is no record path and the run is an installation.
    EXPECT_FALSE(install.Uninstall());

    // Blanks and quotes of the record path reach the job as they stand.
    const CommandLine uninstall =
        ParseCommandLine("C:\\Windows\\_tavrinuninst0644.exe /passive  C:\\Program Files\\A /b\\\"x\".dat ");
    EXPECT_EQ(uninstall.error, "");
    EXPECT_EQ(uninstall.mode, RunMode::Passive);
    // The path begins at the first word without a slash, after both blanks. From there on nothing
    // is read as a switch: /b, the backslash, the quotes and the last blank all stay.
    EXPECT_EQ(uninstall.recordPath, "C:\\Program Files\\A /b\\\"x\".dat ");
    // A record path goes only with switches that are no installation choice; /passive sets the
    // mode and leaves the choices empty.
    EXPECT_FALSE(uninstall.choices.Any());

    // Tools that quote each argument with a blank quote the whole switch.
    const CommandLine quoted = ParseCommandLine("tavrin \"/folder=C:\\Program Files\\Soft\" /silent");
    // This tail starts with a quote, yet the slash behind it makes it a switch. A quoted tail
    // without that slash, such as "C:\App\rec.dat", is still a record path.
    EXPECT_EQ(quoted.error, "");
    EXPECT_EQ(quoted.choices.folder, "C:\\Program Files\\Soft");
    EXPECT_EQ(quoted.mode, RunMode::Silent);
    EXPECT_FALSE(quoted.Uninstall());

    EXPECT_TRUE(ParseCommandLine("setup.exe /?").help);
    EXPECT_TRUE(ParseCommandLine("setup.exe /Help").help);
    // /currentuser and /allusers set the same choice to opposite values, which is why they exclude
    // each other.
    EXPECT_EQ(ParseCommandLine("setup.exe /currentuser").choices.allUsers, false);
}

TEST(CommandLine, ABadSwitchIsRefusedWithItsReason)
{
    struct Case {
        const char* line;
        const char* error;
    };
    // A message starts with the switch as it was typed, value included, and then gives the reason.
    // When two switches clash, the later one is named: for /silent /passive that is /passive. A
    // slash alone counts as an unknown switch, so the path after it is not taken as a record path.
    const Case cases[] = {
        {"s /quiet", "/quiet: unknown switch"},
        {"s /silent=1", "/silent=1: takes no value"},
        {"s /silent /passive", "/passive: /silent and /passive exclude each other"},
        {"s /passive /passive", "/passive: given twice"},
        {"s /startup=2", "/startup=2: the value must be 0 or 1"},
        {"s /desktop", "/desktop: the value must be 0 or 1"},
        {"s /filetypes=yes", "/filetypes=yes: the value must be 0 or 1"},
        {"s /autorun=", "/autorun=: the value must be 0 or 1"},
        {"s /folder=", "/folder=: needs a value"},
        {"s /log", "/log: needs a value"},
        {"s /answers=", "/answers=: needs a value"},
        {"s /saveanswers", "/saveanswers: needs a value"},
        {"s /allusers /currentuser", "/currentuser: /allusers and /currentuser: only one, once"},
        {"s /allusers=1", "/allusers=1: takes no value"},
        {"s /folder=C:\\a /folder=C:\\b", "/folder=C:\\b: given twice"},
        {"s /restart /restart", "/restart: given twice"},
        {"s / C:\\r.dat", "/: unknown switch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CommandLine parsed = ParseCommandLine(c.line);
        // switches is true even when the line is refused, which tells a bad switch from a line
        // that holds only a record path.
        EXPECT_TRUE(parsed.switches);
        EXPECT_EQ(parsed.error, c.error);
    }
    // The dialog's choices belong to an installation.
    for (const char* line : {"s /silent /folder=C:\\A C:\\A\\_tavrinuninst0644.dat", "s /answers=a.ini C:\\r.dat"})
        EXPECT_NE(ParseCommandLine(line).error.find("apply to an installation only"), std::string::npos) << line;
}
