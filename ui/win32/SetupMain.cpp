// setup.exe: the installer of the package in its folder, or, given the path of
// an uninstall record, the uninstaller of what an installation left.
#include "ui/win32/WinApi.h"

#include <memory>
#include <string>

#include "platform/Module.h"
#include "ui/CommandLine.h"
#include "ui/Program.h"
#include "ui/win32/Win32UserInterface.h"
#include "ui/win32/Win32WindowHost.h"
#include "ui/win32/WideText.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // Before anything can load a DLL: only the system folder is searched, never
    // the folder setup.exe runs from (usually a downloads folder).
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

    std::string commandLine;
    if (!platform::ProcessCommandLineGet(commandLine)) {
        // Characters without a CP932 form become '?': in the program's own
        // name that changes nothing, in a record path it names no file.
        commandLine = tavrin::win32::Cp932(GetCommandLineW());
    }
    // A silent run makes no window at all, not even the application's
    // task-bar button: it runs without a window host or message boxes.
    std::unique_ptr<Win32UserInterface> userInterface;
    std::unique_ptr<Win32WindowHost> host;
    if (ParseCommandLine(commandLine.c_str()).mode != RunMode::Silent) {
        userInterface = std::make_unique<Win32UserInterface>();
        host = std::make_unique<Win32WindowHost>();
        SetUserInterface(userInterface.get());
        SetWindowHost(host.get());
    }
    int code = RunProgram(commandLine.c_str());
    SetWindowHost(nullptr);
    SetUserInterface(nullptr);
    return code;
}
