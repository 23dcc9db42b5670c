/*
 * Draws text, single pixels and bitmaps through a device context onto small surfaces, and converts
 * strings between UTF-8 and code page 1251. The drawing tests take the context with GetDC and hand
 * it back with ReleaseDC; where raw pixels are checked, the surface is locked only after that. The
 * text tests leave the raw reading to Scan, which measures where one 16-bit colour landed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/video/bmp_image.h"
#include "platform/video/code_page.h"
#include "platform/video/display_device.h"
#include "tests/fixtures/surface_fixture.h"

using namespace platform;
using fixtures::At;
using fixtures::Plain;

namespace {

// The box starts inside out, so the first matching pixel sets all four edges. With no match minX
// stays huge and maxX stays -1, which would pass the range checks, so the tests also demand a
// pixel count.
struct Drawn {
    int32_t minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int textPixels = 0, strayPixels = 0;
};

// Counts the pixels of one colour on a surface and where they lie; any pixel that is neither
// that colour nor the background is a stray (a grey fringe).
Drawn Scan(Surface& s, uint16_t text, uint16_t background) {
    Drawn d;
    SurfaceDesc desc;
    // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function.
    EXPECT_EQ(s.Lock(nullptr, &desc, kLockWait), kVideoOk);
    for (int y = 0; y < desc.height; ++y)
        for (int x = 0; x < desc.width; ++x) {
            uint16_t v;
            // Rows are found by pitch, the distance in bytes, which may exceed width * 2. Only
            // surfaces of two bytes a pixel can be scanned.
            std::memcpy(&v, desc.pixels + y * desc.pitch + x * 2, 2);
            if (v == text) {
                ++d.textPixels;
                d.minX = std::min(d.minX, x), d.maxX = std::max(d.maxX, x);
                d.minY = std::min(d.minY, y), d.maxY = std::max(d.maxY, y);
            } else if (v != background) {
                ++d.strayPixels;
            }
        }
    s.Unlock();
    return d;
}

}  // namespace

TEST(Text, FacesHeightsAndExtents) {
    auto arial = Font::Create("Arial", 24, 0, kWeightNormal);
    auto courier = Font::Create("Courier New", 20, 0, kWeightNormal);
    auto bold = Font::Create("MS Sans Serif", 24, 0, kWeightBold);
    ASSERT_TRUE(arial && courier && bold) << Font::LastError();
    EXPECT_EQ(arial->Height(), 24);  // a positive height is the cell height
    EXPECT_EQ(courier->Height(), 20);
    // The fixed-pitch face gives every character the same advance.
    EXPECT_EQ(courier->Extent("iiii").cx, courier->Extent("WWWW").cx);
    EXPECT_LT(arial->Extent("iiii").cx, arial->Extent("WWWW").cx);
    EXPECT_GT(bold->Extent("Wide").cx, arial->Extent("Wide").cx);
    EXPECT_EQ(arial->Extent("").cx, 0);
    // A width squeezes the characters.
    auto narrow = Font::Create("Arial", 24, 6, kWeightNormal);
    ASSERT_TRUE(narrow);
    EXPECT_LT(narrow->Extent("Hello").cx, arial->Extent("Hello").cx);
    // The same number with a minus sign measures the characters and not the cell.
    auto emHeight = Font::Create("Arial", -24, 0, kWeightNormal);
    ASSERT_TRUE(emHeight);
    EXPECT_GT(emHeight->Height(), 24);  // the character height leaves the cell taller
}

TEST(Text, GlyphsLandInsideTheExtentWithoutFringes) {
    DisplayDevice dd;
    auto font = Font::Create("Arial", 24, 0, kWeightNormal);
    ASSERT_TRUE(font);
    struct Case {
        const char* utf8;
        PixelFormat format;
    };
    for (const Case& c : {Case{"Hello, world", PixelFormat::Rgb565}, Case{"Пауза в игре", PixelFormat::Rgb565},
                          Case{"Quit?", PixelFormat::Rgb555}}) {
        const std::string text = Utf8ToCp1251(c.utf8);
        auto s = Plain(dd, 300, 40, c.format);
        std::unique_ptr<DeviceContext> dc;
        ASSERT_EQ(s->GetDC(&dc), kVideoOk);
        dc->SelectFont(font.get());
        dc->SetTextColor(MakeColorRef(255, 0, 0));
        dc->SetBkMode(kBkTransparent);
        Size extent;
        ASSERT_TRUE(dc->GetTextExtent(text, &extent));
        ASSERT_TRUE(dc->TextOut(10, 5, text));
        s->ReleaseDC(dc);
        // Full red is 31 in the top colour field: shifted by 11 in 565 it is 0xF800, by 10 in 555
        // it is 0x7C00.
        const uint16_t red = c.format == PixelFormat::Rgb565 ? 0xF800 : 0x7C00;
        Drawn d = Scan(*s, red, 0);
        EXPECT_GT(d.textPixels, 40) << c.utf8;
        EXPECT_EQ(d.strayPixels, 0) << c.utf8;
        EXPECT_GE(d.minX, 10) << c.utf8;
        // The right edge may overhang the extent by one pixel; top and bottom get no such slack.
        EXPECT_LT(d.maxX, 10 + extent.cx + 1) << c.utf8;
        EXPECT_GE(d.minY, 5) << c.utf8;
        EXPECT_LT(d.maxY, 5 + extent.cy) << c.utf8;
    }
    // The 1251 byte of a Cyrillic letter is drawn as that letter, not as the Latin-1 one.
    EXPECT_EQ(font->Extent("\xD8").cx, font->GlyphFor(U'Ш').advance);
    // Guards the check above: with equal advances it could not tell the two letters apart, since
    // 0xD8 is Ш in 1251 and Ø in Latin-1.
    EXPECT_NE(font->GlyphFor(U'Ш').advance, font->GlyphFor(U'Ø').advance);
}

TEST(Text, OpaqueBackgroundAndClipping) {
    DisplayDevice dd;
    auto font = Font::Create("Courier New", 16, 0, kWeightNormal);
    ASSERT_TRUE(font);
    auto s = Plain(dd, 120, 30);
    std::unique_ptr<DeviceContext> dc;
    ASSERT_EQ(s->GetDC(&dc), kVideoOk);
    dc->SelectFont(font.get());
    dc->SetTextColor(MakeColorRef(255, 255, 0));
    dc->SetBkColor(MakeColorRef(0, 0, 255));
    dc->SetBkMode(kBkOpaque);
    Rect clip{20, 0, 50, 30};
    ASSERT_TRUE(dc->ExtTextOut(0, 2, kTextClipped, &clip, "MMMMMMMMMM"));
    s->ReleaseDC(dc);
    // Yellow is 0xFFE0 and blue 0x001F in 565. Untouched pixels outside the clip count as strays
    // here, so strayPixels is left unchecked.
    Drawn text = Scan(*s, 0xFFE0, 0x001F);
    EXPECT_GT(text.textPixels, 0);
    EXPECT_GE(text.minX, 20);
    EXPECT_LT(text.maxX, 50);
    // Inside the clip the text cell is blue or yellow; outside nothing was touched.
    Drawn blue = Scan(*s, 0x001F, 0xFFE0);
    EXPECT_GE(blue.minX, 20);
    EXPECT_LT(blue.maxX, 50);
    EXPECT_EQ(blue.minY, 2);
    // The cell is filled over its whole height: from row 2, 16 rows end at row 17.
    EXPECT_EQ(blue.maxY, 2 + 16 - 1);
}

TEST(Text, PixelsRoundTripThroughTheSurfaceFormat) {
    DisplayDevice dd;
    auto s = Plain(dd, 4, 4);
    std::unique_ptr<DeviceContext> dc;
    ASSERT_EQ(s->GetDC(&dc), kVideoOk);
    EXPECT_EQ(dc->SetPixel(0, 0, MakeColorRef(255, 0, 255)), MakeColorRef(255, 0, 255));
    // 565 keeps 5, 6 and 5 bits, and SetPixel returns what was stored: 10 becomes step 1 of 31,
    // read back as 8; 20 is step 5 of 63, giving 20; 30 is step 3 of 31, giving 24.
    EXPECT_EQ(dc->SetPixel(1, 0, MakeColorRef(10, 20, 30)), MakeColorRef(8, 20, 24));
    EXPECT_EQ(dc->GetPixel(1, 0), MakeColorRef(8, 20, 24));
    EXPECT_EQ(dc->GetPixel(4, 0), kColorInvalid);
    EXPECT_EQ(dc->SetPixel(-1, 0, 0), kColorInvalid);
    s->ReleaseDC(dc);
    SurfaceDesc d;
    s->Lock(nullptr, &d, kLockWait);
    uint16_t v;
    std::memcpy(&v, d.pixels, 2);
    s->Unlock();
    EXPECT_EQ(v, 0xF81F);

    // A palettised surface takes the nearest palette colour.
    PaletteEntry entries[256] = {};
    // All other entries are black. (255, 10, 0) is nearest to entry 9 and white to entry 7, and
    // the surface then holds those indexes as bytes.
    entries[7] = {250, 250, 250, 0};
    entries[9] = {200, 0, 0, 0};
    std::shared_ptr<Palette> pal;
    dd.CreatePalette(kPal8Bit | kPalAllow256, entries, &pal);
    auto indexed = Plain(dd, 4, 4, PixelFormat::Pal8);
    indexed->SetPalette(pal);
    ASSERT_EQ(indexed->GetDC(&dc), kVideoOk);
    dc->SetPixel(0, 0, MakeColorRef(255, 10, 0));
    dc->SetPixel(1, 0, MakeColorRef(255, 255, 255));
    EXPECT_EQ(dc->GetPixel(0, 0), MakeColorRef(200, 0, 0));
    indexed->ReleaseDC(dc);
    indexed->Lock(nullptr, &d, kLockWait);
    EXPECT_EQ(d.pixels[0], 9);
    EXPECT_EQ(d.pixels[1], 7);
    indexed->Unlock();
}

TEST(Text, StretchingABitmapOntoASurface) {
    DisplayDevice dd;
    DibInfo info;
    info.width = 2;
    info.height = -2;  // top-down
    info.bitCount = 8;
    info.colorCount = 2;
    info.colors[0] = {255, 0, 0, 0};
    info.colors[1] = {0, 0, 255, 0};
    const uint8_t bits[8] = {0, 1, 0, 0, 1, 0, 0, 0};  // rows of 4 bytes: red blue / blue red
    auto s = Plain(dd, 4, 4);
    std::unique_ptr<DeviceContext> dc;
    ASSERT_EQ(s->GetDC(&dc), kVideoOk);
    // Each source pixel covers a 2 x 2 block, so (1, 1) shows source (0, 0), (2, 1) shows (1, 0)
    // and (0, 3) shows (0, 1). The result 4 is the height drawn, not the 2 source rows.
    EXPECT_EQ(dc->StretchDib(0, 0, 4, 4, 0, 0, 2, 2, bits, sizeof bits, info), 4);
    EXPECT_EQ(dc->GetPixel(1, 1), MakeColorRef(255, 0, 0));
    EXPECT_EQ(dc->GetPixel(2, 1), MakeColorRef(0, 0, 255));
    EXPECT_EQ(dc->GetPixel(0, 3), MakeColorRef(0, 0, 255));
    // Too few bytes for the rows: nothing is read or drawn.
    EXPECT_EQ(dc->StretchDib(0, 0, 4, 4, 0, 0, 2, 2, bits, 5, info), 0);
    Bitmap bm(2, 1);
    bm.SetPixel(0, 0, 0x00FF00);
    bm.SetPixel(1, 0, 0xFFFFFF);
    EXPECT_TRUE(dc->StretchBitmap(0, 0, 4, 4, bm, 0, 0, 2, 1));
    // This pixel was blue after the stretch above, so green proves the bitmap was drawn over it.
    EXPECT_EQ(dc->GetPixel(0, 3), MakeColorRef(0, 255, 0));
    EXPECT_EQ(dc->GetPixel(3, 0), MakeColorRef(255, 255, 255));
    s->ReleaseDC(dc);
}

TEST(Text, CodePage1251) {
    EXPECT_EQ(Utf8ToCp1251("Пауза"), "\xCF\xE0\xF3\xE7\xE0");
    EXPECT_EQ(Cp1251ToUtf8("\xCF\xE0\xF3\xE7\xE0"), "Пауза");
    EXPECT_EQ(Utf8ToCp1251("Ёё№"), "\xA8\xB8\xB9");
    EXPECT_EQ(Utf8ToCp1251("a\xE2\x82"), "a??");  // a cut sequence: each stray byte
    // A whole character that 1251 lacks gives one question mark, not one for each of its three
    // bytes.
    EXPECT_EQ(Utf8ToCp1251("日"), "?");
    // 1251 assigns no character to 0x98, which is reported as 0.
    EXPECT_EQ(Cp1251ToUnicode(0x98), 0u);
}
