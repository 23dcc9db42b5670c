#pragma once
// The frame's pixels as the 32-bit words a display's textures take: 0xFFRRGGBB, each channel
// widened as v * 255 / max rounded down, the widening the window always showed.
#include <cstdint>

#include "platform/base/pixel_format.h"

namespace platform {

class Palette;

// One row of `count` 565 pixels; vector code, eight pixels a step.
void Rgb565ToXrgb8888(const uint16_t* from, uint32_t* to, int32_t count);

// A whole picture of any surface format: 16-bit rows from `pixels` (`pitch` bytes apart), or
// palette indices through `palette` (grey levels without one) for Pal8.
void ConvertToXrgb8888(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, PixelFormat format,
                       const Palette* palette, uint8_t* out, int32_t outPitch);

}  // namespace platform
