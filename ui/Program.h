#pragma once

// The program: the mode chosen by the command-line tail of the whole process
// command line (CP932), the windows of that mode made in their order and run
// through the installed window host until the main window closes. Always 0.
int RunProgram(const char* commandLine);
