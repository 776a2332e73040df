#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An RGB image (three bytes a pixel, rows top to bottom) as a PNG file's bytes:
// one IDAT of stored (uncompressed) deflate blocks, which every viewer reads.
std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb);
