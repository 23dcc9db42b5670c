#include "platform/video/changed_rows.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

std::vector<int32_t> MarkedRows(const ChangedRows& rows, int32_t height) {
    std::vector<int32_t> marked;
    for (int32_t y = 0; y < height; ++y)
        if (rows.Marks()[y]) marked.push_back(y);
    return marked;
}

}  // namespace

// A frame is compared with the one kept before it: only rows that differ are marked, whatever
// the padding of the pitch holds; a frame of another size or format, palette indices and a
// forgotten frame mark every row.
TEST(ChangedRows, MarksTheRowsThatDifferFromTheFrameBefore) {
    constexpr int32_t kWidth = 6, kHeight = 5, kPitch = 16;
    std::vector<uint8_t> frame(size_t(kPitch) * kHeight, 0x11);
    ChangedRows rows;
    EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Rgb565), kHeight);
    EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Rgb565), 0);
    frame[size_t(1 * kPitch + 11)] = 0x22;  // the last byte of row 1's last pixel
    frame[size_t(3 * kPitch + 0)] = 0x22;
    frame[size_t(4 * kPitch + 12)] = 0x22;  // padding past the row
    EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Rgb565), 2);
    EXPECT_EQ(MarkedRows(rows, kHeight), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Rgb565), 0) << "the change is kept";

    EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth - 1, kHeight, PixelFormat::Rgb565), kHeight);
    EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth - 1, kHeight - 1, PixelFormat::Rgb565), kHeight - 1);
    EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth - 1, kHeight - 1, PixelFormat::Rgb555), kHeight - 1);
    EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Pal8), kHeight);
    EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Pal8), kHeight);
    EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Rgb565), kHeight);
    rows.Forget();
    EXPECT_EQ(rows.Compare(frame.data(), kPitch, kWidth, kHeight, PixelFormat::Rgb565), kHeight);
}

// The window rows that show a marked frame row, scaled as the present scales: 4 frame rows on 10
// window rows show rows 0 0 1 1 1 2 2 3 3 3; bands close together are joined.
TEST(ChangedRows, MarkedBandsAreTheWindowRowsShowingMarkedRows) {
    const Rect rect{7, 20, 47, 30};
    struct Case {
        std::vector<uint8_t> marks;
        int32_t bridge;
        std::vector<Rect> bands;
    } cases[] = {
        {{0, 0, 0, 0}, 1, {}},
        {{1, 1, 1, 1}, 1, {rect}},
        {{0, 1, 0, 0}, 1, {{7, 22, 47, 25}}},
        {{1, 0, 0, 1}, 1, {{7, 20, 47, 22}, {7, 27, 47, 30}}},
        {{1, 0, 0, 1}, 5, {{7, 20, 47, 22}, {7, 27, 47, 30}}},
        {{1, 0, 0, 1}, 6, {{7, 20, 47, 30}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarkedBands(rect, 4, c.marks.data(), c.bridge), c.bands)
            << int(c.marks[0]) << int(c.marks[1]) << int(c.marks[2]) << int(c.marks[3]) << " bridge " << c.bridge;
    }
    const uint8_t one = 1;
    EXPECT_TRUE(MarkedBands(Rect{}, 1, &one, 1).empty());
}
