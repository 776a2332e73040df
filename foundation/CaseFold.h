#pragma once

#include <string>

// A text as FString::CompareNoCase compares it: ASCII letters upper-cased,
// every other byte as it is. Two texts are equal ignoring case exactly when
// their folded forms are equal, so the folded form can key a hash set.
inline std::string FoldedText(const char* text)
{
    std::string folded = text != nullptr ? text : "";
    for (char& c : folded)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return folded;
}
