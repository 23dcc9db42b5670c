#include "platform/video/frame_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/video/changed_rows.h"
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

// The window's rectangle for the frame: the largest of the frame's aspect, centred, the side
// that limits the scale filling the output.
TEST(FrameConversion, FitFrameKeepsTheAspectInTheMiddle) {
    struct Case {
        int32_t outWidth, outHeight;
        Rect expected;
    } cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1024, 768, {0, 0, 1024, 768}},
        {1920, 1080, {240, 0, 1680, 1080}},
        {640, 960, {0, 240, 640, 720}},
        {1000, 700, {33, 0, 966, 700}},
        {641, 480, {0, 0, 640, 480}},
        {0, 768, {}},
        {1024, -1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitFrame(c.outWidth, c.outHeight, 640, 480), c.expected) << c.outWidth << " x " << c.outHeight;
    EXPECT_EQ(FitFrame(1024, 768, 0, 480), Rect{});
}

namespace {

// `rect` of a target of `w` x `h` words after scaling a picture of `pw` x `ph` 565 pixels into
// it, each target pixel against the picture pixel under its centre; the words outside stay. With
// `spans`, the pixels that show a span are written, the others at most with what they show (the
// steps of eight may take a few neighbours along), and rows that show an empty span not at all.
void ExpectScaled(int32_t pw, int32_t ph, int32_t w, int32_t h, const Rect& rect,
                  const ChangedSpan* spans = nullptr) {
    std::vector<uint16_t> picture(size_t(pw) * size_t(ph) + 1);  // rows start on odd pixels
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint16_t(0x9E37 * (i + 1));
    const auto* first = reinterpret_cast<const uint8_t*>(picture.data() + 1);
    std::vector<uint32_t> out(size_t(w) * size_t(h), 0xDEADBEEFu);
    ScaleToXrgb8888(first, pw * 2, pw, ph, PixelFormat::Rgb565, nullptr, reinterpret_cast<uint8_t*>(out.data()), w * 4,
                    rect, spans);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t got = out[size_t(y * w + x)];
            if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) {
                ASSERT_EQ(got, 0xDEADBEEFu) << x << ", " << y;
                continue;
            }
            const int32_t px = (2 * (x - rect.left) + 1) * pw / (2 * rect.Width());
            const int32_t py = (2 * (y - rect.top) + 1) * ph / (2 * rect.Height());
            const uint32_t expected = Expected565(picture[size_t(py * pw + px) + 1]);
            if (spans && spans[py].Empty()) {
                ASSERT_EQ(got, 0xDEADBEEFu) << x << ", " << y << " shows an unchanged row";
            } else if (spans && (px < spans[py].left || px >= spans[py].right)) {
                ASSERT_TRUE(got == 0xDEADBEEFu || got == expected) << x << ", " << y << " beside the span";
            } else {
                ASSERT_EQ(got, expected) << x << ", " << y;
            }
        }
    }
}

}  // namespace

