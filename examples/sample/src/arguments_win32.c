/*
 * Passes over main's narrow arguments and splits the process's wide command line instead; until
 * ArgumentsInit has run, OpenArgument returns NULL.
 */
#include "arguments.h"

#include <windows.h>
#include <shellapi.h>

static wchar_t** arguments;
static int count;

void ArgumentsInit(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    arguments = CommandLineToArgvW(GetCommandLineW(), &count);
}

FILE* OpenArgument(int index, const char* mode)
{
    wchar_t wideMode[8];
    /* The length -1 converts the terminating zero as well, so a mode of more than seven characters
       does not fit and gives NULL. */
    if (arguments == NULL || index >= count || MultiByteToWideChar(CP_ACP, 0, mode, -1, wideMode, 8) == 0)
        return NULL;
    return _wfopen(arguments[index], wideMode);
}

void PauseFor(unsigned milliseconds)
{
    Sleep(milliseconds);
}
