/* The sample package's application. sample.exe alone or with --welcome greets;
   --open DOC and --print DOC show a document's first line; --check FILE...
   ends with 0 when every file is there (the package's end command); --goodbye
   is what the uninstall runs first. The last two print nothing, as they run
   while the installer's window shows its progress. */
#include <stdio.h>
#include <string.h>

#include "arguments.h"

static int FirstLine(int index, const char* path)
{
    char line[512];
    FILE* file = OpenArgument(index, "rb");
    if (file == NULL) {
        fprintf(stderr, "sample: cannot open %s\n", path);
        return 1;
    }
    if (fgets(line, sizeof line, file) != NULL)
        fputs(line, stdout);
    fclose(file);
    return 0;
}

int main(int argc, char** argv)
{
    ArgumentsInit(argc, argv);
    if (argc > 1 && strcmp(argv[1], "--check") == 0) {
        for (int i = 2; i < argc; ++i) {
            FILE* file = OpenArgument(i, "rb");
            if (file == NULL)
                return 1;
            fclose(file);
        }
        return 0;
    }
    if (argc > 1 && strcmp(argv[1], "--goodbye") == 0)
        return 0;
    if (argc > 2 && (strcmp(argv[2], "--open") == 0 || strcmp(argv[2], "--print") == 0))
        return FirstLine(1, argv[1]);  /* the verbs' command line: "sample.exe" "%1" --open */
    puts("Tavrin sample 1.0: installed and running.");
    return 0;
}
