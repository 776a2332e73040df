/*
 * Builds a PNG in memory without a compression library. EncodePng puts a filter byte before each
 * row, wraps the rows in a zlib stream and has PutChunk frame the result. Two checksums are
 * involved: Adler32 closes the zlib stream and covers the raw rows, while Crc32 closes each chunk.
 */
#include "tests/gui/Png.h"

#include <algorithm>

namespace {

std::uint32_t Crc32(const std::string& bytes)
{
    static std::uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        made = true;
    }
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Both sums are reduced at each byte, so neither can overflow; the single byte 97 gives a = 98 and
// b = 98, thus 0x00620062.
std::uint32_t Adler32(const std::string& bytes)
{
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutBig32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The length counts the data alone, but the CRC covers type and data, so the empty IEND still
// carries a CRC.
void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    PutBig32(out, Crc32(typed));
}

}  // namespace

std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb)
{
    const size_t row = static_cast<size_t>(width) * 3;
    std::string raw;
    raw.reserve((row + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');  // filter: none
        raw.append(reinterpret_cast<const char*>(rgb.data()) + y * row, row);
    }

    std::string zlib("\x78\x01", 2);
    // A stored block's length has 16 bits: 70000 bytes become blocks of 65535 and 4465. Testing at
    // == 0 gives empty input its one final block.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t length = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + length >= raw.size();
        zlib.push_back(last ? '\x01' : '\x00');
        zlib.push_back(static_cast<char>(length & 0xFF));
        zlib.push_back(static_cast<char>(length >> 8));
        // The complement of the length must follow it: 5 is written 05 00 FA FF.
        zlib.push_back(static_cast<char>(~length & 0xFF));
        zlib.push_back(static_cast<char>((~length >> 8) & 0xFF));
        zlib.append(raw, at, length);
        if (last)
            break;
    }
    PutBig32(zlib, Adler32(raw));

    std::string header;
    PutBig32(header, static_cast<std::uint32_t>(width));
    PutBig32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace

    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", "");
    return png;
}
