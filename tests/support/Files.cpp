/*
 * Reads, writes and probes whole files in binary mode through platform::FileOpen, so bytes pass
 * unchanged.
 */
#include "tests/support/Scratch.h"

#include <cstdio>

#include "platform/Files.h"

bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::FILE* f = platform::FileOpen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and the close counts too, since buffered bytes
    // may fail to reach the file only then.
    return std::fclose(f) == 0 && ok;
}

std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    std::FILE* f = platform::FileOpen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
}

bool FileMissing(const std::string& path)
{
    std::FILE* f = platform::FileOpen(path.c_str(), "rb");
    if (f == nullptr)
        return true;
    std::fclose(f);
    return false;
}
