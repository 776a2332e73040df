#pragma once

#include <cstdio>

#include "foundation/FStream.h"
#include "foundation/FString.h"

// A file opened through the platform layer as a buffered C stream.
class FFile : public FStream {
public:
    FFile() = default;
    ~FFile() override;

    // Closes any open file first. On failure the object stays closed.
    bool Open(const char* path, const char* mode);
    // True unless closing reported an error (a write that failed only as the
    // last buffer went out); closed either way.
    bool Close();
    // The path of the open file; empty while closed.
    const char* Path() const { return path.Text(); }

    bool Flush() override;
    bool IsEof() override;
    long Tell() override;
    bool Seek(long position) override;
    bool SeekBy(long distance) override;
    int Read(void* buffer, int count) override;
    int ReadByte() override;
    // A line ends at LF or at the end of the file; CRs before the end are
    // dropped, a CR inside the line is kept. A line keeps only its bytes before
    // its first NUL (a text cannot hold one); the rest of it is read and
    // dropped, so the following line is still whole. False at the end of the
    // file and at MaxTextBytes.
    bool ReadLine(FString& target) override;
    int Write(const void* buffer, int count) override;
    bool WriteByte(int byte) override;
    bool WriteString(const char* text, bool withLineEnd) override;

    // Longest line text ReadLine keeps; bytes beyond it are read and dropped.
    static const int MaxLineLength = 256 * 1024 * 1024;
    // Most bytes ReadLine reads from one open file: a text beyond it (a
    // script or record no package makes, an endless device) ends there, and
    // OverLimit tells so. 64 MiB.
    static const long MaxTextBytes = 64L * 1024 * 1024;
    // True once ReadLine has stopped at MaxTextBytes.
    bool OverLimit() const { return overLimit; }

private:
    std::FILE* stream = nullptr;
    FString path;
    long textBytes = 0;  // read by ReadLine since the file was opened
    bool overLimit = false;
};

// True when the file can be opened for reading ("rb"); it is closed again at once.
bool FileExists(const char* path);
// True when the file was deleted.
bool RemoveFile(const char* path);
