#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/gui/Session.h"

using namespace robot;

namespace {

// Names that Wine's own built-in DLLs import, so that with a native-first
// override Wine takes them from the program's folder for any program at all,
// before its entry runs (Windows resolves a Known DLL's imports in the system
// folder). Found with the minimal program of canary/Minimal.c, which has
// setup.exe's permitted imports and nothing else; the first test below checks
// that this is still the whole list. They stay built-in in the setup.exe run.
const std::set<std::wstring> kLoadedByWineItself = {L"version"};

std::vector<std::wstring> CanaryNames()
{
    std::vector<std::wstring> names;
    std::wistringstream list(TAVRIN_CANARY_NAMES);  // "a,b,c"
    std::wstring name;
    while (std::getline(list, name, L','))
        names.push_back(name);
    return names;
}

// A package folder holding the program, the canaries of the given names, and
// WINEDLLOVERRIDES entries making those native first.
std::wstring PlantCanaries(const TempFolder& folder, const std::vector<std::wstring>& names)
{
    std::wstring overrides = L"WINEDLLOVERRIDES=winemenubuilder.exe=d";
    for (const std::wstring& name : names) {
        CopyFileW((HostToWindows(TAVRIN_CANARY_DIR) + L"\\" + name + L".dll").c_str(),
                  (folder / (name + L".dll")).c_str(), FALSE);
        overrides += L";" + name + L"=n,b";
    }
    return overrides;
}

std::set<std::wstring> CanariesThatRan(const TempFolder& folder)
{
    std::set<std::wstring> ran;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder / L"*.dll.ran").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return ran;
    do {
        std::wstring name = entry.cFileName;
        ran.insert(name.substr(0, name.size() - 8));
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return ran;
}

std::wstring Joined(const std::set<std::wstring>& names)
{
    std::wstring text;
    for (const std::wstring& name : names)
        text += name + L" ";
    return text;
}

}  // namespace

TEST(Canary, WineItselfLoadsOnlyTheKnownNamesFromTheProgramFolder)
{
    TempFolder folder(L"canary");
    const std::wstring overrides = PlantCanaries(folder, CanaryNames());
    const std::wstring program = folder / L"minimal.exe";
    ASSERT_TRUE(CopyFileW(HostToWindows(TAVRIN_CANARY_MINIMAL).c_str(), program.c_str(), FALSE));
    Process minimal;
    ASSERT_TRUE(minimal.Start(program, L"", folder.Path(), {overrides}));
    ASSERT_TRUE(minimal.WaitExit(30000));
    EXPECT_EQ(Joined(CanariesThatRan(folder)), Joined(kLoadedByWineItself));
}

TEST(Canary, NoPlantedDllRunsBeforeTheDialogIsUp)
{
    TempFolder package(L"canary");
    ASSERT_TRUE(CopyTree(SamplePackage(), package.Path()));
    std::vector<std::wstring> planted;
    for (const std::wstring& name : CanaryNames()) {
        if (kLoadedByWineItself.count(name) == 0)
            planted.push_back(name);
    }
    const std::wstring overrides = PlantCanaries(package, planted);
    SetupRun run;
    ASSERT_TRUE(run.StartInstall(package.Path(), {overrides}));
    EXPECT_EQ(Joined(CanariesThatRan(package)), L"");
    // The dialog is whole: its tooltips (comctl32) are there.
    HWND dialog = run.Dialog();
    EXPECT_FALSE(TextOf(run.Control(dialog, L"OkBtn")).empty());
    EXPECT_TRUE(run.CancelWithEscape());
    EXPECT_EQ(Joined(CanariesThatRan(package)), L"");
}
