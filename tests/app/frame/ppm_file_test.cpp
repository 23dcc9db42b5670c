// PPM pictures: header, raster conversion into palettised and RGB formats, refusals, and the
// search path the pictures are found on.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame_fixture.h"
#include "platform/base/byte_reader.h"

namespace {

namespace fs = std::filesystem;

class PpmTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFrameModule();
        dir =
            fs::temp_directory_path() / ("vz_ppm_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        unsetenv("D3DPATH");
    }
    void TearDown() override {
        ResetFrameModule();
        unsetenv("D3DPATH");
        fs::remove_all(dir);
    }
    std::string Write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string Picture(int w, int h, const std::string& raster, const std::string& header = "") {
        return (header.empty() ? "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" : header) + raster;
    }
    fs::path dir;
};

PpmHeader ParseHeader(const std::string& bytes, bool* ok, int* next = nullptr) {
    platform::ByteReader in(bytes.data(), bytes.size());
    PpmHeader h;
    *ok = ReadPPMHeader(in, &h);
    if (next) *next = in.remaining() ? in.U8() : EOF;
    return h;
}

}  // namespace

TEST_F(PpmTest, Headers) {
    bool ok = false;
    int next = 0;
    PpmHeader h = ParseHeader("P6\n# made by hand\n64 64 255\n\x07rest", &ok, &next);
    ASSERT_TRUE(ok);
    EXPECT_EQ(h.width, 64);
    EXPECT_EQ(h.height, 64);
    EXPECT_EQ(h.maxValue, 255);
    EXPECT_EQ(next, 7);  // the raster starts right after the one byte that ends the header
    // A comment may stand before that byte; the line end closing the comment is not it.
    ParseHeader("P6 1 1 255#note\n\r\x09", &ok, &next);
    EXPECT_TRUE(ok);
    EXPECT_EQ(next, 9);
    for (const char* bad : {"P3\n1 1 255\n...", "P6\n1 x 255\n...", "P6\n0 4 255\n...", "P6\n4 4", "P", "",
                            "P6\n1 1 255", "P6\n1 1 255x...", "P6\n1 1 255#note\n"}) {
        SCOPED_TRACE(bad);
        ParseHeader(bad, &ok);
        EXPECT_FALSE(ok);
    }
}

