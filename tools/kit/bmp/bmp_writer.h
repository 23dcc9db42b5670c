#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A picture for a Windows BMP file: 1, 4 or 8 bits with a colour table, or 24 bits.
struct BmpPicture {
    int32_t width = 0;
    int32_t height = 0;
    int bitCount = 8;
    std::vector<uint32_t> palette;  // 0x00RRGGBB; at most 2 to the bit count entries
    std::vector<uint32_t> pixels;   // top row first: palette indices, or 0x00RRGGBB at 24 bits
    bool topDown = false;           // rows stored top to bottom (negative height)
    bool writeColorsUsed = true;    // false stores 0 as the used-colour count (a full table)
};

// The bytes of an uncompressed BMP file: the 14-byte file header, the 40-byte information
// header, the colour table (padded to the full table when the count is not written) and the
// rows padded to 4 bytes. Refuses sizes, depths, tables and indices that do not fit.
bool BuildBmp(const BmpPicture& picture, std::vector<uint8_t>& out, std::string& error);
bool WriteBmpFile(const std::string& path, const BmpPicture& picture, std::string& error);
