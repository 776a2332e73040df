/*
 * Reads the script line by line as raw bytes and decides whether it is UTF-8, Shift-JIS or damaged
 * text. A first pass stores the lines and judges the file as a whole, since a single line can be
 * valid in both encodings. Only a script that is not UTF-8 throughout, or that is plain ASCII,
 * goes on to the checks of each line.
 */
#include <string>

#include "foundation/Cp932.h"
#include "foundation/FFile.h"
#include "installer/Installer.h"
#include "installer/ScriptNames.h"
#include "tools/pack/Check.h"

// The script's bytes: the installer reads Shift-JIS (CP932) and nothing else.

namespace pack {
namespace {

// The length of the UTF-8 sequence at p (2 to 4), or 0 when none starts there.
int Utf8Sequence(const unsigned char* p)
{
    // The lead byte gives the length: E3 81 82 returns 3, and a continuation byte on its own
    // returns 0. A sequence cut off by the end of the line fails at the terminating zero, so
    // nothing is read past it.
    int n = (p[0] & 0xE0) == 0xC0 ? 2 : (p[0] & 0xF0) == 0xE0 ? 3 : (p[0] & 0xF8) == 0xF0 ? 4 : 0;
    for (int i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return n;
}

// 1: ASCII only; 2: valid UTF-8 with multibyte characters; 0: not UTF-8.
int Utf8Kind(const std::string& line)
{
    int kind = 1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(line.c_str());
    while (*p != '\0') {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int n = Utf8Sequence(p);
        if (n == 0)
            return 0;
        kind = 2;
        p += n;
    }
    return kind;
}

// A '?' beside a double-byte character: what a conversion leaves for a
// character Shift-JIS cannot hold.
bool HasLostCharacter(const std::string& line)
{
    bool previousWide = false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(line.c_str());
    while (*p != '\0') {
        // Double-byte characters are stepped over whole, and the '?' may stand on either side:
        // both 3F 82 A0 and 82 A0 3F count. In 82 A0 41 3F the letter between them resets
        // previousWide, so it does not.
        if (IsCp932LeadByte(*p) && p[1] != '\0') {
            if (p > reinterpret_cast<const unsigned char*>(line.c_str()) && p[-1] == '?')
                return true;
            previousWide = true;
            p += 2;
            continue;
        }
        if (*p == '?' && previousWide)
            return true;
        previousWide = false;
        ++p;
    }
    return false;
}

}  // namespace

void CheckEncoding(CInstaller& job, std::vector<Finding>& findings)
{
    // A script that cannot be opened adds no finding here.
    FFile file;
    if (!file.Open(job.ScriptPath.Text(), "rb"))
        return;
    std::vector<std::string> lines;
    FString line;
    bool allUtf8 = true;
    int firstMultibyte = 0;
    while (file.ReadLine(line)) {
        lines.emplace_back(line.Text());
        // The mark is itself a valid UTF-8 sequence, so it is cut off first; otherwise an ASCII
        // script with a mark would count as having multibyte text.
        const bool marked = lines.size() == 1 && lines[0].compare(0, 3, "\xEF\xBB\xBF") == 0;
        const int kind = Utf8Kind(marked ? lines[0].substr(3) : lines.back());
        // One line that is not UTF-8 is enough to have the file treated as Shift-JIS.
        if (kind == 0)
            allUtf8 = false;
        else if (kind == 2 && firstMultibyte == 0)
            firstMultibyte = static_cast<int>(lines.size());
    }
    if (!lines.empty() && lines[0].compare(0, 3, "\xEF\xBB\xBF") == 0)
        findings.push_back({1, true, "encoding-bom",
                            "the script starts with a UTF-8 byte-order mark: the installer reads Shift-JIS (CP932) "
                            "and takes the mark for text (convert with tavrin-pack --to-sjis)"});
    if (allUtf8 && firstMultibyte > 0) {
        findings.push_back({firstMultibyte, true, "encoding-utf8",
                            "the script is UTF-8: the installer reads Shift-JIS (CP932), so its texts and paths "
                            "come out garbled (convert with tavrin-pack --to-sjis)"});
        return;  // every later line would say the same
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        // A first line with the mark has been reported above, so its bytes are not reported again.
        if (!IsShiftJisText(lines[i].c_str()) && !(i == 0 && lines[0].compare(0, 3, "\xEF\xBB\xBF") == 0))
            findings.push_back({number, true, "encoding-bytes", "bytes with no Shift-JIS (CP932) reading"});
        else if (HasLostCharacter(lines[i]))
            findings.push_back({number, false, "encoding-lost-character",
                                "a '?' beside Japanese text: a character Shift-JIS cannot hold may have been lost "
                                "in a conversion"});
    }
}

}  // namespace pack
