// The Shift-JIS aware lookups of FString against a plain reference written
// from the classification rules: a trail byte (0x40-0x7E, 0x80-0xFC) follows a
// lead byte that is not itself a trail byte; kana 0xA0-0xDF; lead 0x81-0x9F and
// 0xE0-0xFC; control 0x00-0x1F and 0x7F; every other byte single.
// Input: the first byte is the character searched for, the rest the text (up
// to its first NUL, as FString holds it).

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/FString.h"

// The reference and the checks are plain code, not what is explored: they
// are left out of the coverage instrumentation, which would cost most of the
// time of a run.
#define TAVRIN_NOT_EXPLORED __attribute__((no_sanitize("coverage")))

namespace {

enum { Single = 0, Lead = 1, Trail = 2, Kana = 3, Control = 4 };

TAVRIN_NOT_EXPLORED bool InTrailRange(unsigned b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Classes of every position 0..length (the terminator included), by the rule
// applied literally, position after position.
TAVRIN_NOT_EXPLORED std::string Classes(const std::string& text)
{
    std::string classes;
    for (size_t i = 0; i <= text.size(); ++i) {
        const unsigned b = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
        int type;
        if (i > 0 && InTrailRange(b) && classes[i - 1] == Lead)
            type = Trail;
        else if (b >= 0xA0 && b <= 0xDF)
            type = Kana;
        else if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))
            type = Lead;
        else if (b <= 0x1F || b == 0x7F)
            type = Control;
        else
            type = Single;
        classes += static_cast<char>(type);
    }
    return classes;
}

int Signed(char c) { return static_cast<signed char>(c); }

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

TAVRIN_NOT_EXPLORED void CheckSearches(const FString& s, const std::string& text, const std::string& classes, int c)
{
    const int n = static_cast<int>(text.size());
    int find = -1, findLast = -1, findLastByte = -1;
    for (int i = 0; i < n; ++i) {
        if (Signed(text[i]) != c)
            continue;
        findLastByte = i;
        if (classes[i] != Trail) {
            findLast = i;
            if (find < 0)
                find = i;
        }
    }
    Check(s.Find(c) == find);
    Check(s.FindLast(c) == findLast);
    Check(s.FindLastByte(c) == findLastByte);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1024)
        return 0;
    const int searched = static_cast<signed char>(data[0]);
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    text = text.c_str();  // an FString ends at its first NUL
    const FString s(text.c_str());
    const std::string classes = Classes(text);
    const int n = static_cast<int>(text.size());

    Check(s.Length() == n);
    // CharType and GetCharAt look back through the run before the position:
    // every position of a short text, the ends and a spread of a long one.
    const int step = n <= 64 ? 1 : n / 16;
    for (int i = 0; i <= n + 1; i += (i < 16 || i > n - 16) ? 1 : step) {
        Check(s.CharType(i) == (i <= n ? classes[i] : -1));
        const int byte = i < n ? Signed(text[i]) : -1;
        Check(s.GetAt(i) == byte);
        Check(s.GetCharAt(i) == (i < n && classes[i] == Trail ? -1 : byte));
    }
    Check(s.LastByte() == (n > 0 ? Signed(text[n - 1]) : -1));
    Check(s.LastChar() == (n > 0 && classes[n - 1] != Trail ? Signed(text[n - 1]) : -1));
    Check(s.FirstChar() == (n > 0 ? Signed(text[0]) : -1));

    CheckSearches(s, text, classes, searched);
    for (int c : {'\\', '=', '"', '.', 'A'})
        CheckSearches(s, text, classes, c);
    return 0;
}
