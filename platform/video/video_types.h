#pragma once
#include <cstdint>

#include "platform/base/pixel_format.h"

namespace platform {

// A rectangle with exclusive right and bottom edges.
struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct Point {
    int32_t x = 0, y = 0;
};

struct Size {
    int32_t cx = 0, cy = 0;
};

// A colour as 0x00BBGGRR, the layout the game's data and tables store.
using ColorRef = uint32_t;
inline constexpr ColorRef kColorInvalid = 0xFFFFFFFFu;
inline constexpr ColorRef MakeColorRef(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}
inline constexpr uint8_t ColorRefRed(ColorRef c) { return uint8_t(c); }
inline constexpr uint8_t ColorRefGreen(ColorRef c) { return uint8_t(c >> 8); }
inline constexpr uint8_t ColorRefBlue(ColorRef c) { return uint8_t(c >> 16); }

// Locked pixel memory as the 3-D device and the converters see it.
struct PixelView {
    uint8_t* pixels = nullptr;  // first pixel of the locked area
    int32_t pitch = 0;          // bytes from one row to the next
    int32_t width = 0;
    int32_t height = 0;
    PixelFormat format = PixelFormat::Rgb565;
};

// Bit layout of a pixel format, as surface descriptions and the texture-format lists report it.
struct FormatInfo {
    int bitsPerPixel;
    uint32_t redMask, greenMask, blueMask, alphaMask;
    bool palettised;
};
FormatInfo DescribeFormat(PixelFormat format);

}  // namespace platform
