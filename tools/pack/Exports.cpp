/*
 * Loads a control file into memory and looks for one exported name in it, first as a PE file and
 * then as a 64-bit ELF file. Both searches read through Bytes, whose U gives 0 for a field past
 * the end, so the searches need no bounds test before each read. A file that cannot be opened
 * gives false too, so the caller cannot tell it from a control without the entry point.
 */
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/FFile.h"
#include "tools/pack/Check.h"

// Whether a control file exports its self-registration entry point: the
// export table of a PE file, or the dynamic symbols of the ELF shared library
// that stands in for a control on the stand-in machine. Every offset read from
// the file is checked against it.

namespace pack {
namespace {

constexpr const char* kEntryPoint = "DllRegisterServer";
constexpr std::size_t kLargestControl = 256u << 20;

class Bytes {
public:
    explicit Bytes(std::string data) : data(std::move(data)) {}
    // The first test keeps the subtraction from wrapping, and at + size is not formed because it
    // could overflow. With 100 bytes, 4 at 96 fit and 4 at 97 do not.
    bool Has(std::uint64_t at, std::uint64_t size) const { return at <= data.size() && size <= data.size() - at; }
    std::uint64_t U(std::uint64_t at, int size) const
    {
        std::uint64_t value = 0;
        if (!Has(at, static_cast<std::uint64_t>(size)))
            return 0;
        // Little-endian: the highest byte is taken first, so the bytes 50 45 00 00 give
        // 0x00004550.
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(data[at + static_cast<std::uint64_t>(i)]);
        return value;
    }
    // The NUL-terminated text at `at` equals text.
    bool TextAt(std::uint64_t at, const char* text) const
    {
        // The NUL is part of the comparison, so a longer name that merely begins with the text
        // does not match.
        const std::size_t n = std::strlen(text) + 1;
        return Has(at, n) && std::memcmp(data.data() + at, text, n) == 0;
    }
    std::size_t Size() const { return data.size(); }

private:
    std::string data;
};

bool PeExports(const Bytes& file)
{
    const std::uint64_t pe = file.U(0x3C, 4);
    if (file.U(0, 2) != 0x5A4D || file.U(pe, 4) != 0x00004550)
        return false;
    const std::uint64_t sections = file.U(pe + 6, 2), optionalSize = file.U(pe + 20, 2);
    const std::uint64_t optional = pe + 24;
    const std::uint64_t magic = file.U(optional, 2);
    // The data directories start at a different offset in 64-bit (0x20B) and 32-bit (0x10B)
    // images; another magic adds 0, which the next line refuses. The first directory is the export
    // table.
    const std::uint64_t directories = optional + (magic == 0x20B ? 112 : magic == 0x10B ? 96 : 0);
    if (directories == optional || directories + 8 > optional + optionalSize)
        return false;
    const std::uint64_t exportRva = file.U(directories, 4);
    const std::uint64_t table = optional + optionalSize;
    auto offsetOf = [&](std::uint64_t rva, std::uint64_t& offset) {
        for (std::uint64_t i = 0; i < sections; ++i) {
            const std::uint64_t s = table + i * 40;
            const std::uint64_t address = file.U(s + 12, 4), size = file.U(s + 16, 4), raw = file.U(s + 20, 4);
            // Turns a memory address into a file offset: with a section at 0x2000, raw size 0x600
            // and raw offset 0x1200, address 0x2010 gives 0x1210.
            if (rva >= address && rva < address + size) {
                offset = raw + (rva - address);
                return true;
            }
        }
        return false;
    };
    std::uint64_t exports = 0;
    if (exportRva == 0 || !offsetOf(exportRva, exports))
        return false;
    const std::uint64_t names = file.U(exports + 24, 4);
    std::uint64_t nameTable = 0;
    if (!offsetOf(file.U(exports + 32, 4), nameTable))
        return false;
    // The count comes from the file, so the Has test also ends the loop where the data ends.
    for (std::uint64_t i = 0; i < names && file.Has(nameTable + i * 4, 4); ++i) {
        std::uint64_t name = 0;
        if (offsetOf(file.U(nameTable + i * 4, 4), name) && file.TextAt(name, kEntryPoint))
            return true;
    }
    return false;
}

bool ElfExports(const Bytes& file)
{
    if (file.U(0, 4) != 0x464C457F || file.U(4, 1) != 2)  // "\x7F" "ELF", 64-bit
        return false;
    const std::uint64_t sectionTable = file.U(0x28, 8), entrySize = file.U(0x3A, 2), count = file.U(0x3C, 2);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t s = sectionTable + i * entrySize;
        if (file.U(s + 4, 4) != 11)  // SHT_DYNSYM
            continue;
        const std::uint64_t symbols = file.U(s + 0x18, 8), size = file.U(s + 0x20, 8);
        // The symbol table's link field holds the index of the section with its names.
        const std::uint64_t strings = file.U(sectionTable + file.U(s + 0x28, 4) * entrySize + 0x18, 8);
        // A symbol takes 24 bytes. Section index 0 marks one the library imports, which does not
        // count as an export.
        for (std::uint64_t at = symbols; at + 24 <= symbols + size && file.Has(at, 24); at += 24)
            if (file.U(at + 6, 2) != 0 && file.TextAt(strings + file.U(at, 4), kEntryPoint))
                return true;
    }
    return false;
}

}  // namespace

bool ExportsRegistration(const char* windowsPath)
{
    FFile file;
    if (!file.Open(windowsPath, "rb"))
        return false;
    std::string data;
    char buffer[65536];
    for (int n; (n = file.Read(buffer, sizeof buffer)) > 0 && data.size() < kLargestControl;)
        data.append(buffer, static_cast<std::size_t>(n));
    const Bytes bytes(std::move(data));
    return PeExports(bytes) || ElfExports(bytes);
}

}  // namespace pack
