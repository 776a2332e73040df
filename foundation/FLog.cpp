/*
 * Turns CP932 text into stamped UTF-8 lines in a file. The formatting calls expand their text in
 * FormatList and pass it to Line, which takes the lock, refreshes the stamp and gives each piece
 * to WriteLocked. Stream, stamp and the reused buffers are shared between threads, so both Locked
 * methods need the lock held by their caller.
 */
#include "foundation/FLog.h"

#include <cstdarg>
#include <ctime>

#include "foundation/Cp932.h"
#include "foundation/FCtsLocker.h"
#include "foundation/FDateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

// The UTF-8 form of CP932 text; a character with none becomes '?', so a text
// cut inside a double-byte character still shows the rest.
void AppendUtf8(const char* text, std::size_t length, std::string& out, std::string& piece)
{
    if (platform::TextToUtf8(text, length, piece)) {
        out += piece;
        return;
    }
    for (std::size_t at = 0; at < length;) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        // A lead byte at the very end has no partner, so it counts as one byte and the read stays
        // within length.
        const std::size_t size = IsCp932LeadByte(c) && at + 1 < length ? 2 : 1;
        out += platform::TextToUtf8(text + at, size, piece) ? piece : std::string("?");
        at += size;
    }
}

}  // namespace

FLog::~FLog()
{
    Close();
}

bool FLog::Open(const char* path)
{
    Close();
    FCtsLocker hold(&lock);
    std::FILE* file = platform::FileOpen(path, "wb");
    if (file == nullptr)
        return false;
    static const char bom[] = "\xEF\xBB\xBF";
    if (std::fwrite(bom, 1, 3, file) != 3 || std::fflush(file) != 0) {
        std::fclose(file);
        return false;
    }
    stream = file;
    allWritten = true;
    return true;
}

bool FLog::Close()
{
    FCtsLocker hold(&lock);
    // Closing again repeats the last result, so the destructor may follow an explicit Close.
    if (stream == nullptr)
        return allWritten;
    if (std::fclose(stream) != 0)
        allWritten = false;
    stream = nullptr;
    return allWritten;
}

void FLog::StampLocked()
{
    const long long now = static_cast<long long>(std::time(nullptr));
    // The time is formatted once a second at most; lines within the same second reuse the stamp.
    if (now == stampSecond)
        return;
    FDateTime time;
    time.Now();
    stamp = time.FormatTime("%02d:%02d:%02d ");
    stampSecond = now;
}

void FLog::WriteLocked(const char* text, std::size_t length)
{
    line.assign(stamp);
    AppendUtf8(text, length, line, piece);
    line += "\r\n";
    // A failure only clears allWritten, which stays false until the next successful Open.
    if (std::fwrite(line.data(), 1, line.size(), stream) != line.size() || std::fflush(stream) != 0)
        allWritten = false;
}

void FLog::Line(const char* text)
{
    FCtsLocker hold(&lock);
    if (stream == nullptr)
        return;
    StampLocked();
    if (text == nullptr)
        text = "";
    // Each CR, LF or CRLF inside the text ends one line of the log.
    const char* start = text;
    const char* at = text;
    for (; *at != '\0'; ++at) {
        if (*at != '\r' && *at != '\n')
            continue;
        WriteLocked(start, at - start);
        if (*at == '\r' && at[1] == '\n')
            ++at;
        start = at + 1;
    }
    // Writes what follows the last break. "a\n" adds no blank line here, but an empty text still
    // gives one line with just its stamp.
    if (at != start || start == text)
        WriteLocked(start, at - start);
}

void FLog::FormatList(const char* format, va_list arguments)
{
    char small[512];
    va_list again;
    // The first vsnprintf uses up arguments, so a second pass needs its own copy.
    va_copy(again, arguments);
    const int length = std::vsnprintf(small, sizeof small, format, arguments);
    // The terminator needs a byte too: 511 characters fit, 512 take the large buffer. A negative
    // length, a formatting error, logs nothing.
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof small) {
        Line(small);
    } else if (length >= 0) {
        std::string large(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(large.data(), large.size(), format, again);
        Line(large.c_str());
    }
    va_end(again);
}

void FLog::Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatList(format, arguments);
    va_end(arguments);
}

void LogLine(FLog* log, const char* text)
{
    if (log != nullptr)
        log->Line(text);
}

void LogFormat(FLog* log, const char* format, ...)
{
    if (log == nullptr)
        return;
    va_list arguments;
    va_start(arguments, format);
    log->FormatList(format, arguments);
    va_end(arguments);
}
