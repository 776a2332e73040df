#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/gui/Session.h"

using namespace robot;

namespace {

// Names that Wine's own built-in DLLs import, so that with a native-first
// override Wine takes them from the program's folder for any program at all,
// before its entry runs (Windows resolves a Known DLL's imports in the system
// folder). Under Wine 8 these are comctl32, uxtheme and version, which Wine's
// own shell32, comdlg32 and user32 load. Found with the minimal program of canary/Minimal.c, which has
// setup.exe's permitted imports and nothing else; the first test below checks
// that this is still the whole list. They stay built-in in the setup.exe run.
const std::set<std::wstring> kLoadedByWineItself = {L"comctl32", L"uxtheme", L"version"};

std::vector<std::wstring> CanaryNames()
{
    std::vector<std::wstring> names;
    std::wistringstream list(TAVRIN_CANARY_NAMES);  // "a,b,c"
    std::wstring name;
    while (std::getline(list, name, L','))
        names.push_back(name);
    return names;
}

// Copies the canaries of the given names into the folder.
void PlantCanaries(const TempFolder& folder, const std::vector<std::wstring>& names)
{
    for (const std::wstring& name : names)
        CopyFileW((HostToWindows(TAVRIN_CANARY_DIR) + L"\\" + name + L".dll").c_str(),
                  (folder / (name + L".dll")).c_str(), FALSE);
}

// Native-first load order for the named DLLs in one program, while it lives:
// what WINEDLLOVERRIDES="name=n,b;..." does, kept to that program (Wine reads
// WINEDLLOVERRIDES when it starts, not from the environment of a process that
// a Windows program creates).
class NativeFirst {
public:
    NativeFirst(const std::wstring& program, const std::vector<std::wstring>& names)
        : key(L"Software\\Wine\\AppDefaults\\" + program + L"\\DllOverrides")
    {
        HKEY opened;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) !=
            ERROR_SUCCESS)
            return;
        const wchar_t order[] = L"native,builtin";
        for (const std::wstring& name : names)
            RegSetValueExW(opened, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(order), sizeof order);
        RegCloseKey(opened);
    }
    ~NativeFirst() { RegDeleteTreeW(HKEY_CURRENT_USER, key.substr(0, key.rfind(L'\\')).c_str()); }

private:
    std::wstring key;
};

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
    // A canary refuses to load, which ends the program at the first one
    // Wine takes: plant the rest again until none is taken.
    std::set<std::wstring> taken;
    for (int round = 0; round < 8; ++round) {
        TempFolder folder(L"canary");
        std::vector<std::wstring> planted;
        for (const std::wstring& name : CanaryNames()) {
            if (taken.count(name) == 0)
                planted.push_back(name);
        }
        PlantCanaries(folder, planted);
        NativeFirst overrides(L"minimal.exe", planted);
        const std::wstring program = folder / L"minimal.exe";
        ASSERT_TRUE(CopyFileW(HostToWindows(TAVRIN_CANARY_MINIMAL).c_str(), program.c_str(), FALSE));
        Process minimal;
        ASSERT_TRUE(minimal.Start(program, L"", folder.Path()));
        ASSERT_TRUE(minimal.WaitExit(30000));
        std::set<std::wstring> ran = CanariesThatRan(folder);
        if (ran.empty())
            break;
        taken.insert(ran.begin(), ran.end());
    }
    EXPECT_EQ(Joined(taken), Joined(kLoadedByWineItself));

    TempFolder folder(L"canary");
    PlantCanaries(folder, {L"dwmapi"});
    const std::wstring program = folder / L"careless.exe";
    // The planted DLLs and the overrides do work: a plain-name load takes the canary.
    NativeFirst onlyDwmapi(L"careless.exe", {L"dwmapi"});
    ASSERT_TRUE(CopyFileW(HostToWindows(TAVRIN_CANARY_MINIMAL).c_str(), program.c_str(), FALSE));
    Process careless;
    ASSERT_TRUE(careless.Start(program, L"--load dwmapi.dll", folder.Path()));
    ASSERT_TRUE(careless.WaitExit(30000));
    EXPECT_EQ(CanariesThatRan(folder).count(L"dwmapi"), 1u);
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
    PlantCanaries(package, planted);
    NativeFirst overrides(L"setup.exe", planted);
    SetupRun run;
    const bool started = run.StartInstall(package.Path());
    EXPECT_EQ(Joined(CanariesThatRan(package)), L"");
    ASSERT_TRUE(started);
    // The dialog is whole: its tooltips (comctl32) are there.
    HWND dialog = run.Dialog();
    EXPECT_FALSE(TextOf(run.Control(dialog, L"OkBtn")).empty());
    EXPECT_TRUE(run.CancelWithEscape());
    EXPECT_EQ(Joined(CanariesThatRan(package)), L"");
}
