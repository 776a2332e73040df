#include "foundation/FString.h"

#include "foundation/CaseFold.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const char kEmpty[] = "";

// Bytes that can be the second byte of a double-byte character.
bool InTrailRange(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

bool InLeadRange(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Class of one byte, given whether the byte before it is a lead byte.
int Classify(unsigned char b, bool afterLead)
{
    if (afterLead && InTrailRange(b))
        return CT_TRAIL;
    if (b >= 0xA0 && b <= 0xDF)
        return CT_KANA;
    if (InLeadRange(b))
        return CT_LEAD;
    if (b <= 0x1F || b == 0x7F)
        return CT_CONTROL;
    return CT_SINGLE;
}

int Signed(char b)
{
    return static_cast<signed char>(b);
}

int TextLength(const char* text)
{
    return static_cast<int>(std::strlen(text));
}

} // namespace

FString::FString(const char* text, int growStep)
    : buffer(nullptr), capacity(0), length(0), growStep(growStep < 1 ? 1 : growStep)
{
    // The block Assign would end with, made at once.
    const int textLength = text != nullptr ? TextLength(text) : 0;
    const int need = textLength + 1;
    capacity = need > this->growStep ? need + this->growStep : this->growStep;
    buffer = new char[capacity];
    std::memcpy(buffer, text != nullptr ? text : kEmpty, need);
    length = textLength;
}

FString::~FString()
{
    delete[] buffer;
}

bool FString::NeedsNewBlock(int need) const
{
    return need > capacity || need <= capacity - 2 * growStep;
}

int FString::GetAt(int i) const
{
    if (i < 0 || i >= length)
        return -1;
    return Signed(buffer[i]);
}

int FString::GetCharAt(int i) const
{
    if (CharType(i) == CT_TRAIL)
        return -1;
    return GetAt(i);
}

int FString::FirstChar() const
{
    return length == 0 ? -1 : Signed(buffer[0]);
}

int FString::LastByte() const
{
    return length == 0 ? -1 : Signed(buffer[length - 1]);
}

int FString::LastChar() const
{
    if (length == 0 || CharType(length - 1) == CT_TRAIL)
        return -1;
    return Signed(buffer[length - 1]);
}

const char* FString::SetAt(int i, char byte)
{
    if (i < 0 || i >= length)
        return nullptr;
    buffer[i] = byte;
    return buffer;
}

// Whether a byte is a trail byte depends only on the run of trail-range bytes
// that ends before it: a byte outside that range is never a lead byte, so the
// run starts with "previous is not a lead". Walk back to the run's start, then
// classify forward once.
int FString::CharType(int i) const
{
    if (i < 0 || i > length)
        return -1;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(buffer);
    int start = i;
    while (start > 0 && InTrailRange(bytes[start - 1]))
        --start;
    bool afterLead = false;
    for (int p = start; p < i; ++p)
        afterLead = Classify(bytes[p], afterLead) == CT_LEAD;
    return Classify(bytes[i], afterLead);
}

const char* FString::Assign(const char* text)
{
    if (text == nullptr)
        text = kEmpty;
    const int textLength = TextLength(text);
    const int need = textLength + 1;
    if (NeedsNewBlock(need)) {
        // The new block is filled before the old one is freed, so a text that
        // lies inside this string's own block is still readable.
        char* block = new char[need + growStep];
        std::memcpy(block, text, need);
        delete[] buffer;
        buffer = block;
        capacity = need + growStep;
    } else {
        std::memmove(buffer, text, need);
    }
    length = textLength;
    return buffer;
}

const char* FString::Append(const char* text)
{
    if (text == nullptr)
        return buffer;
    const int textLength = TextLength(text);
    const int current = TextLength(buffer);
    const int need = textLength + current + 1;
    if (NeedsNewBlock(need)) {
        char* block = new char[need + growStep];
        std::memcpy(block, buffer, current);
        std::memcpy(block + current, text, textLength + 1);
        delete[] buffer;
        buffer = block;
        capacity = need + growStep;
    } else {
        std::memmove(buffer + current, text, textLength + 1);
    }
    length = current + textLength;
    return buffer;
}

const char* FString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);

    char fixed[4096];
    const int written = std::vsnprintf(fixed, sizeof fixed, format, args);
    if (written < 0) {
        Assign(kEmpty);
    } else if (written < static_cast<int>(sizeof fixed)) {
        Assign(fixed);
    } else {
        // Too long for the working buffer: format again at the full size.
        char* large = new char[static_cast<size_t>(written) + 1];
        std::vsnprintf(large, static_cast<size_t>(written) + 1, format, again);
        Assign(large);
        delete[] large;
    }

    va_end(again);
    va_end(args);
    return buffer;
}

