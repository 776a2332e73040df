/*
 * Checks the names a script gives to shortcuts, file types, verbs, extensions and the Uninstall
 * entry, and adds a finding for those that IsPlainName refuses. CheckItemNames walks the numbered
 * sections through ForEachNumbered and hands the names to CheckName; CheckUninstallEntry looks at
 * one fixed section instead. Values are read from the store's selected section, which is shared
 * state, so the code selects its section again after a helper may have moved it. Refused names are
 * errors, while a missing folder name, Uninstall name, version or publisher is a warning.
 */
#include <string>

#include "installer/Installer.h"
#include "installer/ScriptNames.h"
#include "tools/pack/Check.h"
#include "tools/pack/Machine.h"
#include "tools/pack/ScriptTable.h"

// The names the job gives to what it creates, one file or registry key each,
// and the Uninstall entry that deployment tools read.

namespace pack {
namespace {

using namespace script;

// Falls back step by step, so that a finding about an absent key still points somewhere: the key's
// own line, then the section's header line, then 1. A line of 0 counts as unknown.
int LineOf(FIniFile& store, const std::string& sectionName, const char* keyName)
{
    SINISECTION* section = store.FindSection(sectionName.c_str());
    const SINIVALUE* value = section != nullptr ? section->FindValue(keyName) : nullptr;
    if (value != nullptr && value->line > 0)
        return value->line;
    return section != nullptr && section->line > 0 ? section->line : 1;
}

void CheckName(FIniFile& store, const std::string& sectionName, const char* keyName, const char* what,
               std::vector<Finding>& findings)
{
    store.SelectSection(sectionName.c_str());
    const std::string value = store.ReadString(keyName, "");
    if (IsPlainName(value.c_str()))
        return;
    findings.push_back({LineOf(store, sectionName, keyName), true, "names-refused",
                        "[" + Utf8(sectionName) + "] " + keyName + "=" + Utf8(value) + ": the " + what +
                            " must be one plain name (no \\ / : .. or * ? \" < > |, not only dots or blanks), so the "
                            "installer refuses it"});
}

// Each section of a numbered list, as the job reads it.
template <class Each>
void ForEachNumbered(FIniFile& store, const char* format, const char* leadingKey, Each each)
{
    // With sections 0 and 1 filled and 2 lacking its leading key, the callback runs twice and the
    // loop returns at n = 2, so a section 3 is not visited here. The section is selected in each
    // round because the callback may have selected another.
    for (int n = 0;; ++n) {
        const std::string sectionName = Numbered(format, n);
        store.SelectSection(sectionName.c_str());
        if (*store.ReadString(leadingKey, "") == '\0')
            return;
        each(sectionName);
    }
}

}  // namespace

void CheckItemNames(CInstaller& job, std::vector<Finding>& findings)
{
    FIniFile& store = *job.Script;
    for (const char* format : {section::StartMenuN, section::StartupN, section::DesktopN})
        ForEachNumbered(store, format, key::Name, [&](const std::string& name) {
            CheckName(store, name, key::Name, "shortcut's name", findings);
        });
    ForEachNumbered(store, section::FileTypeN, key::Name, [&](const std::string& name) {
        CheckName(store, name, key::Name, "file type's name", findings);
        // Verbs form a list inside the section and end at the first empty one, by the same rule as
        // the sections themselves.
        for (int m = 0;; ++m) {
            store.SelectSection(name.c_str());
            const std::string verb = Numbered(key::CmdN, m);
            if (*store.ReadString(verb.c_str(), "") == '\0')
                break;
            CheckName(store, name, verb.c_str(), "verb", findings);
        }
    });
    ForEachNumbered(store, section::FileExtN, key::Ext, [&](const std::string& name) {
        CheckName(store, name, key::Ext, "extension", findings);
    });

    FString folder;
    // Asks the job instead of reading the key, so the warning follows the job's own rule for the
    // folder name.
    if (!job.GetFolderName(folder))
        findings.push_back({LineOf(store, section::Folder, key::FolderName), false, "names-no-folder",
                            "no [FOLDER] FolderName: there is no default installation folder, so the user must "
                            "type one"});
}

void CheckUninstallEntry(CInstaller& job, std::vector<Finding>& findings)
{
    FIniFile& store = *job.Script;
    store.SelectSection(section::Uninstall);
    if (*store.ReadString(key::Name, "") == '\0') {
        findings.push_back({LineOf(store, section::Uninstall, key::Name), false, "uninstall-none",
                            "no [UNINSTALL] Name: the installation makes no Uninstall entry and cannot be removed"});
        // Without a name there is no entry, so the checks below would be about something that is
        // not made.
        return;
    }
    CheckName(store, section::Uninstall, key::Name, "Uninstall entry's name", findings);
    // Deployment tools detect an installation by its entry's version and show its publisher.
    store.SelectSection(section::Uninstall);
    // The finding points at the Name line, which is known to exist by now; the missing key has no
    // line of its own.
    if (*store.ReadString(key::Version, "") == '\0')
        findings.push_back({LineOf(store, section::Uninstall, key::Name), false, "uninstall-no-version",
                            "no [UNINSTALL] Version: the entry's DisplayVersion comes from the main program's version "
                            "resource, if it has one; without a version deployment tools (winget, Intune) cannot "
                            "detect the installation"});
    store.SelectSection(section::Uninstall);
    if (*store.ReadString(key::Publisher, "") == '\0')
        findings.push_back({LineOf(store, section::Uninstall, key::Name), false, "uninstall-no-publisher",
                            "no [UNINSTALL] Publisher: the entry's Publisher comes from the main program's company "
                            "name, if it has one"});
    store.SelectSection(section::Uninstall);
    // The link's name matters only when the link is wanted, and an empty one is left alone rather
    // than refused.
    if (store.ReadBool(key::MakeLink, false) && *store.ReadString(key::LinkName, "") != '\0')
        CheckName(store, section::Uninstall, key::LinkName, "uninstall shortcut's name", findings);
}

}  // namespace pack
