/*
 * Draws code-page-1251 text, single pixels and stretched pictures straight into pixel memory that
 * is 32-bit, 16-bit or palettised. Font::Create opens a FreeType face and fixes its size, after
 * which GlyphFor renders one-bit glyphs on demand and keeps them in the font. A DeviceContext only
 * borrows its pixels, palette and font, so they must outlive its use of them. Colours pass through
 * Match to become stored values and come back through Load and Expand. Store and Load check no
 * bounds, so the drawing methods clip to the target before they call them.
 */
#include "platform/video/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/base/runtime.h"
#include "platform/base/settings.h"
#include "platform/video/bmp_image.h"
#include "platform/video/code_page.h"
#include "platform/video/surface.h"

namespace platform {
namespace {

// The library is started once, on first use, and a failed start is remembered as null, so later
// Create calls fail as well without trying again.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return library;
}

// One string shared by all fonts. Only a failing Create writes it and success does not clear it,
// so it is meaningful just after Create has returned null.
std::string& LastFontError() {
    static std::string error;
    return error;
}

std::string FontDir() { return Settings::Get().Value(kSettingFontDir); }

// The classic faces the game names, drawn with their metric-compatible Liberation faces.
std::string FontFile(const std::string& face, bool bold) {
    const bool mono = StrICmp(face.c_str(), "Courier New") == 0 || StrICmp(face.c_str(), "Courier") == 0;
    std::string file = mono ? "LiberationMono" : "LiberationSans";
    file += bold ? "-Bold.ttf" : "-Regular.ttf";
    return FontDir() + "/" + file;
}

}  // namespace