// Derived edits build their result in a temporary and assign from it, so that
// Assign never reads from the block it replaces.

const char* FString::Insert(int i, const char* text)
{
    if (text == nullptr)
        return buffer;
    if (i > length)
        i = length;
    if (i < 0)
        i = 0;
    FString result(buffer);
    result.KeepBefore(i);
    result.Append(text);
    result.Append(buffer + i);
    return Assign(result.Text());
}

const char* FString::DeleteFirst()
{
    if (length == 0)
        return Assign(kEmpty);
    FString rest(buffer + 1);
    return Assign(rest.Text());
}

const char* FString::DeleteLast()
{
    if (length > 0)
        buffer[length - 1] = '\0';
    FString shortened(buffer);
    return Assign(shortened.Text());
}

const char* FString::KeepBefore(int i)
{
    if (i >= length)
        return buffer;
    buffer[i < 0 ? 0 : i] = '\0';
    FString shortened(buffer);
    return Assign(shortened.Text());
}

const char* FString::KeepAfter(int i)
{
    if (i >= length)
        return Assign(kEmpty);
    if (i < 0)
        return buffer;
    FString rest(buffer + i + 1);
    return Assign(rest.Text());
}

int FString::Find(int c) const
{
    // A byte outside the trail range is never the second half of a character.
    if (c >= -128 && c <= 127 && !InTrailRange(static_cast<unsigned char>(c))) {
        const void* found = std::memchr(buffer, c, static_cast<size_t>(length));
        return found != nullptr ? static_cast<int>(static_cast<const char*>(found) - buffer) : -1;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(buffer);
    bool afterLead = false;
    for (int p = 0; p < length; ++p) {
        const int type = Classify(bytes[p], afterLead);
        if (type != CT_TRAIL && Signed(buffer[p]) == c)
            return p;
        afterLead = type == CT_LEAD;
    }
    return -1;
}

int FString::FindLast(int c) const
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(buffer);
    int found = -1;
    bool afterLead = false;
    for (int p = 0; p < length; ++p) {
        const int type = Classify(bytes[p], afterLead);
        if (type != CT_TRAIL && Signed(buffer[p]) == c)
            found = p;
        afterLead = type == CT_LEAD;
    }
    return found;
}

int FString::FindLastByte(int c) const
{
    for (int p = length - 1; p >= 0; --p) {
        if (Signed(buffer[p]) == c)
            return p;
    }
    return -1;
}

int FString::Compare(const char* text) const
{
    if (text == nullptr)
        text = kEmpty;
    const int result = std::strcmp(buffer, text);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool FString::IsGreater(const char* text) const
{
    return Compare(text) == 1;
}

bool FString::IsGreaterOrEqual(const char* text) const
{
    return Compare(text) >= 0;
}

bool FString::IsEqual(const char* text) const
{
    return Compare(text) == 0;
}

int FString::CompareNoCase(const char* text) const
{
    return CompareFolded(buffer, text == nullptr ? kEmpty : text);
}

// Accumulates in unsigned 32-bit arithmetic, so that overflow wraps instead of
// being undefined.
int FString::ToInt() const
{
    const char* p = buffer;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    std::uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = value * 10u + static_cast<std::uint32_t>(*p - '0');
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

int FString::HexToInt() const
{
    std::uint32_t value = 0;
    for (int p = 0; p < length; ++p) {
        const char b = buffer[p];
        std::uint32_t digit;
        if (b >= '0' && b <= '9')
            digit = static_cast<std::uint32_t>(b - '0');
        else if (b >= 'A' && b <= 'F')
            digit = static_cast<std::uint32_t>(b - 'A' + 10);
        else if (b >= 'a' && b <= 'f')
            digit = static_cast<std::uint32_t>(b - 'a' + 10);
        else
            break;
        value = (value << 4) | digit;
    }
    return static_cast<std::int32_t>(value);
}
