#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/video/video_types.h"

namespace platform {

class Bitmap;
struct DibInfo;
class Palette;
class Surface;

inline constexpr int32_t kWeightNormal = 400;
inline constexpr int32_t kWeightBold = 700;

// A font by face, height, width and weight (the GDI role). "Arial" and "MS Sans Serif" are
// drawn with Liberation Sans, "Courier New" with Liberation Mono; any other face with Liberation
// Sans. A positive height is the cell height, a negative one the character height, 0 means 12;
// width 0 keeps the face's own proportions. Glyphs are one bit deep: no grey fringes.
class Font {
public:
    ~Font();
    static std::unique_ptr<Font> Create(const std::string& face, int32_t height, int32_t width, int32_t weight);
    // The reason the last Create failed.
    static const std::string& LastError();

    int32_t Ascent() const { return ascent_; }
    int32_t Descent() const { return descent_; }
    int32_t Height() const { return ascent_ + descent_; }
    // Size of a line of code-page-1251 text.
    Size Extent(std::string_view text) const;

    struct Glyph;
    // A glyph of a Unicode character, rendered once and kept.
    const Glyph& GlyphFor(char32_t c) const;

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int32_t ascent_ = 0, descent_ = 0;
};

struct Font::Glyph {
    int32_t advance = 0;        // pixels
    int32_t left = 0, top = 0;  // bitmap origin relative to the pen and the baseline
    int32_t width = 0, rows = 0;
    int32_t pitch = 0;
    std::unique_ptr<uint8_t[]> bits;  // one bit a pixel, most significant first
};

inline constexpr int kBkTransparent = 1;
inline constexpr int kBkOpaque = 2;
inline constexpr uint32_t kTextOpaque = 0x02;   // fill the rectangle with the background colour
inline constexpr uint32_t kTextClipped = 0x04;  // clip the text to the rectangle

// A drawing context on a surface (Surface::GetDC) or on a bitmap: text, pixels and stretched
// bitmaps. Colours are matched to the target's format as the display would: 16-bit formats take
// the top bits of each channel, a palettised target the nearest palette colour.
class DeviceContext {
public:
    // A context on a bitmap in memory (the role of a memory context with a bitmap selected).
    explicit DeviceContext(Bitmap* bitmap);
    // A context on locked surface memory; the surface makes these.
    DeviceContext(const PixelView& view, const Palette* palette);

    void SelectFont(const Font* font) { font_ = font; }
    void SetTextColor(ColorRef c) { textColor_ = c; }
    void SetBkColor(ColorRef c) { bkColor_ = c; }
    void SetBkMode(int mode) { bkMode_ = mode; }

    // Extent of code-page-1251 text in the selected font; false without a font.
    bool GetTextExtent(std::string_view text, Size* out) const;
    // Text with its cell's top-left at (x, y); an opaque background fills the text cell.
    bool TextOut(int32_t x, int32_t y, std::string_view text);
    // With kTextClipped nothing lands outside rect; with kTextOpaque rect is filled first.
    bool ExtTextOut(int32_t x, int32_t y, uint32_t options, const Rect* rect, std::string_view text);

    ColorRef GetPixel(int32_t x, int32_t y) const;            // kColorInvalid outside
    ColorRef SetPixel(int32_t x, int32_t y, ColorRef color);  // the colour set, kColorInvalid outside

    // Stretches (sx, sy, sw, sh) of a device-independent bitmap onto (dx, dy, dw, dh), dropping
    // rows and columns as needed (the colour-on-colour mode). Rows are counted from the
    // picture's top. bitsSize bounds every read. Returns the rows drawn, 0 when nothing was.
    int StretchDib(int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                   const uint8_t* bits, size_t bitsSize, const DibInfo& info);
    // Stretches a rectangle of a bitmap onto (dx, dy, dw, dh).
    bool StretchBitmap(int32_t dx, int32_t dy, int32_t dw, int32_t dh, const Bitmap& bitmap, int32_t sx, int32_t sy,
                       int32_t sw, int32_t sh);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

private:
    uint32_t Match(ColorRef c) const;   // colour -> stored value
    ColorRef Expand(uint32_t v) const;  // stored value -> colour
    void Store(int32_t x, int32_t y, uint32_t value);
    uint32_t Load(int32_t x, int32_t y) const;
    void FillRect(const Rect& r, uint32_t value);
    void DrawGlyphs(int32_t x, int32_t y, std::string_view text, const Rect& clip, uint32_t value);

    uint8_t* pixels_ = nullptr;
    int32_t pitch_ = 0, width_ = 0, height_ = 0;
    PixelFormat format_ = PixelFormat::Rgb565;
    bool rgb32_ = false;  // a bitmap target: 0x00RRGGBB words
    const Palette* palette_ = nullptr;
    const Font* font_ = nullptr;
    ColorRef textColor_ = 0;
    ColorRef bkColor_ = MakeColorRef(255, 255, 255);
    int bkMode_ = kBkOpaque;
};

}  // namespace platform
