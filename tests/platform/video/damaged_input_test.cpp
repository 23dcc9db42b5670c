// Damaged BMP files: every cut and a few hundred seeded corruptions of small valid pictures are
// either refused with a reason or read with a size and pixel rows that fit the file.
#include <gtest/gtest.h>

#include "platform/video/bmp_image.h"
#include "tests/fixtures/damaged_input.h"
#include "tools/kit/bmp/bmp_writer.h"
#include "tools/kit/byte_writer.h"

using namespace platform;

namespace {

std::vector<uint8_t> ValidBmp(int bitCount, bool topDown, bool writeColorsUsed) {
    BmpPicture p;
    p.width = 5;
    p.height = 3;
    p.bitCount = bitCount;
    p.topDown = topDown;
    p.writeColorsUsed = writeColorsUsed;
    const uint32_t colours = bitCount == 1 ? 2 : 4;
    for (int i = 0; i < 15; ++i) p.pixels.push_back(bitCount == 24 ? 0x102030u * uint32_t(i) : uint32_t(i) % colours);
    if (bitCount != 24) p.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    p.palette.resize(bitCount == 24 ? 0 : colours);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(BuildBmp(p, out, error)) << error;
    return out;
}

void ReadBmp(const std::vector<uint8_t>& bytes) {
    BmpImage image;
    std::string error;
    if (!ParseBmp(bytes.data(), bytes.size(), &image, &error)) {
        EXPECT_FALSE(error.empty()) << "refused without a reason";
        return;
    }
    const DibInfo& info = image.info;
    ASSERT_GT(info.width, 0);
    ASSERT_GT(info.Rows(), 0);
    EXPECT_LE(info.colorCount, 256);
    ASSERT_GE(image.bits, bytes.data());
    ASSERT_EQ(image.bits + image.bitsSize, bytes.data() + bytes.size());
    ASSERT_GE(image.bitsSize, info.RowBytes() * size_t(info.Rows()));
    // Both the picture's own size and a stretch read every pixel through the same rows.
    for (int32_t size : {0, 7}) {
        Bitmap bitmap;
        ASSERT_TRUE(Bitmap::FromBmp(bytes.data(), bytes.size(), size, size, &bitmap, &error)) << error;
        EXPECT_EQ(bitmap.Width(), size ? size : info.width);
        EXPECT_EQ(bitmap.Height(), size ? size : info.Rows());
    }
}

}  // namespace

TEST(DamagedBmp, ValidPicturesStillRead) {
    for (int depth : {1, 4, 8, 24}) {
        std::vector<uint8_t> bytes = ValidBmp(depth, depth == 4, depth != 8);
        Bitmap bitmap;
        std::string error;
        ASSERT_TRUE(Bitmap::FromBmp(bytes.data(), bytes.size(), 0, 0, &bitmap, &error)) << depth << ": " << error;
        EXPECT_EQ(bitmap.Width(), 5);
        EXPECT_EQ(bitmap.Height(), 3);
        EXPECT_EQ(bitmap.Pixel(1, 0), depth == 24 ? 0x102030u : 0x00FF00u);
    }
}

TEST(DamagedBmp, CutAndCorruptedPicturesAreRefusedOrReadInBounds) {
    fixtures::SweepDamagedCopies(ValidBmp(8, false, true), 0x424D, 300, ReadBmp);
    fixtures::SweepDamagedCopies(ValidBmp(4, true, false), 0x4234, 200, ReadBmp);
    fixtures::SweepDamagedCopies(ValidBmp(24, false, true), 0x4232, 200, ReadBmp);
}

// The most negative height once overflowed when its row count was taken.
TEST(DamagedBmp, MostNegativeHeightIsRefused) {
    std::vector<uint8_t> bytes = ValidBmp(8, false, true);
    ASSERT_TRUE(kit::ByteWriter(bytes).PatchU32(22, 0x80000000u));
    BmpImage image;
    std::string error;
    EXPECT_FALSE(ParseBmp(bytes.data(), bytes.size(), &image, &error));
    EXPECT_EQ(error, "the picture size is out of range");
}
