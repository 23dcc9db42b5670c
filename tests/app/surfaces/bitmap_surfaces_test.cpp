/*
 * Builds small BMP pictures in memory, hands them to the loaders as archive members, resources or
 * files, and checks the resulting 16-bit pixels or the reports of a refusal. Picture makes the
 * image, Bmp encodes it, and Archive writes and opens an archive whose path the fixture removes at
 * the end. The message capture is shared by a whole test, so it is cleared wherever reports are
 * counted per picture. Archive tests also check that no entry stays locked, whether the load
 * succeeded or not.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/archive/harrik_file.h"
#include "app/report/message_report.h"
#include "app/surfaces/bitmap_surfaces.h"
#include "app/surfaces/surface_drawing.h"
#include "platform/base/settings.h"
#include "platform/video/resources.h"
#include "tests/fixtures/surface_fixture.h"
#include "tools/kit/archive/hrk_writer.h"
#include "tools/kit/bmp/bmp_writer.h"

using namespace platform;
using fixtures::At;
using fixtures::Plain;

namespace {

// A 3 x 2 picture: red green blue / white black red, as 565 values.
const uint16_t kExpected[2][3] = {{0xF800, 0x07E0, 0x001F}, {0xFFFF, 0x0000, 0xF800}};

// The pixels are listed top row first for either orientation, so the same expected table serves
// both. At 24 bits they are colours, otherwise palette indices; index 0 is used twice because the
// first and last pixels are both red.
BmpPicture Picture(int bitCount, bool topDown) {
    BmpPicture p;
    p.width = 3;
    p.height = 2;
    p.bitCount = bitCount;
    p.topDown = topDown;
    const uint32_t colours[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFF0000};
    if (bitCount == 24) {
        p.pixels.assign(colours, colours + 6);
    } else if (bitCount == 1) {
        // Two colours cannot show the usual picture, so this one is a 2 x 2 chequer: white black /
        // black white.
        p.width = 2;
        p.palette = {0x000000, 0xFFFFFF};
        p.pixels = {1, 0, 0, 1};
    } else {
        p.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000};
        p.pixels = {0, 1, 2, 3, 4, 0};
    }
    return p;
}

class BitmapSurfaces : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& f : files) std::remove(f.c_str());
    }
    // An archive holding the given members, opened.
    void Archive(std::vector<HrkMember> members) {
        std::string error;
        // The number of files so far goes into the name, so a second archive in the same test does
        // not overwrite the first.
        const std::string path = ::testing::TempDir() + "bitmaps_" + std::to_string(files.size()) + ".hrk";
        ASSERT_TRUE(WriteHrkArchive(path, std::move(members), error)) << error;
        files.push_back(path);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(archive.Open(path.c_str(), 4), 1);
    }
    std::vector<uint8_t> Bmp(const BmpPicture& p) {
        std::vector<uint8_t> bytes;
        std::string error;
        // ASSERT cannot be used in a function that returns a value, so a failed build is recorded
        // and the test goes on.
        EXPECT_TRUE(BuildBmp(p, bytes, error)) << error;
        return bytes;
    }
    DisplayDevice display;
    HarrikFile archive;
    MessageReportCapture capture;
    // A reference to the capture's own list, so it follows new reports and Clear; it must be
    // declared after `capture`.
    const std::vector<std::string>& reports = capture.Texts();
    std::vector<std::string> files;
};

}  // namespace

TEST_F(BitmapSurfaces, LoadsEveryAcceptedDepthAndOrientation) {
    std::vector<HrkMember> members;
    const int depths[] = {4, 8, 24};
    for (int depth : depths)
        for (bool topDown : {false, true})
            members.push_back(
                {"pic" + std::to_string(depth) + (topDown ? "t" : "b") + ".bmp", Bmp(Picture(depth, topDown))});
    members.push_back({"mono.bmp", Bmp(Picture(1, false))});
    Archive(std::move(members));
    for (int depth : depths)
        for (bool topDown : {false, true}) {
            // The members were stored without a directory, so the load works only if the loader
            // drops everything up to the last backslash.
            const std::string name = "Art\\Pics\\pic" + std::to_string(depth) + (topDown ? "t" : "b") + ".bmp";
            auto s = LoadBitmapSurface(&display, name.c_str(), 0, 0, &archive);
            ASSERT_TRUE(s) << name;
            EXPECT_FALSE(s->InVideoMemory());
            ASSERT_EQ(s->Width(), 3);
            ASSERT_EQ(s->Height(), 2);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) EXPECT_EQ(At(*s, x, y), kExpected[y][x]) << name << " " << x << "," << y;
        }
    auto mono = LoadBitmapSurface(&display, "mono.bmp", 0, 0, &archive);
    ASSERT_TRUE(mono);
    EXPECT_EQ(At(*mono, 0, 0), 0xFFFF);
    EXPECT_EQ(At(*mono, 1, 0), 0);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(archive.LockedCount(), 0);  // every entry was unlocked again
}

TEST_F(BitmapSurfaces, AFullColourTableWhenTheUsedCountIsZero) {
    for (int depth : {4, 8}) {
        BmpPicture p = Picture(depth, false);
        // A used count of zero means the full table for the depth, so a reader that took it
        // literally would look for the pixels too early.
        p.writeColorsUsed = false;  // the table then has 16 or 256 entries
        std::vector<uint8_t> bytes = Bmp(p);
        // For 4 bits this is 14 + 40 + 64 + 8 = 126 bytes, for 8 bits 14 + 40 + 1024 + 8 = 1086. A
        // row of three pixels takes 2 or 3 bytes before padding.
        EXPECT_EQ(bytes.size(), 14u + 40u + (4u << depth) + 2u * 4u);  // two rows padded to 4 bytes
        Archive({{"full.bmp", bytes}});
        auto s = LoadBitmapSurface(&display, "full.bmp", 0, 0, &archive);
        ASSERT_TRUE(s) << depth;
        EXPECT_EQ(At(*s, 2, 0), 0x001F);
        // The same archive object is opened again in the next round.
        archive.Close();
    }
}

TEST_F(BitmapSurfaces, DamagedPicturesAreReportedAndRefused) {
    // The base picture has 14 + 40 + 5 x 4 + 2 x 4 = 82 bytes. The copies below each damage one
    // thing, at offsets counted from the info header, which starts at byte 14.
    std::vector<uint8_t> good = Bmp(Picture(8, false));
    // Cuts the info header after 26 of its 40 bytes.
    std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 40);
    std::vector<uint8_t> shortRows(good.begin(), good.end() - 3);
    std::vector<uint8_t> tooManyColours = good;
    // The used count is little endian, so the bytes 01 01 read as 257, one more than 8 bits can
    // index.
    tooManyColours[14 + 32] = 0x01;  // 257 colours
    tooManyColours[14 + 33] = 0x01;
    std::vector<uint8_t> tableOff = good;
    // The table alone would need 200 x 4 = 800 bytes of an 82-byte entry.
    tableOff[14 + 32] = 200;  // 200 entries run past the entry
    std::vector<uint8_t> compressed = good;
    // Compression type 1 is run-length coding for 8-bit pixels.
    compressed[14 + 16] = 1;
    std::vector<uint8_t> sixteen = good;
    // A depth of 16 is a legal BMP value, but not one the loader takes.
    sixteen[14 + 14] = 16;
    Archive({{"a.bmp", shortHeader},
             {"b.bmp", shortRows},
             {"c.bmp", tooManyColours},
             {"d.bmp", tableOff},
             {"e.bmp", compressed},
             {"f.bmp", sixteen}});
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp", "f.bmp"}) {
        capture.Clear();
        EXPECT_EQ(LoadBitmapSurface(&display, name, 0, 0, &archive), nullptr) << name;
        EXPECT_EQ(reports.size(), 1u) << name;
    }
    EXPECT_EQ(archive.LockedCount(), 0);
}

TEST_F(BitmapSurfaces, MissingArchiveMemberAndSurfaceFailures) {
    // Having no archive at all gives null without a report, unlike a member that is missing from
    // an open one.
    EXPECT_EQ(LoadBitmapSurface(&display, "x.bmp", 0, 0, nullptr), nullptr);
    EXPECT_TRUE(reports.empty());
    BmpPicture huge = Picture(24, false);
    // All 9000 pixels are really in the member, so the refusal comes from creating the surface and
    // not from short data. It gives two reports: first the device's error, then the loader's own.
    huge.width = 9000;
    huge.height = 1;
    huge.pixels.assign(9000, 0);
    Archive({{"there.bmp", Bmp(Picture(8, false))}, {"huge.bmp", Bmp(huge)}});
    EXPECT_EQ(LoadBitmapSurface(&display, "Art\\missing.bmp", 0, 0, &archive), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Could not find filename missing.bmp in HarrikFile"), std::string::npos);
    capture.Clear();
    EXPECT_EQ(LoadBitmapSurface(&display, "huge.bmp", 0, 0, &archive), nullptr);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("Direct 3D returned the following error:  "), std::string::npos);
    EXPECT_NE(reports[1].find("604: Can't create DirectDraw Surface for HarrikFile"), std::string::npos);
}

TEST_F(BitmapSurfaces, ImagesFromResourcesAndFilesStretchOntoTheSurface) {
    // Static, because the table points into these bytes and the registration may be used after the
    // test has returned.
    static std::vector<uint8_t> bytes = Bmp(Picture(24, false));
    static const Resource table[] = {{"test_arrow", "bitmap", bytes.data(), bytes.size()}};
    RegisterResources(table, 1);
    auto s = LoadBitmapImageSurface(&display, "TEST_ARROW", 0, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(At(*s, 1, 0), 0x07E0);
    // Doubling both sides maps pixel (5,3) back to (2,1), which is red, and (2,0) to (1,0), which
    // is green.
    auto big = LoadBitmapImageSurface(&display, "test_arrow", 6, 4);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->Width(), 6);
    EXPECT_EQ(At(*big, 5, 3), 0xF800);
    EXPECT_EQ(At(*big, 2, 0), 0x07E0);
    const std::string file = ::testing::TempDir() + "image_file.bmp";
    std::string error;
    ASSERT_TRUE(WriteBmpFile(file, Picture(8, true), error));
    files.push_back(file);
    auto fromFile = LoadBitmapImageSurface(&display, file.c_str(), 0, 0);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(At(*fromFile, 0, 1), 0xFFFF);
    EXPECT_EQ(LoadBitmapImageSurface(&display, "no_such_picture", 0, 0), nullptr);

    // A part of a bitmap onto a whole surface; missing arguments fail.
    Bitmap bm;
    ASSERT_TRUE(Bitmap::FromBmp(bytes.data(), bytes.size(), 0, 0, &bm, nullptr));
    // The source is the single pixel at (2,1), stretched over the whole 3 x 2 surface.
    EXPECT_EQ(CopyBitmapToSurface(s.get(), &bm, 2, 1, 1, 1), kVideoOk);
    EXPECT_EQ(At(*s, 0, 0), 0xF800);
    EXPECT_EQ(At(*s, 2, 1), 0xF800);
    EXPECT_EQ(CopyBitmapToSurface(nullptr, &bm, 0, 0, 0, 0), kErrGeneric);
    EXPECT_EQ(CopyBitmapToSurface(s.get(), nullptr, 0, 0, 0, 0), kErrGeneric);
}

// The file fallback takes its name as the game writes it: below the data root, with '\' and
// in any case; a resource that does not decode is tried as a file too.
TEST_F(BitmapSurfaces, ImageFilesAreFoundAsGamePathsAlsoBehindABrokenResource) {
    const std::string root = ::testing::TempDir() + "image_root";
    // Restoring the setting in a destructor covers the early return of a failed ASSERT, so later
    // tests keep their data root.
    struct DataRoot {
        explicit DataRoot(const std::string& path) : before(Settings::Get().Value(kSettingDataRoot)) {
            Settings::Get().Set(kSettingDataRoot, path);
        }
        ~DataRoot() { Settings::Get().Set(kSettingDataRoot, before); }
        std::string before;
    } dataRoot(root);
    std::filesystem::create_directories(root + "/Art/Pics");
    std::string error;
    ASSERT_TRUE(WriteBmpFile(root + "/Art/Pics/Map.BMP", Picture(24, false), error)) << error;
    ASSERT_TRUE(WriteBmpFile(root + "/broken_picture", Picture(8, true), error)) << error;
    // It starts like a BMP but is shorter than the 14-byte file header, so the name is found as a
    // resource and then fails to decode.
    static const uint8_t garbage[] = {'B', 'M', 1, 2, 3};
    static const Resource table[] = {{"broken_picture", "bitmap", garbage, sizeof garbage}};
    RegisterResources(table, 1);

    auto map = LoadBitmapImageSurface(&display, "art\\pics\\map.bmp", 0, 0);
    ASSERT_TRUE(map);
    EXPECT_EQ(At(*map, 1, 0), 0x07E0);
    auto broken = LoadBitmapImageSurface(&display, "BROKEN_PICTURE", 0, 0);
    ASSERT_TRUE(broken);
    // White at the start of the lower row can come only from the file, as the resource holds no
    // picture.
    EXPECT_EQ(At(*broken, 0, 1), 0xFFFF);
    EXPECT_EQ(LoadBitmapImageSurface(&display, "art\\pics\\none.bmp", 0, 0), nullptr);
    std::filesystem::remove_all(root);
}
