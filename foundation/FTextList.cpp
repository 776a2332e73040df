#include "foundation/FTextList.h"

#include <cstring>

namespace {

// Room for a few hundred paths a block.
constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

void FTextList::Add(const char* text)
{
    if (text == nullptr)
        text = "";
    const std::size_t size = std::strlen(text) + 1;
    if (blocks.empty() || blockSize - blockUsed < size) {
        // A text longer than a block gets a block of its own size.
        blockSize = size > kBlockSize ? size : kBlockSize;
        blocks.emplace_back(new char[blockSize]);
        blockUsed = 0;
    }
    char* copy = blocks.back().get() + blockUsed;
    std::memcpy(copy, text, size);
    blockUsed += size;
    items.emplace_back().text = copy;
}

void FTextList::Clear()
{
    items.clear();
    blocks.clear();
    blockUsed = 0;
    blockSize = 0;
}
