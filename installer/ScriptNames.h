#pragma once

#include <cstddef>

// The names of setup.ini: every section and key the installation reads, as
// constants the job reads them by and as one table that tools and the format
// reference are checked against; and the checks of the names a script gives to
// things the installer creates (shortcut files, registry keys, the uninstall
// entry). Texts are CP932.

namespace script {

// Sections, matched exactly. A name with "%d" is numbered: the number is
// decimal without leading zeros, counting from 0.
namespace section {
inline constexpr char Setup[] = "SETUP";
inline constexpr char Copyright[] = "COPYRIGHT";
inline constexpr char Folder[] = "FOLDER";
inline constexpr char StartMenu[] = "STARTMENU";
inline constexpr char Startup[] = "STARTUP";
inline constexpr char Desktop[] = "DESKTOP";
inline constexpr char FileType[] = "FILETYPE";
inline constexpr char AutoRun[] = "AUTORUN";
inline constexpr char PreCommandN[] = "PRECOMMAND%d";
inline constexpr char EndCommandN[] = "ENDCOMMAND%d";
inline constexpr char LocalFiles[] = "LOCALFILES";
inline constexpr char CommonFiles[] = "COMMONFILES";
inline constexpr char WindowsFiles[] = "WINDOWSFILES";
inline constexpr char SystemFiles[] = "SYSTEMFILES";
inline constexpr char StartMenuN[] = "STARTMENU%d";
inline constexpr char StartupN[] = "STARTUP%d";
inline constexpr char DesktopN[] = "DESKTOP%d";
inline constexpr char FileTypeN[] = "FILETYPE%d";
inline constexpr char FileExtN[] = "FILEEXT%d";
inline constexpr char Uninstall[] = "UNINSTALL";
inline constexpr char UninstCommand[] = "UNINSTCOMMAND";
}  // namespace section

// Keys, matched ignoring case. A name with "%d" is numbered like a section.
namespace key {
inline constexpr char Title[] = "Title";
inline constexpr char Text[] = "Text";
inline constexpr char WinTitle[] = "WinTitle";
inline constexpr char BackgroundColor[] = "BackgroundColor";
inline constexpr char HelpFile[] = "HelpFile";
inline constexpr char Copyright[] = "Copyright";
inline constexpr char Url[] = "URL";
inline constexpr char FolderName[] = "FolderName";
inline constexpr char FullPath[] = "FullPath";
inline constexpr char GroupName[] = "GroupName";
inline constexpr char AllUsers[] = "AllUsers";
inline constexpr char Selectable[] = "Selectable";
inline constexpr char Default[] = "Default";
inline constexpr char Command[] = "Command";
inline constexpr char Message[] = "Message";
inline constexpr char Option[] = "Option";
inline constexpr char Wait[] = "Wait";
inline constexpr char Source[] = "Source";
inline constexpr char RegN[] = "Reg%d";
inline constexpr char ShareN[] = "Share%d";
inline constexpr char Name[] = "Name";
inline constexpr char File[] = "File";
inline constexpr char DispText[] = "DispText";
inline constexpr char IconFile[] = "IconFile";
inline constexpr char IconNumber[] = "IconNumber";
inline constexpr char CmdN[] = "Cmd%d";
inline constexpr char CmdNDispText[] = "Cmd%dDispText";
inline constexpr char CmdNCmdLine[] = "Cmd%dCmdLine";
inline constexpr char CmdNOption[] = "Cmd%dOption";
inline constexpr char Ext[] = "Ext";
inline constexpr char FileTypeName[] = "FileType";
inline constexpr char Mime[] = "MIME";
inline constexpr char MakeLink[] = "MakeLink";
inline constexpr char LinkName[] = "LinkName";
inline constexpr char Version[] = "Version";
inline constexpr char Publisher[] = "Publisher";
}  // namespace key

// How the installation reads a value.
enum class ValueKind {
    Text,           // used as written
    YesNo,          // true only for "true" in any case
    Colour,         // hexadecimal, BBGGRR
    Number,         // decimal, may be negative
    PackagePath,    // relative to the package folder, joined without a separator
    InstalledPath,  // relative to the section's target folder (the installation folder unless said)
    Program,        // a program as written: a full path or a name the system looks up
    FolderPath,     // a folder below a base folder the job chooses
    ItemName,       // one file or registry key name, refused when it would leave its place
};

struct ScriptKey {
    const char* name;
    ValueKind kind;
};

struct ScriptSection {
    const char* name;
    // For a numbered section, the key whose empty value ends the list; for a
    // copy section, the key without which the section is skipped; else null.
    const char* leadingKey;
    const ScriptKey* keys;
    std::size_t keyCount;
};

// Every section the installation reads, in the order of the reference.
const ScriptSection* ScriptSections(std::size_t& count);

}  // namespace script

// A text made only of well-formed Shift-JIS characters: single bytes 0x00-0x7F
// and 0xA1-0xDF (kana), or a lead byte followed by a trail byte.
bool IsShiftJisText(const char* text);

// A name that stays where it is put, as a file name or as one registry key:
// not empty, not only dots and blanks, no "..", no separator or drive colon
// ('\', '/', ':'), no character a file name cannot hold (control characters,
// '*', '?', '"', '<', '>', '|') and only well-formed Shift-JIS. A second byte
// of a double-byte character (0x5C in "ソ") is never taken for a separator.
bool IsPlainName(const char* name);
