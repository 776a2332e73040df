/*
 * Checks the guard that recognises the machine's own folders, so that they can be told from those
 * of a program. FWinShell supplies the real folders of the machine, the tests rewrite them in
 * other spellings or extend them, and MachineFolders has to judge the result. Contains asks for
 * the folder itself, Encloses for a folder with a machine folder below it, and
 * IsUninstallerProgram for one program at one place.
 */
#include <gtest/gtest.h>

#include "foundation/FWinShell.h"
#include "foundation/MachineFolders.h"

namespace {

// Changes only the letters a to z; other bytes pass unchanged.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string Slashed(std::string text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

TEST(MachineFolderGuard, KnowsTheMachineFoldersInEveryWriting)
{
    FWinShell shell;
    std::string windows = shell.GetWindowsDir();
    std::string system = shell.GetSystemDir();
    std::string programFiles = shell.GetProgramFilesDir();
    std::string commonFiles = shell.GetCommonFilesDir();
    std::string programs = shell.GetProgramsDir(true);
    std::string startup = shell.GetStartupDir(false);
    std::string desktop = shell.GetDesktopDir(true);
    // An empty folder would turn the paths built below into different ones, such as "x" for
    // windows + "x", and the checks would prove nothing.
    ASSERT_FALSE(windows.empty());
    ASSERT_FALSE(programFiles.empty());
    ASSERT_FALSE(programs.empty());

    MachineFolders machine;
    // Case, slash direction, a closing separator and a doubled one make no difference. Roots of
    // drives and shares count as well.
    for (const std::string& path :
         {windows, Upper(windows) + "\\", Slashed(system), windows + "\\\\system32", programFiles, commonFiles + "\\",
          programs, startup, desktop, std::string("C:\\"), std::string("c:"), std::string("D:/"),
          std::string("\\\\server\\share\\")})
        EXPECT_TRUE(machine.Contains(path.c_str())) << path;
    // Only the folder itself matches: neither a folder below it nor a longer name with the same
    // beginning does.
    for (const std::string& path : {programFiles + "\\Sample", windows + "x", programs + "\\Group",
                                     std::string("C:\\Apps"), std::string("\\\\server\\share\\Apps")})
        EXPECT_FALSE(machine.Contains(path.c_str())) << path;
}

TEST(MachineFolderGuard, KnowsTheFoldersThatHoldMachineFolders)
{
    FWinShell shell;
    std::string windows = shell.GetWindowsDir();
    std::string programs = shell.GetProgramsDir(false);
    // Cutting at the last backslash gives the parent, so "...\Start Menu\Programs" becomes
    // "...\Start Menu", which is no machine folder itself but holds one.
    std::string startMenu = programs.substr(0, programs.find_last_of('\\'));

    MachineFolders machine;
    EXPECT_TRUE(machine.Encloses(startMenu.c_str())) << startMenu;
    EXPECT_TRUE(machine.Encloses(Upper(windows).c_str())) << "the system folder lies below it";
    EXPECT_FALSE(machine.Encloses((programs + "\\Group").c_str()));
    EXPECT_FALSE(machine.Encloses("C:\\Apps\\Sample"));
    EXPECT_FALSE(machine.Encloses("Apps"));
}

TEST(MachineFolderGuard, KnowsTheSharedUninstallerProgram)
{
    FWinShell shell;
    std::string windows = shell.GetWindowsDir();
    MachineFolders machine;
    // Folder and file name must both fit, in any case and with either slash; the same name in
    // another folder is refused below.
    EXPECT_TRUE(machine.IsUninstallerProgram((windows + "\\_tavrinuninst0644.exe").c_str()));
    EXPECT_TRUE(machine.IsUninstallerProgram((Upper(windows) + "/_TAVRINUNINST0644.EXE").c_str()));
    EXPECT_FALSE(machine.IsUninstallerProgram((windows + "\\_tavrinuninst0644.dat").c_str()));
    EXPECT_FALSE(machine.IsUninstallerProgram("C:\\Apps\\_tavrinuninst0644.exe"));
}

}  // namespace
