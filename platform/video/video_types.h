#pragma once
#include <cstdint>

#include "platform/base/geometry.h"  // Rect, Point, Size, PixelView
#include "platform/base/pixel_format.h"

namespace platform {

// A colour as 0x00BBGGRR, the layout the game's data and tables store.
using ColorRef = uint32_t;
inline constexpr ColorRef kColorInvalid = 0xFFFFFFFFu;
inline constexpr ColorRef MakeColorRef(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}
inline constexpr uint8_t ColorRefRed(ColorRef c) { return uint8_t(c); }
inline constexpr uint8_t ColorRefGreen(ColorRef c) { return uint8_t(c >> 8); }
inline constexpr uint8_t ColorRefBlue(ColorRef c) { return uint8_t(c >> 16); }

// Bit layout of a pixel format, as surface descriptions and the texture-format lists report it.
struct FormatInfo {
    int bitsPerPixel;
    uint32_t redMask, greenMask, blueMask, alphaMask;
    bool palettised;
};
FormatInfo DescribeFormat(PixelFormat format);

}  // namespace platform
