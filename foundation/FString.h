#pragma once

#include "foundation/FObject.h"

// Classes of a byte for Shift-JIS (code page 932) double-byte handling.
enum {
    CT_SINGLE = 0,
    CT_LEAD = 1,
    CT_TRAIL = 2,
    CT_KANA = 3,
    CT_CONTROL = 4,
};

// The one text type: a heap-held, NUL-terminated CP932 byte string whose block
// grows and shrinks in steps of the grow step. Never copied as an object; text
// moves between strings through Assign(other.Text()).
class FString : public FObject {
public:
    explicit FString(const char* text = nullptr, int growStep = 10);
    ~FString() override;

    const char* Text() const { return buffer; }
    int Length() const { return length; }
    int Capacity() const { return capacity; }

    int GetAt(int i) const;
    int GetCharAt(int i) const;
    int FirstChar() const;
    int LastByte() const;
    int LastChar() const;
    const char* SetAt(int i, char byte);
    int CharType(int i) const;

    const char* Assign(const char* text);
    const char* Append(const char* text);
    const char* Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* Insert(int i, const char* text);
    const char* DeleteFirst();
    const char* DeleteLast();
    const char* KeepBefore(int i);
    const char* KeepAfter(int i);

    int Find(int c) const;
    int FindLast(int c) const;
    int FindLastByte(int c) const;

    int Compare(const char* text) const;
    bool IsGreater(const char* text) const;
    bool IsGreaterOrEqual(const char* text) const;
    bool IsEqual(const char* text) const;
    int CompareNoCase(const char* text) const;

    int ToInt() const;
    int HexToInt() const;

private:
    // The capacity rule of Assign and Append: a new block when the text does not
    // fit, or when the block is at least two grow steps larger than needed.
    bool NeedsNewBlock(int need) const;

    char* buffer;
    int capacity;
    int length;
    int growStep;
};
