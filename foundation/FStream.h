#pragma once

#include "foundation/FObject.h"
#include "foundation/FString.h"

// Abstract byte stream with line-oriented text access. Every operation fails
// (false, -1, or true for IsEof) when no stream is open.
class FStream : public FObject {
public:
    FStream() : lineEnd("\r\n") {}
    ~FStream() override = default;

    virtual bool Flush() = 0;
    virtual bool IsEof() = 0;
    virtual long Tell() = 0;
    virtual bool Seek(long position) = 0;
    virtual bool SeekBy(long distance) = 0;
    virtual int Read(void* buffer, int count) = 0;
    // The byte as 0 to 255, or -1 at the end.
    virtual int ReadByte() = 0;
    // The next line without its line end; false at the end (target emptied) and
    // when closed (target untouched).
    virtual bool ReadLine(FString& target) = 0;
    virtual int Write(const void* buffer, int count) = 0;
    virtual bool WriteByte(int byte) = 0;
    // Writes the text without its terminator, then the line end when asked.
    virtual bool WriteString(const char* text, bool withLineEnd) = 0;

    bool WriteNewLine() { return WriteString(lineEnd.Text(), false); }

protected:
    FString lineEnd;
};
