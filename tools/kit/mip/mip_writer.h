#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A texture with its mip levels for a ".MIP" file: the pixel format code (10: 5-6-5, 12: 4-4-4-4
// with alpha in the top bits, 16: 8-8-8-8 alpha, red, green, blue), the smallest and largest
// level sides (powers of two, 1 to 256), the aspect code (0 to 6: S x S/8, S x S/4, S x S/2,
// S x S, S/2 x S, S/4 x S, S/8 x S) and one word per texel of every level, largest first, rows
// top first.
struct MipPicture {
    uint32_t format = 10;
    uint32_t smallest = 1;
    uint32_t largest = 1;
    uint32_t aspect = 3;
    uint32_t unusedWord = 0;  // stored after the magic; the game reads no meaning into it
    std::vector<uint32_t> texels;
};

// Width and height of each level the header gives, largest first; false with `error` for a
// header the game refuses.
bool MipLevelSizes(const MipPicture& picture, std::vector<std::pair<int32_t, int32_t>>& sizes, std::string& error);

// The bytes of the file: "Mip", the five header words and the texels, all big-endian (16-bit
// words below format 16). Refuses headers the game refuses and texel counts or values that do
// not fit them.
bool BuildMip(const MipPicture& picture, std::vector<uint8_t>& out, std::string& error);

// Box-filters a top level of 8-8-8-8 texels (width x height, rows top first) down to the levels
// of a picture of format 16 with that header.
bool MipChainFrom(const std::vector<uint32_t>& top, MipPicture& picture, std::string& error);
