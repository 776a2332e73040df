#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "foundation/FObject.h"

// A growing list of texts copied into a few large blocks, for lists with an
// item per file of a package: adding a text costs no allocation of its own.
// Texts never move once added, so what GetAt gives stays good until Clear.
class FTextList : public FObject {
public:
    // One text of the list.
    class Item {
    public:
        const char* Text() const { return text; }

    private:
        friend class FTextList;
        const char* text = "";
    };

    void Add(const char* text);
    int Count() const { return static_cast<int>(items.size()); }
    // Null outside 0..Count()-1.
    const Item* GetAt(int i) const
    {
        return i >= 0 && i < Count() ? &items[static_cast<std::size_t>(i)] : nullptr;
    }
    void Clear();

private:
    std::vector<Item> items;
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t blockUsed = 0;
    std::size_t blockSize = 0;
};
