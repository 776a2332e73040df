#include "arguments.h"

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
