/*
 * Reads and writes the standard streams for the console front end: CP932 texts leave as UTF-8, and
 * typed lines come in as UTF-8. On a terminal the status is an open line redrawn in place, which
 * EndStatus closes before other output. One recursive lock keeps output from different threads
 * apart and may be taken again when Lines calls Line and Line calls EndStatus. ReadLine collects
 * bytes in pending, cuts them at newlines and passes each line to Take, which refuses one that is
 * too long or holds a NUL.
 */
#include "ui/console/Console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/posix/base/Encoding.h"
#include "ui/console/CloseRequests.h"
#include "ui/console/Texts.h"

namespace {

constexpr int kPollMs = 200;  // how soon a close request is seen while waiting for input

// Columns a code point takes on a terminal: 2 for the wide East Asian ranges.
int CellWidth(unsigned cp)
{
    // U+3042 lies between 2E80 and A4CF and takes 2 columns; the halfwidth forms from U+FF61 take
    // 1, which is why that range stops at FF60.
    const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                      (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                      (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                      (cp >= 0xFFE0 && cp <= 0xFFE6);
    return wide ? 2 : 1;
}

// The longest start of a UTF-8 text that fits in columns, cut at a character.
std::string Fit(const std::string& utf8, int columns)
{
    int used = 0;
    size_t at = 0;
    while (at < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[at]);
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A character whose last bytes are missing is left out rather than written in part.
        if (at + length > utf8.size())
            break;
        // The mask strips the length bits from the lead byte. For E3 81 82 it is 0x0F, leaving 3;
        // the next two bytes then make 0xC1 and 0x3042.
        unsigned cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (size_t i = 1; i < length; ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        const int width = CellWidth(cp);
        // A wide character is not split: of three in 5 columns, two fit and use 4.
        if (used + width > columns)
            break;
        used += width;
        at += length;
    }
    return utf8.substr(0, at);
}

// The status text on one line: its line breaks become blanks.
std::string OneLine(const std::string& text)
{
    std::string line;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            // A run of breaks such as CR LF gives one blank, and breaks at the start give none.
            if (!line.empty() && line.back() != ' ')
                line += ' ';
        } else {
            line += c;
        }
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

}  // namespace

std::string ToUtf8(const std::string& cp932)
{
    std::string utf8;
    if (platform::posix::Cp932ToUtf8(cp932, utf8))
        return utf8;
    // Byte by byte: a text cut inside a double-byte character still shows.
    utf8.clear();
    for (size_t at = 0; at < cp932.size();) {
        const unsigned char c = static_cast<unsigned char>(cp932[at]);
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        // At the end of the text substr returns a lone lead byte as a piece of one, so the loop
        // advances by the piece's real size.
        std::string piece = cp932.substr(at, lead ? 2 : 1);
        std::string shown;
        utf8 += platform::posix::Cp932ToUtf8(piece, shown) ? shown : "?";
        at += piece.size();
    }
    return utf8;
}

bool FromUtf8(const std::string& utf8, std::string& cp932)
{
    return platform::posix::Utf8ToCp932(utf8, cp932);
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t at = 0; at < text.size(); ++at) {
        // The CR of a CR LF pair is dropped and its LF ends the line, so the pair makes one break;
        // a lone CR or LF makes one too.
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            continue;
        if (text[at] == '\n' || text[at] == '\r') {
            lines.push_back(line);
            line.clear();
        } else {
            line += text[at];
        }
    }
    // What follows the last break is a line as well: an empty text gives one empty line, and a
    // text ending in a break gives an empty last one.
    lines.push_back(line);
    return lines;
}

Console::Console()
    : outputTerminal(isatty(STDOUT_FILENO) == 1), inputTerminal(isatty(STDIN_FILENO) == 1)
{
}

Console& TheConsole()
{
    static Console console;
    return console;
}

// Callers hold the lock. The flush is needed because an open status line has no newline that would
// push it out.
void Console::Write(const std::string& utf8)
{
    ++written;
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

int Console::Columns() const
{
    struct winsize size {};
    // The call fails when the output is no terminal. A reported width of 0 or 1 also falls back to
    // 80, so Status has at least one column left after taking one off.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
        return size.ws_col;
    return 80;
}

void Console::EndStatus()
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    // A status with a bar is wiped from the terminal; one without stays readable and is finished
    // with a newline.
    if (statusOpen)
        Write(statusBar ? "\r\x1b[K" : "\n");
    statusOpen = false;
    statusBar = false;
    // Forgotten, so that the same status is printed again after other output has come between.
    lastStatus.clear();
}

void Console::Line(const std::string& cp932)
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    EndStatus();
    Write(ToUtf8(cp932) + "\n");
}

