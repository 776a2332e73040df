#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/pack/Commands.h"
#include "tools/pack/Machine.h"

namespace pack {

// A UTF-8 draft of a script as Shift-JIS with CR LF line ends, a byte-order
// mark dropped; a line with a character Shift-JIS cannot hold stops it, named,
// rather than becoming '?'.
int ToShiftJisCommand(const std::vector<std::string>& args)
{
    if (args.empty() || args.size() > 2)
        return Fail("--to-sjis IN [OUT]");
    std::ifstream in(args[0], std::ios::binary);
    if (!in)
        return Fail("cannot read " + args[0]);
    std::stringstream text;
    text << in.rdbuf();
    std::string utf8 = text.str();
    if (utf8.compare(0, 3, "\xEF\xBB\xBF") == 0)
        utf8.erase(0, 3);
    std::string out;
    std::istringstream lines(utf8);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string cp932;
        if (!Cp932(line, cp932)) {
            std::fprintf(stderr, "%s:%d: error: a character Shift-JIS (CP932) cannot hold, or bytes that are not UTF-8\n",
                         args[0].c_str(), number);
            return ExitErrors;
        }
        out += cp932 + "\r\n";
    }
    const std::string target = args.size() == 2 ? args[1] : args[0];
    std::ofstream file(target + ".tmp", std::ios::binary);
    file << out;
    file.close();
    if (!file || std::rename((target + ".tmp").c_str(), target.c_str()) != 0)
        return Fail("cannot write " + target);
    return ExitClean;
}

}  // namespace pack
