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
    EXPECT_EQ(std::string(CommandLineTail(nullptr)), "");
}