// The map is mutable so that the const GlyphFor can fill it. Its nodes do not move when others are
// added, so a glyph reference stays valid as long as the font lives.
struct Font::Impl {
    FT_Face face = nullptr;
    mutable std::map<char32_t, Glyph> glyphs;
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

// Defined here because unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

const std::string& Font::LastError() { return LastFontError(); }

std::unique_ptr<Font> Font::Create(const std::string& face, int32_t height, int32_t width, int32_t weight) {
    FT_Library library = Library();
    if (!library) {
        LastFontError() = "the font library could not be started";
        return nullptr;
    }
    // Only two weights exist as files: 400 opens the regular face, 600 and above the bold one.
    const std::string path = FontFile(face, weight >= 600);
    std::unique_ptr<Font> font(new Font());
    font->impl_ = std::make_unique<Impl>();
    if (FT_New_Face(library, path.c_str(), 0, &font->impl_->face) != 0) {
        // With a null handle the Impl destructor, which runs on this return, does not release a
        // face that was never opened.
        font->impl_->face = nullptr;
        LastFontError() = "cannot open the font file " + path;
        return nullptr;
    }
    FT_Face f = font->impl_->face;
    const double upem = f->units_per_EM;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    // Without an OS/2 table the face's general metrics stand in. FreeType gives the descender as
    // negative below the baseline, hence the sign change to match usWinDescent.
    const double winAscent = os2 ? os2->usWinAscent : f->ascender;
    const double winDescent = os2 ? os2->usWinDescent : -f->descender;
    const double avgWidth = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
    if (height == 0) height = 12;
    double ppemY;
    if (height > 0) {
        // A positive height is the whole cell: ascent plus descent.
        ppemY = height * upem / (winAscent + winDescent);
        // With 2000 units per em, ascent 1800 and descent 400, height 22 gives 22 * 2000 / 2200 =
        // 20 pixels per em and an ascent of 18. The descent is the remainder, 4, so rounding can
        // never make the cell differ from the requested height.
        font->ascent_ = int32_t(std::lround(winAscent * ppemY / upem));
        font->descent_ = height - font->ascent_;
    } else {
        // A negative height is the em size itself: -20 with those same metrics gives ascent 18 and
        // descent 4, so the cell comes out as 22, taller than the number asked for.
        ppemY = -height;
        font->ascent_ = int32_t(std::lround(winAscent * ppemY / upem));
        font->descent_ = int32_t(std::lround(winDescent * ppemY / upem));
    }
    // The width asks for an average character width, so it is scaled by the em over that average:
    // 10 pixels with an average of 1000 in a 2000-unit em gives 20 horizontal pixels per em.
    const double ppemX = width > 0 ? width * upem / avgWidth : ppemY;
    // FreeType takes sizes in 64ths of a point, and at 72 dots per inch a point is one pixel.
    if (FT_Set_Char_Size(f, FT_F26Dot6(std::lround(ppemX * 64)), FT_F26Dot6(std::lround(ppemY * 64)), 72, 72) != 0) {
        LastFontError() = "the font cannot be set to that size";
        return nullptr;
    }
    return font;
}

const Font::Glyph& Font::GlyphFor(char32_t c) const {
    auto it = impl_->glyphs.find(c);
    if (it != impl_->glyphs.end()) return it->second;
    // The entry is made before loading, so a character that fails to load stays cached as an empty
    // glyph with no advance and is not tried again.
    Glyph& g = impl_->glyphs[c];
    FT_Face f = impl_->face;
    if (FT_Load_Char(f, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return g;
    const FT_GlyphSlot slot = f->glyph;
    // The advance is in 64ths of a pixel and adding 32 rounds it to the nearest: 680 becomes 712
    // >> 6 = 11.
    g.advance = int32_t((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bm = slot->bitmap;
    // A blank such as the space leaves here with its advance set but no rows, so drawing moves the
    // pen and never touches the null bits.
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO || bm.rows == 0 || bm.width == 0) return g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int32_t(bm.width);
    g.rows = int32_t(bm.rows);
    g.pitch = std::abs(bm.pitch);
    // The bits are copied because the face has a single glyph slot, which the next load
    // overwrites. A negative pitch is read in reverse row order, so the kept copy has its top row
    // first and a positive pitch.
    g.bits = std::make_unique<uint8_t[]>(size_t(g.pitch) * size_t(g.rows));
    for (int32_t r = 0; r < g.rows; ++r) {
        const uint8_t* src = bm.pitch >= 0 ? bm.buffer + size_t(r) * size_t(bm.pitch)
                                           : bm.buffer + size_t(g.rows - 1 - r) * size_t(-bm.pitch);
        std::memcpy(g.bits.get() + size_t(r) * size_t(g.pitch), src, size_t(g.pitch));
    }
    return g;
}

Size Font::Extent(std::string_view text) const {
    int32_t w = 0;
    // The cast keeps bytes from 0x80 up from turning negative where char is signed. Summing
    // advances matches how DrawGlyphs moves its pen; empty text has width 0 but full height.
    for (char b : text) w += GlyphFor(Cp1251ToUnicode(uint8_t(b))).advance;
    return {w, Height()};
}

// Bitmap rows are taken as four bytes a pixel with no padding. With rgb32_ set, format_ is ignored
// throughout.
DeviceContext::DeviceContext(Bitmap* bitmap)
    : pixels_(reinterpret_cast<uint8_t*>(bitmap->Data())),
      pitch_(bitmap->Width() * 4),
      width_(bitmap->Width()),
      height_(bitmap->Height()),
      rgb32_(true) {}

DeviceContext::DeviceContext(const PixelView& view, const Palette* palette)
    : pixels_(view.pixels),
      pitch_(view.pitch),
      width_(view.width),
      height_(view.height),
      format_(view.format),
      palette_(palette) {}

// Low bits are cut off, not rounded: (255, 128, 0) in Rgb565 is 31 << 11 plus 32 << 5, or 0xFC00.
// Argb4444 always gets full alpha, and Pal8 without a palette stores the channel average as a grey
// level.
uint32_t DeviceContext::Match(ColorRef c) const {
    const uint32_t r = ColorRefRed(c), g = ColorRefGreen(c), b = ColorRefBlue(c);
    if (rgb32_) return (r << 16) | (g << 8) | b;
    switch (format_) {
        case PixelFormat::Rgb565: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        case PixelFormat::Rgb555: return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        case PixelFormat::Argb4444: return 0xF000 | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
        case PixelFormat::Pal8: {
            if (!palette_) return (r + g + b) / 3;
            int best = 0;
            long bestDistance = -1;
            for (int i = 0; i < palette_->Size(); ++i) {
                const PaletteEntry& e = palette_->Entry(i);
                const long dr = long(e.red) - long(r), dg = long(e.green) - long(g), db = long(e.blue) - long(b);
                const long d = dr * dr + dg * dg + db * db;
                // A negative distance means no entry has been looked at yet. The strict comparison
                // makes the lowest index win among equally near colours.
                if (bestDistance < 0 || d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            return uint32_t(best);
        }
    }
    return 0;
}

ColorRef DeviceContext::Expand(uint32_t v) const {
    // Repeating the top bits in the low ones spreads a channel over the full range, so 5-bit 31
    // becomes 255 rather than 248, and 16 becomes 132.
    auto widen = [](uint32_t x, int bits) {
        return uint8_t(bits == 5 ? (x << 3) | (x >> 2) : bits == 6 ? (x << 2) | (x >> 4) : (x << 4) | x);
    };
    if (rgb32_) return MakeColorRef(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
    switch (format_) {
        case PixelFormat::Rgb565:
            return MakeColorRef(widen((v >> 11) & 31, 5), widen((v >> 5) & 63, 6), widen(v & 31, 5));
        case PixelFormat::Rgb555:
            return MakeColorRef(widen((v >> 10) & 31, 5), widen((v >> 5) & 31, 5), widen(v & 31, 5));
        case PixelFormat::Argb4444:
            return MakeColorRef(widen((v >> 8) & 15, 4), widen((v >> 4) & 15, 4), widen(v & 15, 4));
        case PixelFormat::Pal8: {
            if (!palette_) return MakeColorRef(uint8_t(v), uint8_t(v), uint8_t(v));
            // An index beyond a smaller palette wraps round: with 16 entries, 18 reads entry 2.
            const PaletteEntry& e = palette_->Entry(int(v) % palette_->Size());
            return MakeColorRef(e.red, e.green, e.blue);
        }
    }
    return 0;
}

// The value must already be in the target's format, as Match returns it. Rows are found by the
// pitch in bytes, which may exceed the visible width, and memcpy avoids relying on the alignment
// of the pixel memory.
void DeviceContext::Store(int32_t x, int32_t y, uint32_t value) {
    uint8_t* p = pixels_ + size_t(y) * size_t(pitch_);
    if (rgb32_) {
        std::memcpy(p + size_t(x) * 4, &value, 4);
    } else if (format_ == PixelFormat::Pal8) {
        p[x] = uint8_t(value);
    } else {
        const uint16_t s = uint16_t(value);
        std::memcpy(p + size_t(x) * 2, &s, 2);
    }
}

uint32_t DeviceContext::Load(int32_t x, int32_t y) const {
    const uint8_t* p = pixels_ + size_t(y) * size_t(pitch_);
    if (rgb32_) {
        uint32_t v;
        std::memcpy(&v, p + size_t(x) * 4, 4);
        return v;
    }
    if (format_ == PixelFormat::Pal8) return p[x];
    uint16_t s;
    std::memcpy(&s, p + size_t(x) * 2, 2);
    return s;
}

void DeviceContext::FillRect(const Rect& r, uint32_t value) {
    const Rect area = Intersect(r, Rect{0, 0, width_, height_});
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x) Store(x, y, value);
}

bool DeviceContext::GetTextExtent(std::string_view text, Size* out) const {
    if (!font_ || !out) return false;
    *out = font_->Extent(text);
    return true;
}

void DeviceContext::DrawGlyphs(int32_t x, int32_t y, std::string_view text, const Rect& clip, uint32_t value) {
    const Rect area = Intersect(clip, Rect{0, 0, width_, height_});
    // y is the top of the text cell, while a glyph's top counts upwards from the baseline: y 10
    // with ascent 18 puts the baseline at 28, and a top of 14 starts the glyph at row 14.
    const int32_t baseline = y + font_->Ascent();
    int32_t pen = x;
    for (char ch : text) {
        const Font::Glyph& g = font_->GlyphFor(Cp1251ToUnicode(uint8_t(ch)));
        for (int32_t row = 0; row < g.rows; ++row) {
            const int32_t py = baseline - g.top + row;
            if (py < area.top || py >= area.bottom) continue;
            const uint8_t* bits = g.bits.get() + size_t(row) * size_t(g.pitch);
            for (int32_t col = 0; col < g.width; ++col) {
                // The leftmost pixel is the highest bit, so column 10 is tested in byte 1 with
                // mask 0x20.
                if (!(bits[col >> 3] & (0x80 >> (col & 7)))) continue;
                const int32_t px = pen + g.left + col;
                if (px >= area.left && px < area.right) Store(px, py, value);
            }
        }
        pen += g.advance;
    }
}

bool DeviceContext::TextOut(int32_t x, int32_t y, std::string_view text) {
    if (!font_) return false;
    const Size extent = font_->Extent(text);
    const Rect cell{x, y, x + extent.cx, y + extent.cy};
    // The background must go first or it would cover the text. Glyphs are clipped to the target
    // only, so they may overhang the cell.
    if (bkMode_ == kBkOpaque) FillRect(cell, Match(bkColor_));
    DrawGlyphs(x, y, text, Rect{0, 0, width_, height_}, Match(textColor_));
    return true;
}

// Each use of rect needs its own flag: kTextOpaque fills it whatever the background mode, and
// kTextClipped limits both the cell background and the glyphs. Without flags rect has no effect.
bool DeviceContext::ExtTextOut(int32_t x, int32_t y, uint32_t options, const Rect* rect, std::string_view text) {
    if (!font_) return false;
    const Rect all{0, 0, width_, height_};
    const Rect clip = (rect && (options & kTextClipped)) ? *rect : all;
    if (rect && (options & kTextOpaque)) FillRect(*rect, Match(bkColor_));
    if (bkMode_ == kBkOpaque) {
        const Size extent = font_->Extent(text);
        FillRect(Intersect(Rect{x, y, x + extent.cx, y + extent.cy}, clip), Match(bkColor_));
    }
    DrawGlyphs(x, y, text, clip, Match(textColor_));
    return true;
}

ColorRef DeviceContext::GetPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kColorInvalid;
    return Expand(Load(x, y));
}

ColorRef DeviceContext::SetPixel(int32_t x, int32_t y, ColorRef color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kColorInvalid;
    Store(x, y, Match(color));
    // Reading back returns the colour the format could hold: red 100 in Rgb565 is stored as 12 and
    // returned as 99.
    return Expand(Load(x, y));
}

int DeviceContext::StretchDib(int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw,
                              int32_t sh, const uint8_t* bits, size_t bitsSize, const DibInfo& info) {
    if (!bits || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || info.width <= 0 || info.Rows() <= 0) return 0;
    if (info.bitCount != 1 && info.bitCount != 4 && info.bitCount != 8 && info.bitCount != 24) return 0;
    // The whole uncompressed picture must fit in bitsSize, so the loops below need only compare
    // positions with the picture's width and rows.
    if (info.compression != 0 || bitsSize < info.RowBytes() * size_t(info.Rows())) return 0;
    int rows = 0;
    for (int32_t y = std::max(dy, 0); y < std::min(dy + dh, height_); ++y) {
        // Measuring from dy rather than from the clipped start keeps the scale right when the
        // target begins off-screen. Eight source rows onto four take rows 0, 2, 4 and 6; the
        // 64-bit product cannot overflow.
        const int32_t py = sy + int32_t(int64_t(y - dy) * sh / dh);
        if (py < 0 || py >= info.Rows()) continue;
        for (int32_t x = std::max(dx, 0); x < std::min(dx + dw, width_); ++x) {
            const int32_t px = sx + int32_t(int64_t(x - dx) * sw / dw);
            if (px < 0 || px >= info.width) continue;
            const uint32_t rgb = DibPixel(info, bits, px, py);
            Store(x, y, Match(MakeColorRef(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb))));
        }
        // A row counts once its source row exists, even if no column of it was drawn.
        ++rows;
    }
    return rows;
}

// Uses the same sampling as StretchDib, but returns true for any positive sizes, even when
// clipping leaves nothing to draw.
bool DeviceContext::StretchBitmap(int32_t dx, int32_t dy, int32_t dw, int32_t dh, const Bitmap& bitmap, int32_t sx,
                                  int32_t sy, int32_t sw, int32_t sh) {
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return false;
    for (int32_t y = std::max(dy, 0); y < std::min(dy + dh, height_); ++y) {
        const int32_t py = sy + int32_t(int64_t(y - dy) * sh / dh);
        if (py < 0 || py >= bitmap.Height()) continue;
        for (int32_t x = std::max(dx, 0); x < std::min(dx + dw, width_); ++x) {
            const int32_t px = sx + int32_t(int64_t(x - dx) * sw / dw);
            if (px < 0 || px >= bitmap.Width()) continue;
            const uint32_t rgb = bitmap.Pixel(px, py);
            Store(x, y, Match(MakeColorRef(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb))));
        }
    }
    return true;
}

}  // namespace platform
