// Damaged PPM pictures: every cut and a few hundred seeded corruptions of a small valid picture
// are refused with the loader's error text or loaded at a size the file's pixels cover.
#include <filesystem>
#include <fstream>

#include "frame_fixture.h"
#include "tests/fixtures/damaged_input.h"

namespace {

const std::string kValid = std::string("P6\n# test\n3 2\n255\n") + std::string(18, '\x41');

class DamagedPpm : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFrameModule();
        Frame().info.lpDD = std::make_unique<platform::DisplayDevice>();
        dd = Frame().info.lpDD.get();
        rgb.Desc = {platform::PixelFormat::Rgb565, false, false, 16, 0xF800, 0x07E0, 0x001F, 0};
        pal.Desc = {platform::PixelFormat::Pal8, true, false, 8, 0, 0, 0, 0};
        pal.bPalettized = true;
        pal.IndexBPP = 8;
    }
    void TearDown() override {
        ResetFrameModule();
        std::filesystem::remove(path);
    }
    // Loads the bytes in both kinds of texture format.
    void Load(const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        for (const D3DAppTextureFormat* format : {&rgb, &pal}) {
            auto s = LoadPPMSurface(dd, path.c_str(), *format, platform::kCapsSystemMemory);
            if (!s) {
                const std::string error = D3DAppLastErrorString();
                EXPECT_TRUE(error.find("PPM header") != std::string::npos ||
                            error.find("shorter than its header says") != std::string::npos ||
                            error.find("is not 1 to 255") != std::string::npos)
                    << error;
                continue;
            }
            EXPECT_LE(size_t(s->Width()) * size_t(s->Height()) * 3, bytes.size());
        }
    }
    std::string path = ::testing::TempDir() + "damaged.ppm";
    platform::DisplayDevice* dd = nullptr;  // the frame's
    D3DAppTextureFormat rgb, pal;
};

}  // namespace

TEST_F(DamagedPpm, ValidPictureStillLoads) {
    std::ofstream(path, std::ios::binary) << kValid;
    auto s = LoadPPMSurface(dd, path.c_str(), rgb, platform::kCapsSystemMemory);
    ASSERT_TRUE(s) << D3DAppLastErrorString();
    EXPECT_EQ(s->Width(), 3);
    EXPECT_EQ(s->Height(), 2);
}

TEST_F(DamagedPpm, CutAndCorruptedPicturesAreRefusedOrLoadInBounds) {
    fixtures::SweepDamagedCopies(fixtures::Bytes(kValid), 0x5036, 300, [&](const std::vector<uint8_t>& b) { Load(b); });
}

// A few damaged digits once made the loader allocate the whole promised raster (here 192 MiB)
// before finding the file short.
TEST_F(DamagedPpm, HeaderPromisingMoreThanTheFileIsRefusedBeforeAllocating) {
    Load(fixtures::Bytes("P6\n8192 8192\n255\n" + std::string(18, '\x41')));
    EXPECT_EQ(std::string(D3DAppLastErrorString()),
              "The picture in " + path + " is shorter than its header says.\n\r\n");
}
