#pragma once

#include <string>

// A text as FString::CompareNoCase compares it: ASCII letters upper-cased,
// every other byte as it is. Two texts are equal ignoring case exactly when
// their folded forms are equal, so the folded form can key a hash set.
// Folded into a text kept by the caller, whose block then serves the next
// text as well.
inline void FoldInto(const char* text, std::string& folded)
{
    folded.assign(text != nullptr ? text : "");
    for (char& c : folded)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

// The folded form as a text of its own.
inline std::string FoldedText(const char* text)
{
    std::string folded;
    FoldInto(text, folded);
    return folded;
}

// The order of the folded forms of a and b (negative, zero or positive, as
// strcmp gives it), without making them: FString::CompareNoCase.
inline int CompareFolded(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y || x == '\0')
            return x - y;
    }
}