// Blanks, line ends and '#' after the header's last white-space byte are raster bytes: they
// were once skipped, so such a picture was refused or read one byte off.
TEST_F(PpmTest, EveryFirstRasterByteIsARasterByte) {
    for (int first = 0; first < 256; ++first) {
        SCOPED_TRACE(first);
        bool ok = false;
        int next = 0;
        ParseHeader("P6\n1 1\n255\n" + std::string(1, char(first)) + "\x01\x02", &ok, &next);
        EXPECT_TRUE(ok);
        EXPECT_EQ(next, first);
    }
    // The surfaces are made through the frame's display device.
    Frame().info.lpDD = std::make_unique<platform::DisplayDevice>();
    platform::DisplayDevice& dd = *Frame().info.lpDD;
    D3DAppTextureFormat rgb;
    rgb.Desc = {platform::PixelFormat::Rgb565, false, false, 16, 0xF800, 0x07E0, 0x001F, 0};
    for (const char first : {'\t', '\n', '\r', ' ', '#'}) {
        const std::string path =
            Write(dir / "first.ppm", Picture(2, 1, std::string(1, first) + std::string(5, '\xff')));
        auto s = LoadPPMSurface(&dd, path.c_str(), rgb, platform::kCapsSystemMemory);
        ASSERT_TRUE(s) << int(first) << ": " << D3DAppLastErrorString();
        platform::SurfaceDesc d;
        ASSERT_EQ(s->Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
        EXPECT_EQ(d.pixels[0] | d.pixels[1] << 8, PackRgb(uint8_t(first), 0xFF, 0xFF, {0, 16, 0xF800, 0x07E0, 0x001F}));
        EXPECT_EQ(d.pixels[2] | d.pixels[3] << 8, 0xFFFF);
        s->Unlock();
    }
}

// Samples are one byte each: a maximum value outside 1 to 255 is refused and said so.
TEST_F(PpmTest, MaximumValueOutsideOneByteIsRefusedWithItsOwnText) {
    // The surfaces are made through the frame's display device.
    Frame().info.lpDD = std::make_unique<platform::DisplayDevice>();
    platform::DisplayDevice& dd = *Frame().info.lpDD;
    D3DAppTextureFormat rgb;
    rgb.Desc = {platform::PixelFormat::Rgb565, false, false, 16, 0xF800, 0x07E0, 0x001F, 0};
    for (int maxValue : {0, 1, 255, 256, 65535}) {
        const std::string header = "P6\n1 1\n" + std::to_string(maxValue) + "\n";
        const std::string path = Write(dir / "max.ppm", Picture(1, 1, std::string(6, '\x01'), header));
        auto s = LoadPPMSurface(&dd, path.c_str(), rgb, platform::kCapsSystemMemory);
        if (maxValue == 1 || maxValue == 255) {
            EXPECT_TRUE(s) << maxValue << ": " << D3DAppLastErrorString();
            continue;
        }
        EXPECT_FALSE(s) << maxValue;
        EXPECT_EQ(std::string(D3DAppLastErrorString()),
                  "The maximum value " + std::to_string(maxValue) + " in " + path + " is not 1 to 255.\n\r\n");
    }
}

TEST_F(PpmTest, RgbPixelsThroughTheMasks) {
    const PpmTarget rgb565{0, 16, 0xF800, 0x07E0, 0x001F};
    EXPECT_EQ(PackRgb(255, 255, 255, rgb565), 0xFFFFu);
    EXPECT_EQ(PackRgb(8, 4, 8, rgb565), 0x0821u);
    const PpmTarget noBlue{0, 16, 0xF800, 0x07E0, 0};
    EXPECT_EQ(PackRgb(0, 0, 255, noBlue), 0u);  // a missing channel contributes nothing
}

TEST_F(PpmTest, PalettisedRasters) {
    // 300 colours into 8 bits: the first 255 in order, the last new one in entry 255.
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 300; ++i) rgb.insert(rgb.end(), {uint8_t(i), uint8_t(i >> 8), 9});
    std::vector<uint8_t> out(300);
    std::vector<uint32_t> colors;
    ConvertPpmRaster(rgb.data(), 300, 1, PpmTarget{8}, out.data(), 300, &colors);
    ASSERT_EQ(colors.size(), 256u);
    EXPECT_EQ(colors[254], 0x00FE0009u);
    EXPECT_EQ(colors[255], (uint32_t(299 & 0xFF) << 16) | (1u << 8) | 9u);
    EXPECT_EQ(out[254], 254);
    EXPECT_EQ(out[299], 255);

    // 4 bits, width 3: two bytes a row, pixel 2 in the low nibble of the second.
    const uint8_t three[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    uint8_t packed[8] = {};
    ConvertPpmRaster(three, 3, 2, PpmTarget{4}, packed, 4, &colors);
    EXPECT_EQ(packed[0], 0x10);
    EXPECT_EQ(packed[1], 0x02);
    EXPECT_EQ(packed[4], 0x00);
    EXPECT_EQ(packed[5], 0x00);
    EXPECT_EQ(colors.size(), 3u);
}

TEST_F(PpmTest, LoadsIntoSurfacesAndRefusesBadFiles) {
    // The surfaces are made through the frame's display device.
    Frame().info.lpDD = std::make_unique<platform::DisplayDevice>();
    platform::DisplayDevice& dd = *Frame().info.lpDD;
    D3DAppTextureFormat rgb;
    rgb.Desc = {platform::PixelFormat::Rgb565, false, false, 16, 0xF800, 0x07E0, 0x001F, 0};
    const std::string good = Write(dir / "good.ppm", Picture(2, 1, std::string("\xff\xff\xff\x08\x04\x08", 6)));
    auto s = LoadPPMSurface(&dd, good.c_str(), rgb, platform::kCapsSystemMemory);
    ASSERT_TRUE(s) << D3DAppLastErrorString();
    platform::SurfaceDesc d;
    ASSERT_EQ(s->Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
    EXPECT_EQ(d.pixels[0] | d.pixels[1] << 8, 0xFFFF);
    EXPECT_EQ(d.pixels[2] | d.pixels[3] << 8, 0x0821);
    s->Unlock();

    D3DAppTextureFormat pal;
    pal.Desc = {platform::PixelFormat::Pal8, true, false, 8, 0, 0, 0, 0};
    pal.bPalettized = true;
    pal.IndexBPP = 8;
    s = LoadPPMSurface(&dd, good.c_str(), pal, platform::kCapsSystemMemory);
    ASSERT_TRUE(s) << D3DAppLastErrorString();
    ASSERT_TRUE(s->CurrentPalette());
    EXPECT_EQ(s->CurrentPalette()->Entry(1).red, 8);
    EXPECT_EQ(s->CurrentPalette()->Entry(2).flags, platform::kPalEntryD3DReserved);

    const std::string shortFile = Write(dir / "short.ppm", Picture(4, 4, "abc"));
    const std::string badHeader = Write(dir / "bad.ppm", "P5\n1 1 255\nabc");
    struct Case {
        std::string name, error;
    } cases[] = {
        {shortFile, "The picture in " + shortFile + " is shorter than its header says.\n\r\n"},
        {badHeader, "Could not load or parse PPM header in " + badHeader + ".\n\r\n"},
        {"missing.ppm", "Cannot find missing.ppm.\n\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(LoadPPMSurface(&dd, c.name.c_str(), rgb, platform::kCapsSystemMemory));
        EXPECT_EQ(std::string(D3DAppLastErrorString()), c.error);
    }

    // A frame limited to system memory puts the picture there whatever memory was asked for.
    s = LoadPPMSurface(&dd, good.c_str(), rgb, 0);
    ASSERT_TRUE(s) << D3DAppLastErrorString();
    EXPECT_TRUE(s->InVideoMemory());
    Frame().info.bOnlySystemMemory = true;
    s = LoadPPMSurface(&dd, good.c_str(), rgb, 0);
    ASSERT_TRUE(s) << D3DAppLastErrorString();
    EXPECT_FALSE(s->InVideoMemory());
}

TEST_F(PpmTest, SearchPathOrder) {
    const fs::path a = dir / "a", b = dir / "b";
    setenv("D3DPATH", (a.string() + ";" + b.string()).c_str(), 1);
    auto contents = [](std::FILE* f) {
        std::string s;
        if (!f) return s;
        for (int c; (c = std::fgetc(f)) != EOF;) s += char(c);
        std::fclose(f);
        return s;
    };
    Write(b / "tex.ppm", "from b");
    EXPECT_EQ(contents(OpenOnSearchPath("tex.ppm", "rb")), "from b");
    Write(a / "tex.ppm", "from a");
    EXPECT_EQ(contents(OpenOnSearchPath("tex.ppm", "rb")), "from a");
    ASSERT_EQ(Frame().searchPath.size(), 3u);
    EXPECT_EQ(Frame().searchPath[0], ".");
    // The name as it stands comes first.
    EXPECT_EQ(contents(OpenOnSearchPath((b / "tex.ppm").c_str(), "rb")), "from b");
    EXPECT_EQ(OpenOnSearchPath("nowhere.ppm", "rb"), nullptr);
    // Names are game paths: '\' separates, and any case finds the file.
    Write(a / "Textures" / "Sky.PPM", "sky in a");
    EXPECT_EQ(contents(OpenOnSearchPath("textures\\sky.ppm", "rb")), "sky in a");
    // Freed, the path is built again from the environment of the moment.
    FreeSearchPath();
    unsetenv("D3DPATH");
    EXPECT_EQ(OpenOnSearchPath("tex.ppm", "rb"), nullptr);
    EXPECT_EQ(Frame().searchPath.size(), 1u);
}
