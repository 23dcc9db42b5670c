/*
 * Paints fills, rims and text into full-colour bitmaps, then reduces a finished bitmap to an 8-bit
 * BMP. Colours are passed as 0xRRGGBB, and text arrives as UTF-8 and is converted to code page
 * 1251 before it is drawn. The reduction comes last and matches pixels to one fixed palette,
 * keeping the sprite key apart from ordinary colours. Text helpers draw through a device context,
 * which must belong to the bitmap being painted.
 */
#include "tools/datakit/menu_art_paint.h"

#include <algorithm>
#include <map>

#include "platform/video/code_page.h"
#include "tools/kit/bmp/bmp_writer.h"

namespace menu_art {

namespace {

// The menus' palette: black, the sprite key, a 6 x 6 x 6 colour cube and a grey ramp.
std::vector<uint32_t> MenuPalette() {
    // The total is 2 + 216 + 16 = 234 entries, which must stay within 256 because pixels are
    // stored as one-byte indices.
    std::vector<uint32_t> palette{0x000000, kKeyColour};
    for (uint32_t r = 0; r < 6; ++r)
        for (uint32_t g = 0; g < 6; ++g)
            for (uint32_t b = 0; b < 6; ++b) palette.push_back((r * 51) << 16 | (g * 51) << 8 | (b * 51));
    // Sixteen greys, 8, 24 and so on up to 248, fall between the cube's coarse steps of 51.
    for (uint32_t v = 8; v < 256; v += 16) palette.push_back(v << 16 | v << 8 | v);
    return palette;
}

// Smallest squared RGB distance wins. The cache is keyed by colour alone, so it must not be shared
// between palettes.
uint8_t Nearest(const std::vector<uint32_t>& palette, uint32_t rgb, std::map<uint32_t, uint8_t>& cache) {
    if (auto it = cache.find(rgb); it != cache.end()) return it->second;
    int best = 0;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
        // For example 0xFF00F6 is 1 away from the key but goes to the cube's 0xFF00FF at distance
        // 81, so it does not turn transparent.
        if (palette[i] == kKeyColour && rgb != kKeyColour) continue;  // only the key itself is keyed
        const int dr = int(rgb >> 16 & 255) - int(palette[i] >> 16 & 255);
        const int dg = int(rgb >> 8 & 255) - int(palette[i] >> 8 & 255);
        const int db = int(rgb & 255) - int(palette[i] & 255);
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index on a tie: black gets entry 0, though the
        // cube holds it again at 2.
        if (d < bestDistance) bestDistance = d, best = int(i);
    }
    return cache[rgb] = uint8_t(best);
}

// One line in the middle of the rectangle's height, centred or from its left.
void PlaceText(platform::DeviceContext& dc, const platform::Font& font, const ArtRect& r, const std::string& utf8,
               uint32_t rgb, bool centred) {
    // Converted before measuring, so that the extent is that of the string drawn; a Cyrillic
    // letter is two bytes in UTF-8 but one here.
    const std::string text = platform::Utf8ToCp1251(utf8);
    platform::Size size{};
    dc.SelectFont(&font);
    dc.GetTextExtent(text, &size);
    dc.SetTextColor(platform::MakeColorRef(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)));
    const platform::Rect clip{r.left, r.top, r.right, r.bottom};
    const int32_t x = centred ? r.left + (r.Width() - size.cx) / 2 : r.left + 2;
    dc.ExtTextOut(x, r.top + (r.Height() - size.cy) / 2, platform::kTextClipped, &clip, text);
}

}  // namespace

void Fill(platform::Bitmap& b, const ArtRect& r, uint32_t rgb) {
    for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, b.Height()); ++y)
        for (int32_t x = std::max(r.left, 0); x < std::min(r.right, b.Width()); ++x) b.SetPixel(x, y, rgb);
}

// Edges are exclusive, so a rectangle with bottom 20 gets its lower rim on row 19.
void Frame(platform::Bitmap& b, const ArtRect& r, uint32_t rgb) {
    Fill(b, {r.left, r.top, r.right, r.top + 1}, rgb);
    Fill(b, {r.left, r.bottom - 1, r.right, r.bottom}, rgb);
    Fill(b, {r.left, r.top, r.left + 1, r.bottom}, rgb);
    Fill(b, {r.right - 1, r.top, r.right, r.bottom}, rgb);
}

void Text(platform::DeviceContext& dc, const platform::Font& font, const ArtRect& r, const std::string& utf8,
          uint32_t rgb) {
    PlaceText(dc, font, r, utf8, rgb, true);
}

void LeftText(platform::DeviceContext& dc, const platform::Font& font, const ArtRect& r, const std::string& utf8,
              uint32_t rgb) {
    PlaceText(dc, font, r, utf8, rgb, false);
}

// Lines are 20 rows apart whatever the font and are not wrapped: with top 100 the third starts at
// 146. What passes the rectangle is clipped.
void Lines(platform::DeviceContext& dc, const platform::Font& font, const ArtRect& r,
           std::initializer_list<std::string> lines, uint32_t rgb) {
    dc.SelectFont(&font);
    dc.SetTextColor(platform::MakeColorRef(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)));
    const platform::Rect clip{r.left, r.top, r.right, r.bottom};
    int32_t y = r.top + 6;
    for (const std::string& line : lines) {
        dc.ExtTextOut(r.left + 8, y, platform::kTextClipped, &clip, platform::Utf8ToCp1251(line));
        y += 20;
    }
}

bool Palettised(const platform::Bitmap& bitmap, std::vector<uint8_t>& bytes, std::string& error) {
    static const std::vector<uint32_t> palette = MenuPalette();
    std::map<uint32_t, uint8_t> cache;
    BmpPicture picture;
    picture.width = bitmap.Width();
    picture.height = bitmap.Height();
    picture.bitCount = 8;
    picture.palette = palette;
    picture.pixels.reserve(bitmap.Pixels().size());
    // The top byte is masked off because the key is recognised by comparing the whole value.
    for (uint32_t rgb : bitmap.Pixels()) picture.pixels.push_back(Nearest(palette, rgb & 0xFFFFFF, cache));
    return BuildBmp(picture, bytes, error);
}


}  // namespace menu_art
