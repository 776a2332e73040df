/*
 * Checks names and text byte by byte as code page 932, and holds the constant table of script
 * sections with the keys each accepts and the kind of value each key takes. The name check first
 * runs the encoding check, since its own walk steps over byte pairs without testing the second
 * byte. The table is built in layers: key arrays, then one row per section pointing at an array,
 * then a function that hands out the rows with their count. Nothing here changes at run time.
 */
#include "installer/ScriptNames.h"

#include <cstring>

#include "foundation/Cp932.h"

namespace {

bool IsSingleByte(unsigned char c) { return c <= 0x7F || (c >= 0xA1 && c <= 0xDF); }

bool IsRefusedInName(unsigned char c)
{
    // The control range is tested first, which also catches 0: strchr would match that against the
    // string's terminator. With a signed char, a byte such as 0xB1 would be negative and fall
    // below 0x20.
    return c < 0x20 || std::strchr("\\/:*?\"<>|", c) != nullptr;
}

}  // namespace

bool IsShiftJisText(const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p) {
        if (IsCp932LeadByte(*p)) {
            // For a lead byte at the very end, p[1] is the terminator, which is no trail byte, so
            // the text is refused here and the skip below cannot step past the end.
            if (!IsCp932TrailByte(p[1]))
                return false;
            ++p;
        } else if (!IsSingleByte(*p)) {
            return false;
        }
    }
    return true;
}

bool IsPlainName(const char* name)
{
    // The null test must precede IsShiftJisText, which reads its argument at once.
    if (name == nullptr || *name == '\0' || !IsShiftJisText(name))
        return false;
    bool onlyDotsAndBlanks = true;
    unsigned char previous = 0;  // the last single-byte character
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != '\0'; ++p) {
        if (IsCp932LeadByte(*p)) {
            ++p;  // the pair is one character; its second byte may be 0x5C or 0x7C
            onlyDotsAndBlanks = false;
            previous = 0;
            continue;
        }
        // Two dots in a row are refused anywhere, so "a..b" fails while "a.b.c" passes. ". ." gets
        // through here and is refused at the end, as nothing but dots and blanks.
        if (IsRefusedInName(*p) || (*p == '.' && previous == '.'))
            return false;
        if (*p != '.' && *p != ' ')
            onlyDotsAndBlanks = false;
        previous = *p;
    }
    return !onlyDotsAndBlanks;
}

namespace script {
namespace {

using K = ValueKind;

constexpr ScriptKey kSetup[] = {
    {key::Title, K::Text}, {key::Text, K::Text}, {key::WinTitle, K::Text},
    {key::BackgroundColor, K::Colour}, {key::HelpFile, K::PackagePath},
};
constexpr ScriptKey kCopyright[] = {{key::Title, K::Text}, {key::Copyright, K::Text}, {key::Url, K::Text}};
constexpr ScriptKey kFolder[] = {{key::FolderName, K::FolderPath}, {key::FullPath, K::FolderPath}};
constexpr ScriptKey kStartMenu[] = {
    {key::GroupName, K::FolderPath}, {key::AllUsers, K::YesNo}, {key::Selectable, K::YesNo}};
// Shared by three sections, so a key added here is accepted in all of them; kCommand, kCopy and
// kShortcut are shared likewise.
constexpr ScriptKey kChoice[] = {{key::Selectable, K::YesNo}, {key::Default, K::YesNo}};
constexpr ScriptKey kAutoRun[] = {
    {key::Selectable, K::YesNo}, {key::Default, K::YesNo}, {key::Command, K::InstalledPath}, {key::Option, K::Text}};
constexpr ScriptKey kCommand[] = {
    {key::Command, K::Program}, {key::Message, K::Text}, {key::Option, K::Text}, {key::Wait, K::YesNo}};
constexpr ScriptKey kCopy[] = {{key::Source, K::PackagePath}, {key::RegN, K::InstalledPath}, {key::ShareN, K::InstalledPath}};
constexpr ScriptKey kShortcut[] = {{key::Name, K::ItemName}, {key::File, K::InstalledPath}};
constexpr ScriptKey kFileType[] = {
    {key::Name, K::ItemName}, {key::DispText, K::Text}, {key::IconFile, K::InstalledPath},
    {key::IconNumber, K::Number}, {key::CmdN, K::ItemName}, {key::CmdNDispText, K::Text},
    {key::CmdNCmdLine, K::InstalledPath}, {key::CmdNOption, K::Text},
};
constexpr ScriptKey kFileExt[] = {{key::Ext, K::ItemName}, {key::FileTypeName, K::Text}, {key::Mime, K::Text}};
constexpr ScriptKey kUninstall[] = {
    {key::Name, K::ItemName},    {key::DispText, K::Text}, {key::MakeLink, K::YesNo},
    {key::LinkName, K::ItemName}, {key::Version, K::Text},  {key::Publisher, K::Text}};
// Unlike in kCommand, Command is an InstalledPath here, not a Program, so the two arrays cannot be
// merged.
constexpr ScriptKey kUninstCommand[] = {
    {key::Command, K::InstalledPath}, {key::Message, K::Text}, {key::Option, K::Text}, {key::Wait, K::YesNo}};

// N is deduced from the array, so a row's key count follows when keys are added or removed.
template <std::size_t N>
constexpr ScriptSection Section(const char* name, const char* leading, const ScriptKey (&keys)[N])
{
    return ScriptSection{name, leading, keys, N};
}

// The second argument is null or one of the keys in that row's own array; keep the two in step
// when changing either.
constexpr ScriptSection kSections[] = {
    Section(section::Setup, nullptr, kSetup),
    Section(section::Copyright, nullptr, kCopyright),
    Section(section::Folder, nullptr, kFolder),
    Section(section::StartMenu, nullptr, kStartMenu),
    Section(section::Startup, nullptr, kChoice),
    Section(section::Desktop, nullptr, kChoice),
    Section(section::FileType, nullptr, kChoice),
    Section(section::AutoRun, nullptr, kAutoRun),
    Section(section::PreCommandN, key::Command, kCommand),
    Section(section::EndCommandN, key::Command, kCommand),
    Section(section::LocalFiles, key::Source, kCopy),
    Section(section::CommonFiles, key::Source, kCopy),
    Section(section::WindowsFiles, key::Source, kCopy),
    Section(section::SystemFiles, key::Source, kCopy),
    Section(section::StartMenuN, key::Name, kShortcut),
    Section(section::StartupN, key::Name, kShortcut),
    Section(section::DesktopN, key::Name, kShortcut),
    Section(section::FileTypeN, key::Name, kFileType),
    Section(section::FileExtN, key::Ext, kFileExt),
    Section(section::Uninstall, key::Name, kUninstall),
    Section(section::UninstCommand, key::Command, kUninstCommand),
};

}  // namespace

const ScriptSection* ScriptSections(std::size_t& count)
{
    // Computed from the array, so a new row is counted without further change. The rows are static
    // and the caller must not free them.
    count = sizeof kSections / sizeof kSections[0];
    return kSections;
}

}  // namespace script