void Console::Utf8Line(const std::string& utf8)
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    EndStatus();
    Write(utf8 + "\n");
}

void Console::Lines(const std::vector<std::string>& cp932, const std::string& indent)
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    for (const std::string& text : cp932)
        for (const std::string& line : SplitLines(text))
            Line(indent + line);
}

void Console::Status(const std::string& cp932, const std::string& bar)
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    const std::string line = OneLine(cp932);
    if (outputTerminal) {
        // The last column stays free, so the line never wraps; the bar comes
        // first, so a narrow terminal cuts the status text rather than the bar.
        Write("\r\x1b[K" + Fit(ToUtf8(bar.empty() ? line : bar + "  " + line), Columns() - 1));
        statusOpen = true;
        statusBar = !bar.empty();
    } else if (line != lastStatus) {
        // Redirected output cannot be redrawn, so each changed status becomes a line of its own,
        // without the bar.
        Write(ToUtf8(line) + "\n");
        lastStatus = line;
    }
}

void Console::ProgressLine(const std::string& cp932)
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    // Unlike Line, this leaves lastStatus alone when no status is open, so in redirected output an
    // unchanged status is not repeated after each progress line.
    if (statusOpen)
        EndStatus();
    Write(ToUtf8(cp932) + "\n");
}

// Each turn tries, in this order, a finished line, the end of input, a signal to end and a close
// request, then waits up to 200 ms for bytes. Lines already in pending are therefore handed out
// before a signal is seen. The lock is held throughout, so output from other threads waits until
// this returns.
Console::Read Console::ReadLine(std::string& utf8)
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    EndStatus();
    for (;;) {
        const size_t newline = pending.find('\n');
        // At the end of input a last line without a newline still counts, and so does an overlong
        // one whose bytes are already gone.
        if (newline != std::string::npos || (ended && (!pending.empty() || overlong))) {
            std::string line = pending.substr(0, newline);
            pending.erase(0, newline == std::string::npos ? pending.size() : newline + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return Take(line, utf8);
        }
        // Keeps pending bounded when no newline comes: the bytes are dropped, and overlong makes
        // Take refuse the line once its end arrives.
        if (pending.size() > kLineLimit) {
            // Only the start is kept, to show which line was refused.
            if (!overlong)
                overlongStart = pending.substr(0, 40);
            overlong = true;
            pending.clear();
        }
        if (ended)
            return Read::End;
        if (EndRequest() != 0)
            return Read::Terminate;
        if (CloseRequestTake())
            return Read::Close;
        struct pollfd input = {STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, kPollMs);
        if (ready < 0 && errno != EINTR) {
            ended = true;
            continue;
        }
        // A timeout or an interrupting signal goes round again, where the requests are looked at.
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got > 0)
            pending.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || (errno != EINTR && errno != EAGAIN))
            ended = true;
    }
}

// On a refusal utf8 holds a form of the line fit to show and refusal holds the reason; only
// Read::Line delivers the line itself.
Console::Read Console::Take(const std::string& line, std::string& utf8)
{
    if (overlong) {
        overlong = false;
        // The 40 bytes kept may end inside a character, which Fit then drops.
        utf8 = Fit(overlongStart, 40) + "...";
        refusal = Said(Says::TooLong, {std::to_string(kLineLimit)});
        return Read::Refused;
    }
    // A long line can arrive together with its newline, and ReadLine then cuts it out before its
    // own length test.
    if (line.size() > kLineLimit) {
        utf8 = Fit(line, 40) + "...";
        refusal = Said(Says::TooLong, {std::to_string(kLineLimit)});
        return Read::Refused;
    }
    if (line.find('\0') != std::string::npos) {
        // Shown with the NUL written out; a value cut at it would name another path.
        utf8.clear();
        for (char c : line)
            utf8 += c == '\0' ? std::string("\\0") : std::string(1, c);
        refusal = Said(Says::HoldsNul);
        return Read::Refused;
    }
    utf8 = line;
    return Read::Line;
}
