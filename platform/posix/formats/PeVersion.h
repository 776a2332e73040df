#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The stand-in machine reads version resources from the PE files themselves:
// DOS header, PE header (PE32 or PE32+), section table, the resource directory's
// version entry, and the fixed part of its VS_VERSIONINFO block. Every offset
// read from the file is checked against the file, so a damaged or hostile
// file gives false and never a read outside it.
namespace platform::posix {

struct FixedVersion {
    uint32_t productHigh = 0, productLow = 0;
    uint32_t fileHigh = 0, fileLow = 0;
};

// Random access to the bytes of a file or of a buffer.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // False unless all `size` bytes at `offset` exist and were copied.
    virtual bool Read(uint64_t offset, void* out, size_t size) const = 0;
};

class BufferBytes : public ByteSource {
public:
    BufferBytes(const void* data, size_t size) : data(static_cast<const unsigned char*>(data)), size(size) {}
    bool Read(uint64_t offset, void* out, size_t count) const override;

private:
    const unsigned char* data;
    size_t size;
};

class FileBytes : public ByteSource {
public:
    explicit FileBytes(std::FILE* file) : file(file) {}
    bool Read(uint64_t offset, void* out, size_t count) const override;

private:
    std::FILE* file;
};

bool PeVersionRead(const ByteSource& bytes, FixedVersion& out);

// A text of the version resource's string table for its first translation (the
// first language and code page VarFileInfo\Translation lists), as VerQueryValue
// gives "\StringFileInfo\<language><code page>\<name>": UTF-16 code units
// without the terminator. False when there is no such table or text.
bool PeVersionText(const ByteSource& bytes, const std::u16string& name, std::u16string& out);

}  // namespace platform::posix
