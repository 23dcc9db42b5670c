#include "platform/video/frame_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/video/surface.h"

using namespace platform;

namespace {

// A channel of `bits` widened to eight, rounded down: what the window has always shown.
uint32_t Widened(uint32_t v, int bits) { return v * 255 / ((1u << bits) - 1); }

uint32_t Expected565(uint16_t v) {
    return 0xFF000000u | Widened(v >> 11, 5) << 16 | Widened((v >> 5) & 63, 6) << 8 | Widened(v & 31, 5);
}

}  // namespace

// Every 565 value, through the vector steps and the scalar tail alike: rows of each length
// around the vector width, starting at an odd pixel, never writing past their end.
TEST(FrameConversion, Every565ValueWidensAsTheWindowShowedItAtEveryRowLength) {
    std::vector<uint16_t> all(65536 + 1);
    for (uint32_t v = 0; v < 65536; ++v) all[v + 1] = uint16_t(v);
    std::vector<uint32_t> out(65536 + 1);
    Rgb565ToXrgb8888(all.data() + 1, out.data(), 65536);
    for (uint32_t v = 0; v < 65536; ++v) ASSERT_EQ(out[v], Expected565(uint16_t(v))) << "value " << v;
    for (int32_t count = 0; count <= 17; ++count) {
        std::vector<uint32_t> row(size_t(count) + 1, 0xDEADBEEFu);
        Rgb565ToXrgb8888(all.data() + 1 + 1000, row.data(), count);
        for (int32_t x = 0; x < count; ++x) EXPECT_EQ(row[size_t(x)], Expected565(uint16_t(1000 + x)));
        EXPECT_EQ(row[size_t(count)], 0xDEADBEEFu) << "a row of " << count;
    }
}

// The other surface formats through the whole-picture conversion, with pitches wider than the
// rows on both sides: the padding is neither read into pixels nor written.
TEST(FrameConversion, EveryFormatConvertsRowByRowWithinItsPitches) {
    constexpr int32_t kWidth = 5, kHeight = 3, kPitch = 16, kOutPitch = 24;
    PaletteEntry entries[256] = {};
    for (int i = 0; i < 16; ++i) entries[i] = {uint8_t(i * 16), uint8_t(255 - i), uint8_t(i), 0};
    const Palette palette16(kPal4Bit, entries);
    struct Case {
        PixelFormat format;
        const Palette* palette;
        uint32_t (*expected)(uint32_t);
    } cases[] = {
        {PixelFormat::Rgb565, nullptr, [](uint32_t v) { return Expected565(uint16_t(v)); }},
        {PixelFormat::Rgb555, nullptr,
         [](uint32_t v) {
             return 0xFF000000u | Widened((v >> 10) & 31, 5) << 16 | Widened((v >> 5) & 31, 5) << 8 |
                    Widened(v & 31, 5);
         }},
        {PixelFormat::Argb4444, nullptr,
         [](uint32_t v) {
             return 0xFF000000u | ((v >> 8) & 15) * 17 << 16 | ((v >> 4) & 15) * 17 << 8 | (v & 15) * 17;
         }},
        {PixelFormat::Pal8, &palette16,
         [](uint32_t v) {
             const uint32_t i = v % 16;  // indices past a small palette wrap
             return 0xFF000000u | (i * 16) << 16 | (255 - i) << 8 | i;
         }},
        {PixelFormat::Pal8, nullptr, [](uint32_t v) { return 0xFF000000u | v << 16 | v << 8 | v; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        const int bytes = BytesPerPixel(c.format);
        std::vector<uint8_t> pixels(size_t(kPitch) * kHeight, 0xAB);
        std::vector<uint32_t> values;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const uint32_t v = bytes == 1 ? uint32_t(40 * y + 7 * x) : uint32_t(0x9E37 * (y * kWidth + x + 1));
                std::memcpy(&pixels[size_t(y * kPitch + x * bytes)], &v, size_t(bytes));
                values.push_back(bytes == 1 ? v & 0xFF : v & 0xFFFF);
            }
        }
        std::vector<uint8_t> out(size_t(kOutPitch) * kHeight, 0xCD);
        ConvertToXrgb8888(pixels.data(), kPitch, kWidth, kHeight, c.format, c.palette, out.data(), kOutPitch);
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                uint32_t got;
                std::memcpy(&got, &out[size_t(y * kOutPitch + x * 4)], 4);
                EXPECT_EQ(got, c.expected(values[size_t(y * kWidth + x)])) << x << ", " << y;
            }
            for (int32_t b = kWidth * 4; b < kOutPitch; ++b) EXPECT_EQ(out[size_t(y * kOutPitch + b)], 0xCD);
        }
    }
}
