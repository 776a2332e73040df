#pragma once

// The command-line tail: the process command line without the program's own
// name and without the blanks and tabs after it. Leading blanks and tabs are
// skipped; a name that begins with a double quote runs to the next double
// quote (which is skipped too), any other name to the next blank; a tab ends
// either kind. The result points into commandLine (never null for a non-null
// line; empty when there is no tail). No CP932 trail byte can be a blank, a
// tab or a quote, so the scan works on bytes.
const char* CommandLineTail(const char* commandLine);
