#pragma once
#include <cstdint>

namespace platform {

// Pixel formats of surfaces and textures. 16-bit formats are stored as one uint16_t a pixel.
enum class PixelFormat : uint8_t {
    Rgb565,    // 5 red, 6 green, 5 blue: the display's format
    Rgb555,    // 1 unused, 5 red, 5 green, 5 blue
    Argb4444,  // 4 alpha, 4 red, 4 green, 4 blue: textures with alpha
    Pal8,      // 8-bit palette indices
};

inline int BytesPerPixel(PixelFormat f) { return f == PixelFormat::Pal8 ? 1 : 2; }

}  // namespace platform
