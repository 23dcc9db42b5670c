#pragma once
// The frame's pixels as the 32-bit words a display's textures take: 0xFFRRGGBB, each channel
// widened as v * 255 / max rounded down, the widening the window always showed.
#include <cstdint>
#include <memory>

#include "platform/base/geometry.h"
#include "platform/base/pixel_format.h"

namespace platform {

class Palette;
struct ChangedSpan;

// One row of `count` 565 pixels; vector code, eight pixels a step.
void Rgb565ToXrgb8888(const uint16_t* from, uint32_t* to, int32_t count);

// A whole picture of any surface format: 16-bit rows from `pixels` (`pitch` bytes apart), or
// palette indices through `palette` (grey levels without one) for Pal8.
void ConvertToXrgb8888(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, PixelFormat format,
                       const Palette* palette, uint8_t* out, int32_t outPitch);

// Where the window shows a frame of `width` x `height` on an output of `outWidth` x `outHeight`
// pixels: the largest rectangle of the frame's aspect that fits, centred.
Rect FitFrame(int32_t outWidth, int32_t outHeight, int32_t width, int32_t height);

class RowSpreader;

// Pictures of `width` x `height` scaled into `rect` of an output as ScaleToXrgb8888 scales them,
// made once for a size and place. Rows scales the rows of `rect` that show picture rows [first,
// end), so that threads may scale separate bands of the picture at once.
class FrameScaler {
public:
    FrameScaler(int32_t width, int32_t height, const Rect& rect);
    ~FrameScaler();
    FrameScaler(const FrameScaler&) = delete;
    FrameScaler& operator=(const FrameScaler&) = delete;

    bool Fits(int32_t width, int32_t height, const Rect& rect) const {
        return width == width_ && height == height_ && rect == rect_;
    }
    void Rows(const uint8_t* pixels, int32_t pitch, PixelFormat format, const Palette* palette, uint8_t* out,
              int32_t outPitch, int32_t first, int32_t end, const ChangedSpan* spans = nullptr) const;

private:
    int32_t width_, height_;
    Rect rect_;
    std::unique_ptr<RowSpreader> spreader_;  // null: the rectangle is as wide as the picture
};

// A whole picture as ConvertToXrgb8888 takes it, scaled into `rect` of `out`: each pixel there
// shows the picture's pixel under its centre (nearest sampling, sharp at any scale). Each row of
// the picture is converted once, however many rows of `rect` show it. With `spans` (one a picture
// row), only the pixels of `rect` that show a pixel of a span are written, and at most a few of
// their neighbours on the same row (which show the picture as it stands all the same).
void ScaleToXrgb8888(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, PixelFormat format,
                     const Palette* palette, uint8_t* out, int32_t outPitch, const Rect& rect,
                     const ChangedSpan* spans = nullptr);
// The same for a picture of 32-bit words already in the output's form, rows `width` apart.
void ScaleXrgb8888(const uint32_t* pixels, int32_t width, int32_t height, uint8_t* out, int32_t outPitch,
                   const Rect& rect);

}  // namespace platform
