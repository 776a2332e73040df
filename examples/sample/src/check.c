/* The sample package's pre-command: check.exe FILE... ends with 0 when every
   file is in the package folder (the current folder while it runs). It takes
   a moment, as a real preparation would, so the progress window is seen
   while a job runs. */
#include <stdio.h>

#include "arguments.h"

int main(int argc, char** argv)
{
    ArgumentsInit(argc, argv);
    PauseFor(1000);
    for (int i = 1; i < argc; ++i) {
        FILE* file = OpenArgument(i, "rb");
        if (file == NULL)
            return 1;
        fclose(file);
    }
    return 0;
}
