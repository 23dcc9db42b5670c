#pragma once
// The frame's pixels as the 32-bit words a display's textures take: 0xFFRRGGBB, each channel
// widened as v * 255 / max rounded down, the widening the window always showed.
#include <cstdint>

#include "platform/base/geometry.h"
#include "platform/base/pixel_format.h"

namespace platform {

class Palette;

// One row of `count` 565 pixels; vector code, eight pixels a step.
void Rgb565ToXrgb8888(const uint16_t* from, uint32_t* to, int32_t count);

// A whole picture of any surface format: 16-bit rows from `pixels` (`pitch` bytes apart), or
// palette indices through `palette` (grey levels without one) for Pal8.
void ConvertToXrgb8888(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, PixelFormat format,
                       const Palette* palette, uint8_t* out, int32_t outPitch);

// Where the window shows a frame of `width` x `height` on an output of `outWidth` x `outHeight`
// pixels: the largest rectangle of the frame's aspect that fits, centred.
Rect FitFrame(int32_t outWidth, int32_t outHeight, int32_t width, int32_t height);

// A whole picture as ConvertToXrgb8888 takes it, scaled into `rect` of `out`: each pixel there
// shows the picture's pixel under its centre (nearest sampling, sharp at any scale). Each row of
// the picture is converted once, however many rows of `rect` show it. With `marks` (one flag a
// picture row), only the rows of `rect` that show a marked row are written.
void ScaleToXrgb8888(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, PixelFormat format,
                     const Palette* palette, uint8_t* out, int32_t outPitch, const Rect& rect,
                     const uint8_t* marks = nullptr);
// The same for a picture of 32-bit words already in the output's form, rows `width` apart.
void ScaleXrgb8888(const uint32_t* pixels, int32_t width, int32_t height, uint8_t* out, int32_t outPitch,
                   const Rect& rect);

}  // namespace platform
