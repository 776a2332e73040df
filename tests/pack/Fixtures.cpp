/*
 * Builds the packages that the check and plan tests work on. The script parts join into one clean
 * script of twelve lines, and each fixture prepends, appends, replaces or leaves out a piece, or
 * changes the files and links beside it. The expected line numbers rest on the length of these
 * parts, so adding a line to one of them moves the numbers in the table. MakePackage then writes a
 * fixture into a temporary folder.
 */
#include "tests/pack/Fixtures.h"

namespace {


// A clean package: every rule's fixture changes one thing in it.
const char kFolder[] = "[FOLDER]\r\nFolderName=App\r\n";
const char kCopy[] = "[LOCALFILES]\r\nSource=files\r\n";
// The target is relative to the installed files: app.exe here is files/app.exe in the package.
const char kShortcut[] = "[STARTMENU0]\r\nName=App\r\nFile=app.exe\r\n";
// Fixtures about other rules keep this part, since a script without it draws the uninstall-none
// warning as a second finding.
const char kUninstall[] = "[UNINSTALL]\r\nName=TestApp\r\nDispText=Test App\r\nVersion=1.0\r\nPublisher=Example\r\n";

std::string Clean() { return std::string(kFolder) + kCopy + kShortcut + kUninstall; }
const std::map<std::string, std::string> kAppFiles = {{"files/app.exe", "not a program"}};

}  // namespace

std::vector<Fixture> Fixtures()
{
    // Two nested folders of this length and "a.txt" make a path of 120 + 1 + 120 + 1 + 5 = 247
    // characters before the installation folder is put in front. Each name alone stays within the
    // 255 bytes common on host file systems, so the package can still be written.
    const std::string longName(120, 'n');
    return {
        {"utf8", std::string(u8"[SETUP]\r\nTitle=メモ帳プラス\r\n") + Clean(), kAppFiles, {}, "encoding-utf8", 2, true},
        {"bom", "\xEF\xBB\xBF; made by an editor\r\n" + Clean(), kAppFiles, {}, "encoding-bom", 1, true},
        {"bytes", "[SETUP]\r\nTitle=\x80\x80\r\n" + Clean(), kAppFiles, {}, "encoding-bytes", 2, true},
        {"lost", "[SETUP]\r\nTitle=メモ?プラス\r\n" + Clean(), kAppFiles, {}, "encoding-lost-character", 2, false},
        {"line", Clean() + "no equals sign\r\n", kAppFiles, {}, "syntax-line", 13, true},
        {"section-twice", Clean() + "[FOLDER]\r\nFolderName=Other\r\n", kAppFiles, {}, "syntax-duplicate-section",
         13, true},
        {"key-twice", "[FOLDER]\r\nFolderName=App\r\nfoldername=Other\r\n" + std::string(kCopy) + kShortcut +
                          kUninstall, kAppFiles, {}, "syntax-duplicate-key", 3, true},
        {"yes-no", Clean() + "[DESKTOP]\r\nSelectable=true\r\nDefault=1\r\n", kAppFiles, {}, "syntax-yesno", 15, false},
        {"colour", "[SETUP]\r\nBackgroundColor=#FF0000\r\n" + Clean(), kAppFiles, {}, "syntax-colour", 2, false},
        {"number", Clean() + "[FILETYPE0]\r\nName=App.Doc\r\nIconFile=app.exe\r\nIconNumber=one\r\n", kAppFiles, {},
         "syntax-number", 16, false},
        {"unknown-section", Clean() + "[STARTMENUS]\r\nGroupName=App\r\n", kAppFiles, {}, "name-unknown-section", 13,
         true},
        {"unknown-key", "[SETUP]\r\nTitel=App\r\n" + Clean(), kAppFiles, {}, "name-unknown-key", 2, true},
        {"section-gap", Clean() + "[STARTMENU2]\r\nName=Two\r\nFile=app.exe\r\n", kAppFiles, {}, "name-gap", 13, true},
        {"key-gap", std::string(kFolder) + "[LOCALFILES]\r\nSource=files\r\nShare0=app.exe\r\nShare2=app.exe\r\n" +
                        kShortcut + kUninstall, kAppFiles, {}, "name-gap", 6, true},
        {"no-section", "Title=Loose\r\n" + Clean(), kAppFiles, {}, "name-no-section", 1, true},
        {"source-missing", std::string(kFolder) + "[LOCALFILES]\r\nSource=filez\r\n" + kUninstall, kAppFiles, {},
         "files-source-missing", 4, true},
        {"source-outside", std::string(kFolder) + "[LOCALFILES]\r\nSource=files\\..\\..\r\n" + kUninstall, kAppFiles,
         {}, "files-source-outside", 4, true},
        {"source-link", std::string(kFolder) + "[LOCALFILES]\r\nSource=elsewhere\r\n" + kUninstall, kAppFiles,
         {{"elsewhere", "/tmp"}}, "files-source-link", 4, true},
        {"link-inside", Clean(), kAppFiles, {{"files/tmp", "/tmp"}}, "files-link", 4, false},
        {"file-link-inside", Clean(), kAppFiles, {{"files/hostname", "/etc/hostname"}}, "files-link", 4, false},
        {"shortcut-target", std::string(kFolder) + kCopy + "[STARTMENU0]\r\nName=App\r\nFile=missing.exe\r\n" +
                                kUninstall, kAppFiles, {}, "files-not-installed", 7, true},
        {"not-control", std::string(kFolder) + "[LOCALFILES]\r\nSource=files\r\nReg0=app.exe\r\n" + kShortcut +
                            kUninstall, kAppFiles, {}, "files-not-control", 5, true},
        {"path-too-long", Clean(), {{"files/app.exe", ""}, {"files/" + longName + "/" + longName + "/a.txt", ""}}, {},
         "files-path-too-long", 4, true},
        {"shortcut-name", std::string(kFolder) + kCopy + "[STARTMENU0]\r\nName=..\\App\r\nFile=app.exe\r\n" +
                              kUninstall, kAppFiles, {}, "names-refused", 6, true},
        {"extension-name", Clean() + "[FILETYPE]\r\nDefault=true\r\n[FILEEXT0]\r\nExt=t:x\r\nFileType=App.Doc\r\n",
         kAppFiles, {}, "names-refused", 16, true},
        {"no-uninstall", std::string(kFolder) + kCopy + kShortcut, kAppFiles, {}, "uninstall-none", 1, false},
        {"no-version", std::string(kFolder) + kCopy + kShortcut + "[UNINSTALL]\r\nName=TestApp\r\nPublisher=Example\r\n",
         kAppFiles, {}, "uninstall-no-version", 9, false},
        {"no-publisher", std::string(kFolder) + kCopy + kShortcut + "[UNINSTALL]\r\nName=TestApp\r\nVersion=1.0\r\n",
         kAppFiles, {}, "uninstall-no-publisher", 9, false},
        {"command", Clean() + "[PRECOMMAND0]\r\nCommand=prepare.exe\r\nWait=true\r\n", kAppFiles, {},
         "files-command-not-found", 14, false},
    };
}

// The path returned is usable only as long as the caller keeps folder, whose destructor removes
// the tree.
std::string MakePackage(const HostFolder& folder, const Fixture& fixture)
{
    folder.Write("setup.ini", fixture.script);
    // The order of the files does not matter, because Write makes the folders above each of them.
    for (const auto& [path, bytes] : fixture.files)
        folder.Write(path, bytes);
    // Links come last, so that no file is written through one into the folder it points to.
    for (const auto& [path, target] : fixture.links)
        folder.Link(path, target);
    return folder.Path();
}

