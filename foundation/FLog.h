#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "foundation/FCriticalSection.h"
#include "foundation/FObject.h"

// The log of a run: a UTF-8 text file with a byte-order mark, one line a step,
// each line stamped with the local time and handed to the system as it is
// written, so that a run killed half-way leaves its log up to that point.
// Lines come in CP932, as every text of the program, from any thread.
//
// A job holds a pointer to its log, null when the run has none; LogLine and
// LogFormat take that pointer and return at once for null, so a job without a
// log formats nothing.
class FLog : public FObject {
public:
    FLog() = default;
    ~FLog() override;
    FLog(const FLog&) = delete;
    FLog& operator=(const FLog&) = delete;

    // Creates the file at a Windows path (an existing one is emptied) and
    // writes the byte-order mark. False when it cannot be created or written;
    // the log then stays closed.
    bool Open(const char* path);
    // True unless a line failed to reach the file; closed either way.
    bool Close();
    bool IsOpen() const { return stream != nullptr; }
    // False once a line could not be written (a full disk); the log goes on trying.
    bool AllWritten() const { return allWritten; }

    // One line of CP932 text. Line breaks inside it start further lines with
    // the same time; bytes that are not CP932 are written as '?'.
    void Line(const char* text);
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatList(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));

private:
    void WriteLocked(const char* text, std::size_t length);
    void StampLocked();

    FCriticalSection lock;
    std::FILE* stream = nullptr;
    bool allWritten = true;
    long long stampSecond = -1;  // the second stamp holds
    std::string stamp;           // "hh:mm:ss "
    std::string line;            // reused between lines
    std::string piece;
};

void LogLine(FLog* log, const char* text);
void LogFormat(FLog* log, const char* format, ...) __attribute__((format(printf, 2, 3)));
