#pragma once

#include <string>
#include <vector>

#include "platform/Folders.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/ScriptedWindowHost.h"
#include "tests/support/TestMachine.h"
#include "ui/Back.h"
#include "ui/Main.h"
#include "ui/Status.h"

// The folder current while the object lives (the program starts in its package folder).
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder)
    {
        platform::CurrentFolderGet(previous);
        platform::CurrentFolderSet(folder.c_str());
    }
    ~CurrentFolder() { platform::CurrentFolderSet(previous.c_str()); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::string previous;
};

// A fresh machine, scripted boxes and windows, and a package with a script.
struct UiScene {
    TestMachine machine;
    ScriptedUserInterface boxes;
    ScriptedWindowHost host;
    TestPackage package;
    ScratchDir target;
    std::string installDir = target / "App";

    explicit UiScene(const std::string& script = "")
    {
        if (!script.empty())
            package.ScriptLines(script);
    }
};

// The three windows of install mode made as the entry makes them, in the
// package folder, and destroyed again as the program's end destroys them.
class InstallWindows {
public:
    explicit InstallWindows(const std::string& packageFolder) : current(packageFolder)
    {
        MainForm = new TMainForm();
        MainForm->Create();
        BackForm = new TBackForm();
        BackForm->Create();
        StatusForm = new TStatusForm();
        StatusForm->Create();
    }
    ~InstallWindows()
    {
        for (TForm* form : std::vector<TForm*>{StatusForm, BackForm, MainForm})
            form->Destroy();
        delete StatusForm;
        delete BackForm;
        delete MainForm;
        StatusForm = nullptr;
        BackForm = nullptr;
        MainForm = nullptr;
    }
    InstallWindows(const InstallWindows&) = delete;
    InstallWindows& operator=(const InstallWindows&) = delete;

private:
    CurrentFolder current;
};

// The texts of the boxes shown, in order.
inline std::vector<std::string> BoxTexts(ScriptedUserInterface& boxes)
{
    std::vector<std::string> texts;
    for (const auto& box : boxes.Boxes())
        texts.push_back(box.text);
    return texts;
}
