/*
 * Checks how 8-bit BMP images become texture surfaces, from an archive or from plain files in the
 * data folder. A test describes a picture by palette and indices, Bmp encodes it, Load passes it
 * to CBmpTexture, and At reads texels back from the surface. The colour key, the alpha flag and
 * the reports are kept in the fixture and cleared by each Load, so they describe the latest load.
 * Damage is done to the encoded bytes through Put32 and the header offsets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/archive/harrik_file.h"
#include "app/report/message_report.h"
#include "platform/base/settings.h"
#include "render/texture/bmp_texture.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fixtures/damaged_input.h"
#include "tests/render/texture/texture_fixture.h"
#include "tools/kit/bmp/bmp_writer.h"

using platform::PixelFormat;
using platform::Surface;

namespace {

// A palette of 256 bright colours, so that only the entries a test sets are dark.
std::vector<uint32_t> BrightPalette() { return std::vector<uint32_t>(256, 0x808080); }

// An encoding failure is recorded with the kit's message but does not stop the test, so the bytes
// returned may then be empty.
std::vector<uint8_t> Bmp(const BmpPicture& p) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(BuildBmp(p, out, error)) << error;
    return out;
}

// Palette entries are 0xRRGGBB, and pixels are indices into them, top row first. The palette may
// be shorter than 256 entries, and w * h pixels are expected.
BmpPicture Picture(int32_t w, int32_t h, std::vector<uint32_t> palette, std::vector<uint32_t> pixels) {
    BmpPicture p;
    p.width = w;
    p.height = h;
    p.palette = std::move(palette);
    p.pixels = std::move(pixels);
    return p;
}

// Copies the value in the machine's byte order, which matches the file's little-endian fields on a
// little-endian machine. Four bytes from `at` must lie inside the vector.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); }

// Header fields by their offsets in the file.
constexpr size_t kWidthAt = 18, kHeightAt = 22, kCompressionAt = 30, kImageSizeAt = 34, kColorsUsedAt = 46;

class BmpTextures : public fixtures::TextureDevice {
protected:
    // Starts with a driver that offers 16-bit formats. Tests that need fewer formats change `app`
    // or call UseDriver(false) before loading.
    void SetUp() override { UseDriver(true); }

    // Loads `name` from an archive of the members (or, with `plainFiles`, from files of the data
    // folder).
    std::shared_ptr<Surface> Load(std::vector<HrkMember> members, const std::string& name, uint32_t shift = 0,
                                  bool plainFiles = false) {
        // The outputs are zeroed first, so a flag found set afterwards was set by this load and is
        // not left from an earlier one in the same test.
        keyEnable = keyIndex = hasAlpha = 0;
        reports.Clear();
        CBmpTexture bmp;
        // Without an archive pointer the loader looks in the data root, which the fixture has
        // pointed at the temporary folder.
        if (plainFiles) {
            for (const HrkMember& m : members) dir.Write(m.name, m.data);
            return bmp.Load(&display, name.c_str(), shift, &keyEnable, &keyIndex, &hasAlpha, nullptr);
        }
        HarrikFile archive;
        // The archive has the same name every time, which lets tests build the expected report
        // from dir.Path() and t.hrk.
        EXPECT_EQ(archive.Open(dir.Write("t.hrk", ArchiveBytes(std::move(members))).c_str(), 2), 1);
        auto surface = bmp.Load(&display, name.c_str(), shift, &keyEnable, &keyIndex, &hasAlpha, &archive);
        // Release comes before the count, which checks that the image and its alpha map leave no
        // member of the archive locked. The surface is returned after this, so it has to stand
        // without the loader.
        bmp.Release();
        EXPECT_EQ(archive.LockedCount(), 0);
        return surface;
    }

    // Returns the palette index for a Pal8 surface and the 16-bit texel otherwise. Rows are
    // stepped by the pitch, since a surface's rows may be longer than its width.
    static uint16_t At(Surface& s, int x, int y) {
        platform::SurfaceDesc d;
        EXPECT_EQ(s.Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
        uint16_t v = 0;
        if (d.format == PixelFormat::Pal8)
            v = d.pixels[size_t(y) * size_t(d.pitch) + size_t(x)];
        else
            std::memcpy(&v, d.pixels + size_t(y) * size_t(d.pitch) + size_t(x) * 2, 2);
        s.Unlock();
        return v;
    }

    // Expects exactly one report and returns it. With none it returns an empty string, so the
    // caller's comparison fails without reading past the list.
    std::string OnlyReport() {
        EXPECT_EQ(reports.Texts().size(), 1u);
        return reports.Texts().empty() ? "" : reports.Texts()[0];
    }

    // The order matters: dataRoot is initialised from dir.Path(), so dir must be declared first.
    TempDir dir;
    ScopedSetting dataRoot{platform::kSettingDataRoot, dir.Path()};
    MessageReportCapture reports;
    uint32_t keyEnable = 0, keyIndex = 0, hasAlpha = 0;
};

TEST_F(BmpTextures, TheLastPureBlackEntryIsTheKeyAndItsTexelsAreBlack) {
    std::vector<uint32_t> palette = BrightPalette();
    // Two black entries, 3 and 200, make the choice visible: the key index must be 200. A texel
    // using entry 3 still comes out as 0x0000, the same value as the key.
    palette[3] = palette[200] = 0x000000;
    palette[1] = 0xFF0000;
    auto s = Load({{"keys.bmp", Bmp(Picture(4, 1, palette, {3, 200, 1, 3}))}}, "keys.bmp");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Format(), PixelFormat::Rgb565);
    EXPECT_EQ(keyEnable, 1u);
    EXPECT_EQ(keyIndex, 200u);
    EXPECT_EQ(hasAlpha, 0u);
    EXPECT_EQ(At(*s, 0, 0), 0x0000);
    EXPECT_EQ(At(*s, 1, 0), 0x0000);
    // Pure red fills the five high bits of 5-6-5: 31 << 11 is 0xF800.
    EXPECT_EQ(At(*s, 2, 0), 0xF800);
}

// A colour such as (7, 3, 7) would lose its bits in 5-6-5 and turn into 0x0000, the value of the
// key. Raising dark colours to 16 in each channel keeps them apart from it.
TEST_F(BmpTextures, DarkColoursOtherThanBlackAreLiftedClearOfTheKey) {
    std::vector<uint32_t> palette = BrightPalette();
    palette[0] = 0x0A0C0F;  // (10, 12, 15): all below 16
    palette[1] = 0x0A0C10;  // (10, 12, 16): blue is not
    auto s = Load({{"dark.bmp", Bmp(Picture(4, 1, palette, {0, 1, 0, 1}))}}, "dark.bmp");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(keyEnable, 0u);
    // The shifts give 16 >> 3 = 2, 16 >> 2 = 4 and 16 >> 3 = 2. The second colour keeps its own
    // values, 10 >> 3 = 1 and 12 >> 2 = 3, because one channel at 16 is enough to leave it alone.
    EXPECT_EQ(At(*s, 0, 0), (2 << 11) | (4 << 5) | 2);  // (16, 16, 16) in 5-6-5
    EXPECT_EQ(At(*s, 1, 0), (1 << 11) | (3 << 5) | 2);  // (10, 12, 16)
}

TEST_F(BmpTextures, AnAlphaMapGivesEachTexelTheBlueOfItsEntryAndTheKeyAlphaZero) {
    const auto image = Bmp(Picture(4, 1, {0x000000, 0xFF0000, 0x0000FF}, {0, 1, 2, 1}));
    // The map has its own palette and indices. Its blues are 0, 0x88 and 0xFF, so the indices 2,
    // 1, 2, 0 mean alphas of 255, 136, 255 and 0 for the four texels.
    const auto alphaMap = Bmp(Picture(4, 1, {0x000000, 0x000088, 0x0000FF}, {2, 1, 2, 0}));
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain files" : "archive");
        auto s = Load({{"glass.bmp", image}, {"glass_Alpha.BMP", alphaMap}}, "glass.bmp", 0, plain);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Format(), PixelFormat::Argb4444);
        EXPECT_EQ(hasAlpha, 1u);
        EXPECT_EQ(keyEnable, 1u);
        EXPECT_EQ(At(*s, 0, 0), 0x0000);  // the key: alpha 0 whatever the map says
        // 0x88 is 136, and 136 / 17 = 8 gives the top digit. The last texel has alpha 0 but keeps
        // its red, which tells it from the key texel, where the colour is 0 too.
        EXPECT_EQ(At(*s, 1, 0), 0x8F00);  // red, alpha 0x88 / 17
        EXPECT_EQ(At(*s, 2, 0), 0xF00F);  // blue, alpha 255 / 17
        EXPECT_EQ(At(*s, 3, 0), 0x0F00);  // red, alpha 0
    }
}

TEST_F(BmpTextures, WithoutTheAlphaFormatNoAlphaMapIsLookedFor) {
    // A format of -1 stands for one that is not available.
    app.alphaTextureFormat = -1;
    const auto image = Bmp(Picture(4, 1, {0x000000, 0xFF0000}, {0, 1, 1, 1}));
    // The alpha map is 8 x 8 beside a 4 x 1 image. Had the loader looked for it, the sizes would
    // have made the load fail.
    auto s = Load({{"glass.bmp", image}, {"glass_Alpha.BMP", Bmp(Picture(8, 8, {0}, std::vector<uint32_t>(64)))}},
                  "glass.bmp");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Format(), PixelFormat::Rgb565);
    EXPECT_EQ(hasAlpha, 0u);
    // Nor is a name without an extension a fault then.
    EXPECT_NE(Load({{"glass", image}}, "glass"), nullptr);
}

TEST_F(BmpTextures, AnAlphaMapOfAnotherSizeOrANameWithoutExtensionFailsTheLoad) {
    const auto image = Bmp(Picture(4, 1, {0x000000, 0xFF0000}, {0, 1, 1, 1}));
    // The widths agree and the heights do not, 2 against 1, so a comparison of widths alone would
    // let this pass.
    EXPECT_EQ(Load({{"glass.bmp", image}, {"glass_Alpha.BMP", Bmp(Picture(4, 2, {0}, std::vector<uint32_t>(8)))}},
                   "glass.bmp"),
              nullptr);
    const std::string archive = dir.Path() + "/t.hrk";
    EXPECT_EQ(OnlyReport(),
              NamingFile("The Alpha Map for glass.bmp is not the same dimensions as it's RGB counterpart!", archive));
    // The alpha map's name is made from the part before the extension. While an alpha format is
    // available, a name without a period therefore fails the load, even though the image itself is
    // present.
    EXPECT_EQ(Load({{"glass", image}}, "glass"), nullptr);
    EXPECT_EQ(OnlyReport(), NamingFile("Bad Filename!  Does not contain a '.' (period) for the extension!", archive));
}

TEST_F(BmpTextures, TopDownAndBottomUpImagesBothFillTheTopRowFirst) {
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        // The pixels are given top row first, red above blue, and topDown changes the order in
        // which the file stores them. The surface must look the same both ways.
        BmpPicture p = Picture(4, 2, {0xFF0000, 0x0000FF}, {0, 0, 0, 0, 1, 1, 1, 1});
        p.topDown = topDown;
        auto s = Load({{"rows.bmp", Bmp(p)}}, "rows.bmp");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(At(*s, 0, 0), 0xF800);
        EXPECT_EQ(At(*s, 0, 1), 0x001F);
    }
}

TEST_F(BmpTextures, TheDetailShiftReducesEachSideToAtLeastOneTexel) {
    struct Case {
        int32_t w, h;
        uint32_t shift;
        int32_t wantW, wantH;
    };
    // A shift of 2 divides by four: 256 x 64 becomes 64 x 16. For 4 x 2 the height would be 2 >> 2
    // = 0, so it is held at 1.
    for (const Case& c : {Case{256, 64, 2, 64, 16}, Case{4, 2, 2, 1, 1}, Case{8, 4, 0, 8, 4}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        auto s = Load({{"big.bmp", Bmp(Picture(c.w, c.h, {0x00FF00}, std::vector<uint32_t>(size_t(c.w * c.h))))}},
                      "big.bmp", c.shift);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Width(), c.wantW);
        EXPECT_EQ(s->Height(), c.wantH);
        // Full green in 5-6-5 is 63 << 5 = 0x07E0. With one colour throughout, reduction cannot
        // change the texel.
        EXPECT_EQ(At(*s, 0, 0), 0x07E0);
        EXPECT_TRUE(s->Caps() & platform::kCapsSystemMemory);
    }
}

TEST_F(BmpTextures, OnlyUncompressedEightBitImagesAreTaken) {
    BmpPicture four = Picture(4, 1, {0, 0xFFFFFF}, {0, 1, 0, 1});
    // The picture is otherwise valid, so the bit count is what the refusal is about.
    four.bitCount = 4;
    EXPECT_EQ(Load({{"four.bmp", Bmp(four)}}, "four.bmp"), nullptr);
    const std::string archive = dir.Path() + "/t.hrk";
    EXPECT_EQ(OnlyReport(), NamingFile("Texture Loading Error:\n   four.bmp is not an 8 BIT file!\n", archive));

    auto packed = Bmp(Picture(4, 1, {0, 0xFFFFFF}, {0, 1, 0, 1}));
    // Compression 1 marks run-length encoded 8-bit data in a BMP header. The pixels are left as
    // they are, since the field alone decides.
    Put32(packed, kCompressionAt, 1);
    EXPECT_EQ(Load({{"rle.bmp", packed}}, "rle.bmp"), nullptr);
    EXPECT_EQ(OnlyReport(), NamingFile("Texture Loading Error:\n   rle.bmp is in a compressed format!\n", archive));

    auto notBmp = Bmp(Picture(4, 1, {0}, {0, 0, 0, 0}));
    // A bitmap starts with the letters BM. Changing the first is enough to make it something else.
    notBmp[0] = 'X';
    EXPECT_EQ(Load({{"x.bmp", notBmp}}, "x.bmp"), nullptr);
    EXPECT_EQ(OnlyReport(), NamingFile("Texture Loading Error:\n   x.bmp not a valid bitmap image!\n", archive));
}

TEST_F(BmpTextures, ImpossibleSizesAndMissingPixelsAreNotValidImages) {
    // A 4 x 2 image has 8 pixel bytes and needs no row padding, as 4 is already a multiple of
    // four. One byte less, or a third row needing 12, is more than the data can give.
    const auto valid = Bmp(Picture(4, 2, {0xFF0000, 0x00FF00}, {0, 1, 0, 1, 1, 0, 1, 0}));
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        size_t cut;  // bytes taken off the end
    };
    const Case cases[] = {
        {"257 colours", kColorsUsedAt, 257, 0},
        {"width 0", kWidthAt, 0, 0},
        {"height 0", kHeightAt, 0, 0},
        {"a pixel short", kImageSizeAt, 8, 1},
        {"rows promised beyond the data", kHeightAt, 3, 0},
    };
    for (bool plain : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (plain ? ", plain file" : ", archive"));
            // Starts from the valid bytes for each case, so one case's damage does not carry over
            // into the next.
            auto bytes = valid;
            Put32(bytes, c.at, c.value);
            bytes.resize(bytes.size() - c.cut);
            EXPECT_EQ(Load({{"bad.bmp", bytes}}, "bad.bmp", 0, plain), nullptr);
            EXPECT_NE(OnlyReport().find("not a valid bitmap image!"), std::string::npos);
        }
    }
}

TEST_F(BmpTextures, APlainFileIsMeasuredByItsBytesNotItsImageSizeField) {
    // The field is tried as 0, which writers may use for uncompressed images, as the true 8 and as
    // far more than the file holds. The image loads each time, so the field does not decide for
    // plain files.
    for (uint32_t field : {0u, 8u, 100000u}) {
        auto bytes = Bmp(Picture(4, 2, {0xFF0000, 0x00FF00}, {0, 1, 0, 1, 1, 0, 1, 0}));
        Put32(bytes, kImageSizeAt, field);
        auto s = Load({{"sized.bmp", bytes}}, "sized.bmp", 0, true);
        ASSERT_NE(s, nullptr) << field;
        EXPECT_EQ(At(*s, 1, 0), 0x07E0);
    }
}

// An absent file gives null with no text, unlike a file that is present but refused.
TEST_F(BmpTextures, AMissingImageFailsWithoutAReport) {
    EXPECT_EQ(Load({{"other.bmp", Bmp(Picture(4, 1, {0}, {0, 0, 0, 0}))}}, "gone.bmp"), nullptr);
    EXPECT_EQ(Load({}, "gone.bmp", 0, true), nullptr);
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(BmpTextures, WithOnlyThePaletteFormatTheIndicesAndPaletteAreKept) {
    // Both 16-bit formats are taken away as well, which leaves the palettised surface as the
    // choice.
    UseDriver(false);
    app.alphaTextureFormat = -1;
    app.opaqueTextureFormat = -1;
    std::vector<uint32_t> palette = BrightPalette();
    palette[5] = 0x000000;
    // (1, 2, 15) is below 16 in each channel, so its palette entry is lifted to 16. The texel
    // stays index 6, because here the change is made in the palette and not in the pixels.
    palette[6] = 0x01020F;
    auto s = Load({{"pal.bmp", Bmp(Picture(4, 1, palette, {5, 6, 7, 5}))}}, "pal.bmp", 2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Format(), PixelFormat::Pal8);
    EXPECT_EQ(s->Width(), 4);  // palettised images are not reduced
    EXPECT_EQ(At(*s, 1, 0), 6);
    // The key is given as an index, as with the other formats, and entry 5 is the last pure black
    // one.
    EXPECT_EQ(keyIndex, 5u);
    ASSERT_NE(s->CurrentPalette(), nullptr);
    EXPECT_EQ(s->CurrentPalette()->Entry(6).red, 16);
    EXPECT_EQ(s->CurrentPalette()->Entry(7).red, 0x80);
}

// The sweep's suite is named for the fuzz seeds it leaves (scripts/fuzz).
using DamagedBmpTextures = BmpTextures;

TEST_F(DamagedBmpTextures, ImagesAreRefusedOrLoadWithinTheirBytes) {
    std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    std::vector<uint32_t> pixels;
    // The indices repeat 0 to 3, so the 32 texels use the four palette entries and nothing beyond
    // them.
    for (int i = 0; i < 32; ++i) pixels.push_back(uint32_t(i % 4));
    const auto valid = Bmp(Picture(8, 4, palette, pixels));
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain file" : "archive");
        fixtures::SweepDamagedCopies(valid, plain ? 15 : 14, 300, [&](const std::vector<uint8_t>& copy) {
            auto s = Load({{"d.bmp", copy}}, "d.bmp", 0, plain);
            if (!s) {
                // Load has cleared the earlier reports, so the one text belongs to this copy.
                EXPECT_EQ(reports.Texts().size(), 1u) << "a refusal says why";
                return;
            }
            // A source pixel takes one byte, so a surface with more texels than the file has bytes
            // would have been filled from outside it. The product is taken in 64 bits so that
            // large damaged sizes cannot wrap.
            EXPECT_LE(uint64_t(s->Width()) * uint64_t(s->Height()), copy.size());
        });
    }
}

}  // namespace
