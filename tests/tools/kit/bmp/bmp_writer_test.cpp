/*
 * Builds bitmaps from generated pictures and checks them with the platform's own parser, pixel by
 * pixel, at four colour depths. Sample supplies a valid picture; the refusal test spoils such
 * pictures in one respect or another and expects BuildBmp to return false.
 */
#include <gtest/gtest.h>

#include "platform/video/bmp_image.h"
#include "tools/kit/bmp/bmp_writer.h"

namespace {

// Makes a repeatable picture whose pixels are colours at 24 bits and palette indices otherwise.
// The palette has 2 entries at one bit and 7 at four or eight, fewer than those two depths allow,
// so leaving out the colour count is a real variation. The row number is added to the index to
// make rows differ: at width 3 with 7 colours, pixel 4 gives (20 + 1) % 7 = 0.
BmpPicture Sample(int bitCount, bool topDown, int width, int height) {
    BmpPicture p;
    p.width = width;
    p.height = height;
    p.bitCount = bitCount;
    p.topDown = topDown;
    const uint32_t entries = bitCount == 24 ? 0 : std::min(1u << bitCount, 7u);
    for (uint32_t i = 0; i < entries; ++i) p.palette.push_back(0x102030u * (i + 1));
    for (int i = 0; i < width * height; ++i)
        p.pixels.push_back(bitCount == 24 ? uint32_t(i * 0x010203) & 0xFFFFFF : uint32_t(i * 5 + i / width) % entries);
    return p;
}

}  // namespace

TEST(BmpWriter, RoundTripsEveryDepthAndOrientation) {
    // The widths exercise row padding to four bytes: nine one-bit pixels need two bytes and three
    // 24-bit pixels need nine, stored as 4 and 12.
    for (int depth : {1, 4, 8, 24})
        for (bool topDown : {false, true})
            for (bool writeCount : {true, false})
                for (int width : {1, 3, 9}) {
                    BmpPicture p = Sample(depth, topDown, width, 3);
                    p.writeColorsUsed = writeCount;
                    std::vector<uint8_t> bytes;
                    std::string error;
                    ASSERT_TRUE(BuildBmp(p, bytes, error)) << error;
                    platform::BmpImage image;
                    ASSERT_TRUE(platform::ParseBmp(bytes.data(), bytes.size(), &image, &error)) << error;
                    EXPECT_EQ(image.info.width, width);
                    EXPECT_EQ(image.info.Rows(), 3);
                    EXPECT_EQ(image.info.TopDown(), topDown);
                    EXPECT_EQ(image.info.bitCount, depth);
                    for (int y = 0; y < 3; ++y)
                        for (int x = 0; x < width; ++x) {
                            // Pixels are listed from the top row down whichever way the file
                            // stores them, so the same index holds for both orientations.
                            const uint32_t v = p.pixels[size_t(y * width + x)];
                            const uint32_t want = depth == 24 ? v : p.palette[v];
                            EXPECT_EQ(platform::DibPixel(image.info, image.bits, x, y), want)
                                << depth << " bits, " << width << " wide, pixel " << x << "," << y;
                        }
                }
}

TEST(BmpWriter, RefusesPicturesItCannotStore) {
    std::vector<uint8_t> bytes;
    std::string error;
    BmpPicture p = Sample(8, false, 2, 2);
    p.bitCount = 16;
    EXPECT_FALSE(BuildBmp(p, bytes, error));
    p = Sample(4, false, 2, 2);
    // Nine fits in four bits, but the palette ends at index 6.
    p.pixels[0] = 9;  // outside the colour table
    EXPECT_FALSE(BuildBmp(p, bytes, error));
    p = Sample(1, false, 2, 2);
    p.palette.push_back(0);  // three colours at one bit
    EXPECT_FALSE(BuildBmp(p, bytes, error));
    p = Sample(24, false, 2, 2);
    // Three pixels are left for a picture of two by two.
    p.pixels.pop_back();
    EXPECT_FALSE(BuildBmp(p, bytes, error));
    p.width = 0;
    EXPECT_FALSE(BuildBmp(p, bytes, error));
}
