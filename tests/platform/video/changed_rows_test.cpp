#include "platform/video/changed_rows.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

// A frame is compared with the one kept before it: only rows that differ change, each from its
// first changed pixel to its last, whatever the padding of the pitch holds; a frame of another
// size or format, palette indices and a forgotten frame change every row whole. The same with
// digests and with every row compared.
TEST(ChangedRows, FindsTheSpansThatDifferFromTheFrameBefore) {
    constexpr int32_t kWidth = 6, kHeight = 5, kPitch = 16;
    const ChangedSpan kSame{}, kWhole{0, kWidth};
    for (bool digests : {true, false}) {
        SCOPED_TRACE(digests ? "digests" : "rows compared");
        std::vector<uint8_t> frame(size_t(kPitch) * kHeight, 0x11);
        ChangedRows rows(digests);
        auto spans = [&] { return std::vector<ChangedSpan>(rows.Spans(), rows.Spans() + kHeight); };
        EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Rgb565), kHeight);
        EXPECT_EQ(spans(), std::vector<ChangedSpan>(kHeight, kWhole));
        EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Rgb565), 0);
        EXPECT_EQ(spans(), std::vector<ChangedSpan>(kHeight, kSame));
        frame[size_t(1 * kPitch + 11)] = 0x22;  // the last byte of row 1's last pixel
        frame[size_t(3 * kPitch + 0)] = 0x22;   // row 3: its first pixel and its third
        frame[size_t(3 * kPitch + 5)] = 0x22;
        frame[size_t(4 * kPitch + 12)] = 0x22;  // padding past the row
        EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Rgb565), 2);
        EXPECT_EQ(spans(), (std::vector<ChangedSpan>{kSame, {5, 6}, kSame, {0, 3}, kSame}));
        EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Rgb565), 0) << "the change is kept";
        frame[size_t(3 * kPitch + 5)] = 0x11;  // back as it was two frames ago
        EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Rgb565), 1);
        EXPECT_EQ(rows.Spans()[3], (ChangedSpan{2, 3}));

        EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth - 1, kHeight, PixelFormat::Rgb565), kHeight);
        EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth - 1, kHeight - 1, PixelFormat::Rgb565), kHeight - 1);
        EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth - 1, kHeight - 1, PixelFormat::Rgb555), kHeight - 1);
        EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Pal8), kHeight);
        EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Pal8), kHeight);
        EXPECT_EQ(spans(), std::vector<ChangedSpan>(kHeight, kWhole));
        EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Rgb565), kHeight);
        rows.Forget();
        EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Rgb565), kHeight);
    }
}

// The columns of a scaled rectangle that show picture columns: one to one, widened 1.6 times as
// on a full screen of 1024 x 768 (each column under the centre of its window pixels), and
// narrowed, where a column may show nowhere.
TEST(ChangedRows, ShownColumnsAreThoseShowingTheSpan) {
    struct Case {
        ChangedSpan span;
        int32_t width, shownWidth;
        ChangedSpan shown;
    } cases[] = {
        {{3, 7}, 10, 10, {3, 7}},          {{0, 640}, 640, 1024, {0, 1024}},  {{0, 1}, 640, 1024, {0, 2}},
        {{1, 2}, 640, 1024, {2, 3}},       {{639, 640}, 640, 1024, {1022, 1024}}, {{320, 321}, 640, 1024, {512, 514}},
        {{1, 2}, 4, 2, {0, 1}},            {{0, 1}, 4, 2, {}},                {{2, 3}, 4, 2, {}},
        {{}, 640, 1024, {}},
        {{5, 5}, 10, 10, {}},              {{0, 4}, 0, 10, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownColumns(c.span, c.width, c.shownWidth), c.shown)
            << c.span.left << ".." << c.span.right << " of " << c.width << " on " << c.shownWidth;
}

// The window bands that show changed spans, scaled as the present scales: 4 x 4 picture pixels on
// 40 x 10 window pixels show rows 0 0 1 1 1 2 2 3 3 3 and ten window columns a picture column;
// bands close together are joined, as wide as the widest of their rows.
TEST(ChangedRows, ChangedBandsAreTheWindowPartsShowingChangedSpans) {
    const Rect rect{7, 20, 47, 30};
    const ChangedSpan none{}, all{0, 4};
    struct Case {
        std::vector<ChangedSpan> spans;
        int32_t bridge;
        std::vector<Rect> bands;
    } cases[] = {
        {{none, none, none, none}, 1, {}},
        {{all, all, all, all}, 1, {rect}},
        {{none, {1, 2}, none, none}, 1, {{17, 22, 27, 25}}},
        {{all, none, none, {3, 4}}, 1, {{7, 20, 47, 22}, {37, 27, 47, 30}}},
        {{all, none, none, {3, 4}}, 5, {{7, 20, 47, 22}, {37, 27, 47, 30}}},
        {{{2, 3}, none, none, {0, 1}}, 6, {{7, 20, 37, 30}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ChangedBands(rect, 4, 4, c.spans.data(), c.bridge), c.bands) << c.bridge;
    EXPECT_TRUE(ChangedBands(Rect{}, 1, 1, &all, 1).empty());
}