// Scaling into a rectangle of a wider target: widened by any factor (eight pixels a step and the
// tail), narrowed, the frame's own size, taller and shorter, rows shown twice copied whole.
TEST(FrameConversion, ScaledFramesShowThePixelUnderEachCentre) {
    ExpectScaled(5, 3, 40, 9, {3, 1, 26, 8});        // 4.6 x wider, 2.33 x taller: a row too short for eights
    ExpectScaled(64, 48, 110, 80, {3, 2, 105, 78});  // 1.6 x, the full screen of a 640 x 480 frame
    ExpectScaled(9, 4, 12, 6, {1, 1, 5, 3});         // narrowed and shortened: columns and rows left out
    ExpectScaled(17, 5, 20, 7, {2, 1, 19, 6});       // the picture's own size, converted in place
    // Only the spans of the picture rows that changed, rows shown twice included: none, one pixel
    // at either end or inside, a few in the steps of eight and past them, all of a row.
    std::vector<ChangedSpan> spans(48);
    const ChangedSpan kinds[] = {{}, {0, 1}, {63, 64}, {20, 21}, {5, 30}, {40, 64}, {0, 64}};
    for (size_t y = 0; y < spans.size(); ++y) spans[y] = kinds[y % std::size(kinds)];
    ExpectScaled(64, 48, 110, 80, {3, 2, 105, 78}, spans.data());
    ExpectScaled(64, 48, 64, 48, {0, 0, 64, 48}, spans.data());
    ExpectScaled(64, 48, 40, 30, {0, 0, 40, 30}, spans.data());
    // Hand-worked: two pixels A B into four show A A B B, into three A B B.
    const uint16_t two[2] = {0xF800, 0x001F};
    uint32_t out[4] = {};
    ScaleToXrgb8888(reinterpret_cast<const uint8_t*>(two), 4, 2, 1, PixelFormat::Rgb565, nullptr,
                    reinterpret_cast<uint8_t*>(out), 16, {0, 0, 4, 1});
    EXPECT_EQ(std::vector<uint32_t>(out, out + 4),
              (std::vector<uint32_t>{0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu}));
    ScaleToXrgb8888(reinterpret_cast<const uint8_t*>(two), 4, 2, 1, PixelFormat::Rgb565, nullptr,
                    reinterpret_cast<uint8_t*>(out), 16, {0, 0, 3, 1});
    EXPECT_EQ(std::vector<uint32_t>(out, out + 3), (std::vector<uint32_t>{0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu}));
}

// A picture scaled in bands of its rows, as threads scale it, is the picture scaled whole.
TEST(FrameConversion, BandsOfRowsMakeUpTheWholePicture) {
    constexpr int32_t kWidth = 64, kHeight = 48, kOut = 110 * 80;
    std::vector<uint16_t> picture(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint16_t(0x9E37 * (i + 1));
    const auto* pixels = reinterpret_cast<const uint8_t*>(picture.data());
    const Rect rect{3, 2, 105, 78};
    std::vector<uint32_t> whole(kOut), banded(kOut);
    ScaleToXrgb8888(pixels, kWidth * 2, kWidth, kHeight, PixelFormat::Rgb565, nullptr,
                    reinterpret_cast<uint8_t*>(whole.data()), 110 * 4, rect);
    const FrameScaler scaler(kWidth, kHeight, rect);
    EXPECT_TRUE(scaler.Fits(kWidth, kHeight, rect));
    EXPECT_FALSE(scaler.Fits(kWidth, kHeight, Rect{0, 0, 110, 80}));
    const std::pair<int32_t, int32_t> bands[] = {{16, 23}, {0, 7}, {40, 48}, {7, 16}, {23, 40}};
    for (const auto& [first, end] : bands)
        scaler.Rows(pixels, kWidth * 2, PixelFormat::Rgb565, nullptr, reinterpret_cast<uint8_t*>(banded.data()), 110 * 4,
                    first, end);
    EXPECT_EQ(banded, whole);
}

// A picture already in 32-bit words (an in-game dialog over the frame) scales the same way.
TEST(FrameConversion, ScaledWordPicturesKeepTheirWords) {
    const uint32_t picture[2 * 3] = {1, 2, 3, 4, 5, 6};
    std::vector<uint32_t> out(6 * 4, 0);
    ScaleXrgb8888(picture, 3, 2, reinterpret_cast<uint8_t*>(out.data()), 6 * 4, {0, 0, 6, 4});
    EXPECT_EQ(out, (std::vector<uint32_t>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6}));
    // Wide enough for steps of eight, which read the picture row itself up to its last word.
    std::vector<uint32_t> wide(40);
    for (uint32_t i = 0; i < 40; ++i) wide[i] = 100 + i;
    std::vector<uint32_t> spread(67, 0);
    ScaleXrgb8888(wide.data() + 20, 20, 1, reinterpret_cast<uint8_t*>(spread.data()), 67 * 4, {0, 0, 67, 1});
    for (int32_t x = 0; x < 67; ++x) EXPECT_EQ(spread[size_t(x)], uint32_t(120 + (2 * x + 1) * 20 / 134)) << x;
}
