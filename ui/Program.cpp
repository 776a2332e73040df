#include "ui/Program.h"

#include <exception>

#include "ui/CommandLine.h"
#include "ui/Main.h"
#include "ui/ProgramWindows.h"
#include "ui/Status.h"
#include "ui/WindowHost.h"

int RunProgram(const char* commandLine)
{
    WindowHost& host = Host();
    host.SetApplicationTitle("セットアップ");
    const char* tail = CommandLineTail(commandLine);
    try {
        if (*tail == '\0') {
            CreateInstallWindows();
            host.Run(*MainForm);
        } else {
            CreateUninstallWindow(tail);
            host.Run(*StatusForm);
        }
    } catch (const std::exception& error) {
        host.ShowException(error.what());
    }
    DestroyWindows();
    return 0;
}
