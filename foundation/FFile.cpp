#include "foundation/FFile.h"

#include <cstring>
#include <string>

#include "platform/Files.h"

FFile::~FFile()
{
    Close();
}

bool FFile::Open(const char* path, const char* mode)
{
    Close();
    if (path == nullptr || mode == nullptr)
        return false;
    stream = platform::FileOpen(path, mode);
    if (stream == nullptr)
        return false;
    this->path.Assign(path);
    textBytes = 0;
    overLimit = false;
    return true;
}

bool FFile::Close()
{
    bool closed = true;
    if (stream != nullptr) {
        // A write error may show only now, when the last buffer goes out.
        closed = std::fclose(stream) == 0;
        stream = nullptr;
        path.Assign("");
    }
    return closed;
}

bool FFile::Flush()
{
    return stream != nullptr && std::fflush(stream) == 0;
}

bool FFile::IsEof()
{
    return stream == nullptr || std::feof(stream) != 0;
}

long FFile::Tell()
{
    return stream == nullptr ? -1 : std::ftell(stream);
}

bool FFile::Seek(long position)
{
    return stream != nullptr && std::fseek(stream, position, SEEK_SET) == 0;
}

bool FFile::SeekBy(long distance)
{
    return stream != nullptr && std::fseek(stream, distance, SEEK_CUR) == 0;
}

int FFile::Read(void* buffer, int count)
{
    if (stream == nullptr)
        return -1;
    if (buffer == nullptr || count <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(count), stream));
}

int FFile::ReadByte()
{
    if (stream == nullptr)
        return -1;
    int c = std::getc(stream);
    return c == EOF ? -1 : c;
}

namespace {

// The stream is locked once for a whole line and read without a lock per
// byte where the C library allows it (POSIX): a record of ten thousand lines
// otherwise pays a lock for every byte. msvcrt has no unlocked read.
class LineReadLock {
public:
    explicit LineReadLock(std::FILE* stream) : stream(stream)
    {
#ifndef _WIN32
        flockfile(stream);
#endif
    }
    ~LineReadLock()
    {
#ifndef _WIN32
        funlockfile(stream);
#endif
    }
    LineReadLock(const LineReadLock&) = delete;
    LineReadLock& operator=(const LineReadLock&) = delete;

    int Next()
    {
#ifndef _WIN32
        return getc_unlocked(stream);
#else
        return std::getc(stream);
#endif
    }

private:
    std::FILE* stream;
};

}  // namespace

// Reads byte by byte rather than with fgets: fgets cannot report a NUL inside
// the line, and its fixed chunks would have to be joined. The line is collected
// in a std::string and assigned once, so a line of megabytes costs linear time.
bool FFile::ReadLine(FString& target)
{
    if (stream == nullptr)
        return false;
    target.Assign("");
    LineReadLock reader(stream);

    std::string line;
    bool readAny = false;
    bool keep = true;  // false once a NUL or the length limit has been met
    int c;
    while (true) {
        if (textBytes >= MaxTextBytes) {
            overLimit = true;
            return false;
        }
        if ((c = reader.Next()) == EOF)
            break;
        ++textBytes;
        readAny = true;
        if (c == '\n')
            break;
        if (!keep)
            continue;
        if (c == '\0' || line.size() >= static_cast<size_t>(MaxLineLength)) {
            keep = false;
            continue;
        }
        line.push_back(static_cast<char>(c));
    }
    if (!readAny)
        return false;

    size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\r' || line[end - 1] == '\n'))
        --end;
    line.resize(end);
    target.Assign(line.c_str());
    return true;
}

int FFile::Write(const void* buffer, int count)
{
    if (stream == nullptr)
        return -1;
    if (buffer == nullptr || count <= 0)
        return 0;
    return static_cast<int>(std::fwrite(buffer, 1, static_cast<size_t>(count), stream));
}

bool FFile::WriteByte(int byte)
{
    return stream != nullptr && std::fputc(byte & 0xFF, stream) != EOF;
}

bool FFile::WriteString(const char* text, bool withLineEnd)
{
    if (stream == nullptr)
        return false;
    if (text != nullptr) {
        const size_t size = std::strlen(text);
        if (size > 0 && std::fwrite(text, 1, size, stream) != size)
            return false;
    }
    return !withLineEnd || WriteNewLine();
}

bool FileExists(const char* path)
{
    FFile file;
    return file.Open(path, "rb");
}

bool RemoveFile(const char* path)
{
    return path != nullptr && platform::FileDelete(path);
}
