#pragma once

#include <string>
#include <vector>

#include "tests/support/CurrentFolder.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/ScriptedWindowHost.h"
#include "tests/support/TestMachine.h"
#include "ui/Back.h"
#include "ui/Main.h"
#include "ui/Program.h"
#include "ui/ProgramWindows.h"
#include "ui/Status.h"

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
    explicit InstallWindows(const std::string& packageFolder) : current(packageFolder) { CreateInstallWindows(); }
    ~InstallWindows() { DestroyWindows(); }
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
