// Damaged BMP members and files: every cut and a few hundred seeded corruptions of a small
// valid picture give either a refusal or a surface of a size the bytes hold.
#include <gtest/gtest.h>

#include "app/archive/harrik_file.h"
#include "app/report/message_report.h"
#include "app/surfaces/bitmap_surfaces.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fixtures/damaged_input.h"
#include "tools/kit/bmp/bmp_writer.h"
#include "tools/kit/byte_writer.h"

using namespace platform;

namespace {

class DamagedBitmaps : public ::testing::Test {
protected:
    std::vector<uint8_t> Valid() {
        BmpPicture p;
        p.width = 4;
        p.height = 3;
        p.palette = {0xFF0000, 0x00FF00, 0x0000FF};
        for (int i = 0; i < 12; ++i) p.pixels.push_back(uint32_t(i % 3));
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_TRUE(BuildBmp(p, out, error)) << error;
        return out;
    }

    // The picture as an archive member, loaded; null when refused, which is always reported.
    std::string archivePath;
    std::shared_ptr<Surface> FromArchive(const std::vector<uint8_t>& bmp) {
        HarrikFile archive;
        archivePath = dir.Write("b.hrk", ArchiveBytes({{"pic.bmp", bmp}}));
        EXPECT_EQ(archive.Open(archivePath.c_str(), 1), 1);
        reports.Clear();
        auto surface = LoadBitmapSurface(&display, "Art\\pic.bmp", 0, 0, &archive);
        if (!surface) {
            EXPECT_FALSE(reports.Texts().empty()) << "refused without a report";
        }
        EXPECT_EQ(archive.LockedCount(), 0);
        return surface;
    }

    // A loaded picture's rows must all have been in the bytes.
    static void ExpectFits(const std::shared_ptr<Surface>& surface, const std::vector<uint8_t>& bmp) {
        if (!surface) return;
        EXPECT_GT(surface->Width(), 0);
        EXPECT_GT(surface->Height(), 0);
        EXPECT_LE(uint64_t(surface->Width()) * uint64_t(surface->Height()), uint64_t(bmp.size()) * 8);
    }

    TempDir dir;
    ScopedSetting dataRoot{platform::kSettingDataRoot, dir.Path()};
    DisplayDevice display;
    MessageReportCapture reports;
};

}  // namespace

TEST_F(DamagedBitmaps, ValidPictureStillLoads) {
    auto fromArchive = FromArchive(Valid());
    ASSERT_TRUE(fromArchive);
    EXPECT_EQ(fromArchive->Width(), 4);
    EXPECT_EQ(fromArchive->Height(), 3);
    auto fromFile = LoadBitmapImageSurface(&display, dir.Write("v.bmp", Valid()).c_str(), 0, 0);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->Width(), 4);
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(DamagedBitmaps, CutAndCorruptedPicturesAreRefusedOrLoadInBounds) {
    fixtures::SweepDamagedCopies(Valid(), 0x5355, 300, [&](const std::vector<uint8_t>& bmp) {
        ExpectFits(FromArchive(bmp), bmp);
        ExpectFits(LoadBitmapImageSurface(&display, dir.Write("d.bmp", bmp).c_str(), 0, 0), bmp);
    });
}

// A header claiming more rows than the member holds was once given its surface first (up to
// 8192 x 8192) and refused only when drawn; now it is refused before, for the reason it is.
TEST_F(DamagedBitmaps, PictureLargerThanItsBytesIsRefusedBeforeASurfaceIsMade) {
    for (uint32_t side : {8192u, 9000u}) {
        std::vector<uint8_t> bmp = Valid();
        for (size_t field : {18u, 22u}) ASSERT_TRUE(kit::ByteWriter(bmp).PatchU32(field, side));
        EXPECT_FALSE(FromArchive(bmp)) << side;
        ASSERT_EQ(reports.Texts().size(), 1u) << side;
        EXPECT_EQ(reports.Texts()[0],
                  "The pixel data of the bitmap pic.bmp is shorter than its rows\n  File: " + archivePath + "\r\n");
    }
}
