#pragma once

#include <string>
#include <vector>

// The lines of a run's log (UTF-8) without their "hh:mm:ss " stamps. Fails the
// test when the file lacks its byte-order mark, a line its CRLF or its stamp.
std::vector<std::string> ReadLogLines(const std::string& path);

// Whether some line equals line (CP932, as the program's texts; compared in its
// UTF-8 form), or starts with it when prefix is set.
bool HasLogLine(const std::vector<std::string>& lines, const std::string& line, bool prefix = false);
