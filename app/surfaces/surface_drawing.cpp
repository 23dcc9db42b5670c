/*
 * Draws a line of text, copies rectangles and sets colour keys on 2-D surfaces. Text and colour
 * matching work through a drawing context, which is released again before the surface is locked or
 * the function returns. SetSurfaceColorKey rests on SurfaceColorMatch, which briefly overwrites
 * the top-left pixel to learn how the surface stores a colour.
 */
#include "app/surfaces/surface_drawing.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "platform/video/text.h"

using namespace platform;

int SurfaceDrawText(Surface* surface, int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text,
                    int32_t fontHeight, int32_t fontWidth, int32_t fontWeight, int red, int green, int blue,
                    int leftFlag) {
    if (!surface || !text) return 0;
    std::unique_ptr<Font> font = Font::Create("Courier New", fontHeight, fontWidth, fontWeight);
    if (!font) return 0;
    // Declared after the font, so it is destroyed first and the selected font outlives it.
    std::unique_ptr<DeviceContext> dc;
    if (Failed(surface->GetDC(&dc))) return 0;
    dc->SelectFont(font.get());
    dc->SetTextColor(MakeColorRef(uint8_t(red), uint8_t(green), uint8_t(blue)));
    dc->SetBkMode(kBkTransparent);
    const std::string_view line(text);
    Size extent;
    dc->GetTextExtent(line, &extent);
    // Between 100 and 300, a text 80 wide starts at 100 + 100 - 40 = 160. One 240 wide starts at
    // 80, and the clip rectangle cuts both its ends.
    const int32_t x = leftFlag ? left : left + (right - left) / 2 - extent.cx / 2;
    const Rect clip{left, top, right, bottom};
    dc->ExtTextOut(x, top, kTextClipped, &clip, line);
    surface->ReleaseDC(dc);
    return 1;
}

VideoResult BltFastRetry(Surface* source, Surface* destination, int32_t left, int32_t top, int32_t right,
                         int32_t bottom, int32_t x, int32_t y) {
    if (!source || !destination) return kErrInvalidArg;
    const Rect from{left, top, right, bottom};
    VideoResult r;
    do {
        r = destination->BltFast(x, y, source, &from, kFastNoColorKey);
    } while (r == kErrWasStillDrawing);
    return r;
}

uint32_t SurfaceColorMatch(Surface* surface, ColorRef color) {
    if (!surface) return kColorInvalid;
    // The display's own colour matching decides the value: set the pixel through a drawing
    // context, read the stored value back, then put the old colour back.
    bool changed = false;
    ColorRef saved = 0;
    std::unique_ptr<DeviceContext> dc;
    if (color != kColorInvalid && Succeeded(surface->GetDC(&dc))) {
        saved = dc->GetPixel(0, 0);
        dc->SetPixel(0, 0, color);
        surface->ReleaseDC(dc);
        changed = true;
    }
    uint32_t value = kColorInvalid;
    SurfaceDesc desc;
    VideoResult r;
    do {
        r = surface->Lock(nullptr, &desc, 0);
    } while (r == kErrWasStillDrawing);
    if (Succeeded(r)) {
        // A depth surface is measured by its Z bits, any other by its pixel format.
        const int bits = surface->ZBufferBits() ? surface->ZBufferBits() : DescribeFormat(desc.format).bitsPerPixel;
        uint32_t raw = 0;
        std::memcpy(&raw, desc.pixels, size_t((bits + 7) / 8));
        // At 16 bits, two bytes are copied and the mask is 0xFFFF; at 15 bits, also two bytes, but
        // the mask 0x7FFF drops the spare one. 32 bits go unmasked, as shifting a 32-bit value by
        // 32 is undefined.
        value = bits >= 32 ? raw : raw & ((1u << bits) - 1);
        surface->Unlock();
    }
    // This depends on the pixel having been set, not on the lock, so the old colour goes back even
    // when reading failed.
    if (changed && Succeeded(surface->GetDC(&dc))) {
        dc->SetPixel(0, 0, saved);
        surface->ReleaseDC(dc);
    }
    return value;
}

VideoResult SetSurfaceColorKey(Surface* surface, ColorRef color) {
    if (!surface) return kErrInvalidArg;
    const uint32_t value = SurfaceColorMatch(surface, color);
    // Low and high end are the same value, so the key covers a single colour.
    const ColorKey key{value, value};
    return surface->SetColorKey(kKeySrcBlt, &key);
}
