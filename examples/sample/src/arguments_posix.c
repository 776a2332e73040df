/*
 * Keeps a pointer to main's own argument array, so ArgumentsInit must come before OpenArgument,
 * which otherwise returns NULL.
 */
#include "arguments.h"

#include <time.h>

static char** arguments;
static int count;

void ArgumentsInit(int argc, char** argv)
{
    count = argc;
    arguments = argv;
}

FILE* OpenArgument(int index, const char* mode)
{
    return index < count ? fopen(arguments[index], mode) : NULL;
}

void PauseFor(unsigned milliseconds)
{
    struct timespec wait = {milliseconds / 1000, (long)(milliseconds % 1000) * 1000000L};
    /* A signal can end nanosleep early; it then stores the time left in wait, and the loop sleeps
       on for just that. */
    while (nanosleep(&wait, &wait) != 0) {
    }
}
