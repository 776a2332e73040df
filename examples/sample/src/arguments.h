/* The programs' file arguments, opened as the system names them: on Windows
   from the wide command line, whatever the ANSI code page, so that Japanese
   file names open under any locale. */
#include <stdio.h>

void ArgumentsInit(int argc, char** argv);
/* Argument index opened with mode, or NULL. */
FILE* OpenArgument(int index, const char* mode);
/* Waits the given number of milliseconds. */
void PauseFor(unsigned milliseconds);
