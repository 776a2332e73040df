/*
 * Turns a log into bare lines that tests can search, and reports format breaks as test failures.
 * ReadLogLines strips the mark, line ends and stamps; HasLogLine converts the wanted CP932 text to
 * UTF-8 before comparing.
 */
#include "tests/support/LogFile.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/Text.h"
#include "tests/support/Scratch.h"

std::vector<std::string> ReadLogLines(const std::string& path)
{
    std::vector<std::string> lines;
    const std::string bytes = ReadBytes(path);
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") != 0) {
        ADD_FAILURE() << "no byte-order mark in " << path;
        return lines;
    }
    static const std::regex stamp("[0-9]{2}:[0-9]{2}:[0-9]{2} ");
    for (std::size_t at = 3; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CRLF: " << bytes.substr(at);
            break;
        }
        const std::string line = bytes.substr(at, end - at);
        // The stamp is nine characters, so "12:34:56 Start" yields "Start". A line without one
        // fails the test but is still kept whole.
        const bool stamped = line.size() >= 9 && std::regex_match(line.substr(0, 9), stamp);
        EXPECT_TRUE(stamped) << line;
        lines.push_back(stamped ? line.substr(9) : line);
        at = end + 2;
    }
    return lines;
}

bool HasLogLine(const std::vector<std::string>& lines, const std::string& cp932, bool prefix)
{
    std::string line;
    if (!platform::TextToUtf8(cp932.data(), cp932.size(), line)) {
        ADD_FAILURE() << "not CP932: " << cp932;
        return false;
    }
    // rfind from position 0 can match only at the start, which makes it a prefix test.
    for (const std::string& candidate : lines)
        if (prefix ? candidate.rfind(line, 0) == 0 : candidate == line)
            return true;
    return false;
}
