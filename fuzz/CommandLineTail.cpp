// The command-line tail on any line. Checks: no crash; the tail is a suffix of
// the line, starts with neither a blank nor a tab, and is what the rule gives:
// leading blanks and tabs skipped; a name that begins with a double quote runs
// to the next double quote (skipped too), any other name to the next blank; a
// tab ends either kind; then the blanks and tabs after it skipped.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/FString.h"
#include "ui/CommandLine.h"

namespace {

const char* TextOf(const char* text) { return text; }
const char* TextOf(const FString& text) { return text.Text(); }
// A tail handed back as a pointer points into the line itself.
bool InLine(const char* text, const std::string& line)
{
    return text >= line.c_str() && text <= line.c_str() + line.size();
}
bool InLine(const FString&, const std::string&) { return true; }

size_t ReferenceTailStart(const std::string& line)
{
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos)
        return line.size();
    if (line[i] == '"') {
        size_t end = line.find_first_of("\"\t", i + 1);
        i = end == std::string::npos ? line.size() : line[end] == '"' ? end + 1 : end;
    } else {
        size_t end = line.find_first_of(" \t", i);
        i = end == std::string::npos ? line.size() : end;
    }
    i = line.find_first_not_of(" \t", i);
    return i == std::string::npos ? line.size() : i;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string line = std::string(reinterpret_cast<const char*>(data), size).c_str();
    const auto tail = CommandLineTail(line.c_str());
    const std::string got = TextOf(tail);
    const size_t start = ReferenceTailStart(line);
    if (!InLine(tail, line) || got.size() > line.size() || line.compare(line.size() - got.size(), got.size(), got) != 0)
        std::abort();  // not a suffix of the line
    if (!got.empty() && (got[0] == ' ' || got[0] == '\t'))
        std::abort();
    if (got != line.substr(start))
        std::abort();
    return 0;
}
