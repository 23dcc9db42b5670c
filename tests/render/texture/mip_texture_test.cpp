/*
 * Checks mip-mapped textures from the chain in memory up to texture objects in video memory. The
 * MipChain tests fill CMipChain headers directly, while MipTextures packs kit pictures into an
 * archive and reads the surfaces made by LoadMipTexture. MipTextureObjects goes one level higher,
 * where the wanted filter decides between the .MIP image and the BMP. Uniform and Bytes supply the
 * files, and tests recolour a few texels to see where they end up. The archive is a fixture
 * member, so it outlives the texture objects a test makes from it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/archive/harrik_file.h"
#include "app/report/message_report.h"
#include "platform/base/settings.h"
#include "render/texture/mip_texture.h"
#include "render/texture/texture_object.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fixtures/damaged_input.h"
#include "tests/render/texture/texture_fixture.h"
#include "tools/kit/bmp/bmp_writer.h"
#include "tools/kit/mip/mip_writer.h"

using platform::PixelFormat;
using platform::Surface;

namespace {

// Rows in a chain are packed without padding, so the offset comes from the level's width. The
// value starts at zero, so a two-byte texel leaves the upper half clear.
uint32_t Texel(const CMipChain& c, int32_t level, int32_t x, int32_t y) {
    const size_t at = (size_t(y) * size_t(c.LevelWidth(level)) + size_t(x)) * c.BytesPerTexel();
    uint32_t v = 0;
    std::memcpy(&v, c.levels[level] + at, c.BytesPerTexel());
    return v;
}

// A picture of `format` whose every texel is `value`.
MipPicture Uniform(uint32_t format, uint32_t smallest, uint32_t largest, uint32_t aspect, uint32_t value) {
    MipPicture p;
    p.format = format;
    p.smallest = smallest;
    p.largest = largest;
    p.aspect = aspect;
    std::vector<std::pair<int32_t, int32_t>> sizes;
    std::string error;
    // The kit works out the level sizes from the header fields, and one run of texels is added for
    // each, in that order. The largest level comes first, which lets tests index its texels from
    // 0.
    EXPECT_TRUE(MipLevelSizes(p, sizes, error)) << error;
    for (const auto& [w, h] : sizes) p.texels.insert(p.texels.end(), size_t(w) * size_t(h), value);
    return p;
}

std::vector<uint8_t> Bytes(const MipPicture& p) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(BuildMip(p, out, error)) << error;
    return out;
}

TEST(MipChain, AFullChainOf256HasNineLevelsDownToOneTexel) {
    CMipChain c;
    // Sides halve from 256 to 1: 256, 128, 64, 32, 16, 8, 4, 2, 1, which is nine levels. Aspect 3
    // is the square shape.
    ASSERT_EQ(c.Init(0, 10, 1, 256, 3), 1);
    EXPECT_EQ(c.levelCount, 9);
    EXPECT_EQ(c.width, 256);
    EXPECT_EQ(c.LevelWidth(8), 1);
    EXPECT_EQ(c.LevelHeight(8), 1);
    // The texel count is 1 + 4 + 16 and so on up to 65536, which adds up to 87381.
    EXPECT_EQ(c.dataSize, 174762u);  // 87381 texels of two bytes
    EXPECT_EQ(c.levels[1] - c.levels[0], 256 * 256 * 2);
    // The entry after the last level is null.
    EXPECT_EQ(c.levels[9], nullptr);
}

TEST(MipChain, TheAspectGivesTheFirstLevelsShape) {
    CMipChain c;
    // Aspect 0 makes a level eight times as wide as tall, so 256 goes with 32. The smallest size,
    // 64, is measured on the longer side, which stops the chain at 64 x 8.
    ASSERT_EQ(c.Init(0, 16, 64, 256, 0), 1);
    ASSERT_EQ(c.levelCount, 3);
    const int32_t want[3][2] = {{256, 32}, {128, 16}, {64, 8}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.LevelWidth(i), want[i][0]);
        EXPECT_EQ(c.LevelHeight(i), want[i][1]);
    }
    CMipChain tall;
    // With aspect 5 the largest size is the height: 16 high and 16 / 4 = 4 wide.
    ASSERT_EQ(tall.Init(0, 12, 2, 16, 5), 1);
    EXPECT_EQ(tall.width, 4);
    EXPECT_EQ(tall.height, 16);
}

TEST(MipChain, HeadersTheLoaderDoesNotTakeAreRefusedSilently) {
    MessageReportCapture reports;
    struct Case {
        uint32_t format, smallest, largest, aspect;
    };
    // The cases cover unknown formats, a size that is not a power of two, sizes of 0 and 512, a
    // smallest above the largest, and an aspect past the range. In the last two the sizes are too
    // small for the shape: with aspect 0 a largest of 4 would leave 4 / 8 of a texel in height.
    const Case cases[] = {
        {11, 1, 256, 3}, {0, 1, 256, 3},  {10, 3, 256, 3}, {10, 1, 512, 3}, {10, 0, 256, 3},
        {10, 32, 16, 3}, {10, 1, 256, 7}, {10, 1, 4, 0},   {16, 1, 2, 6},
    };
    for (const Case& k : cases) {
        CMipChain c;
        EXPECT_EQ(c.Init(0, k.format, k.smallest, k.largest, k.aspect), 0)
            << k.format << " " << k.smallest << " " << k.largest << " " << k.aspect;
    }
    EXPECT_TRUE(reports.Texts().empty());
}

TEST(MipChain, SixteenBitTexelsWidenToArgbWithTheirHighBitsRepeated) {
    struct Case {
        uint32_t format, word, argb;
    };
    // In 0x8410 red is binary 10000 and widens to 10000100, 0x84. Green is 100000 and widens to
    // 10000010, 0x82. Format 12 repeats each four-bit digit, so 0x8421 becomes 88 44 22 11. Format
    // 10 has no alpha and gets FF.
    const Case cases[] = {
        {10, 0xFFFF, 0xFFFFFFFF}, {10, 0x0000, 0xFF000000}, {12, 0x8421, 0x88442211}, {10, 0x8410, 0xFF848284}};
    for (const Case& k : cases) {
        CMipChain c;
        ASSERT_EQ(c.Init(0, k.format, 1, 2, 3), 1);
        // Fills the chain two bytes at a time, taking the low half of the word on a little-endian
        // machine. Both levels get the same value.
        for (uint32_t at = 0; at < c.dataSize; at += 2) std::memcpy(c.data.data() + at, &k.word, 2);
        ASSERT_EQ(ConvertMipChain(&c), 1);
        EXPECT_EQ(c.format, 16u);
        // A 2 x 2 level and a 1 x 1 level make five texels, which grow from two bytes to four
        // each. The conversion replaces the chain's own data, format and size.
        EXPECT_EQ(c.dataSize, 5u * 4u);
        EXPECT_EQ(Texel(c, 0, 1, 1), k.argb) << std::hex << k.word;
        EXPECT_EQ(Texel(c, 1, 0, 0), k.argb);
    }
    CMipChain wide;
    // Format 16 is already the 32-bit one the conversion produces, so it is refused as a source,
    // with a report.
    ASSERT_EQ(wide.Init(0, 16, 1, 1, 3), 1);
    MessageReportCapture reports;
    EXPECT_EQ(ConvertMipChain(&wide), 0);
    EXPECT_EQ(reports.Texts(), (std::vector<std::string>{"Illegal mipmap source data format\r\n"}));
}

class MipTextures : public fixtures::TextureDevice {
protected:
    void SetUp() override { UseDriver(true); }

    std::shared_ptr<Surface> Load(std::vector<HrkMember> members, const char* name, uint32_t shift = 0) {
        // Clears what the last load left, because several tests load more than once and check the
        // flags and reports after each.
        keyEnable = hasAlpha = levels = 0;
        reports.Clear();
        // Replacing the member destroys the previous archive before t.hrk is written again under
        // the same name.
        archive = std::make_unique<HarrikFile>();
        EXPECT_EQ(archive->Open(dir.Write("t.hrk", ArchiveBytes(std::move(members))).c_str(), 2), 1);
        auto s = LoadMipTexture(&display, name, shift, &keyEnable, &hasAlpha, &levels, archive.get());
        // No release call comes before this, so LoadMipTexture itself has to unlock the member,
        // whether it succeeds or fails.
        EXPECT_EQ(archive->LockedCount(), 0);
        return s;
    }
    // Reads two bytes, so it suits the 16-bit formats these tests produce.
    static uint16_t At(Surface& s, int x, int y) {
        platform::SurfaceDesc d;
        EXPECT_EQ(s.Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
        uint16_t v;
        std::memcpy(&v, d.pixels + size_t(y) * size_t(d.pitch) + size_t(x) * 2, 2);
        s.Unlock();
        return v;
    }
    // Mip levels hang from one another as attached surfaces. When there is no further one the
    // pointer stays empty, and that ends the walks in the tests.
    static std::shared_ptr<Surface> NextLevel(const Surface& s) {
        std::shared_ptr<Surface> next;
        s.GetAttachedSurface(platform::kCapsMipMap, &next);
        return next;
    }

    // Declared before dataRoot, which takes its path when it is initialised.
    TempDir dir;
    ScopedSetting dataRoot{platform::kSettingDataRoot, dir.Path()};
    std::unique_ptr<HarrikFile> archive;
    MessageReportCapture reports;
    uint32_t keyEnable = 0, hasAlpha = 0, levels = 0;
};

TEST_F(MipTextures, TheImageIsTheNameWithItsLastExtensionReplaced) {
    // The name has two periods, and just the part after the last is replaced: sea.wave.bmp leads
    // to sea.wave.MIP.
    auto s = Load({{"sea.wave.MIP", Bytes(Uniform(10, 8, 64, 3, 0x001F))}}, "sea.wave.bmp");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Format(), PixelFormat::Rgb565);
    EXPECT_EQ(s->Width(), 64);
    // Sizes from 64 down to 8 make four levels: the surface returned and the three attached to it
    // that are counted below.
    EXPECT_EQ(levels, 4u);
    EXPECT_TRUE(s->Caps() & platform::kCapsSystemMemory);
    int count = 0;
    for (auto level = NextLevel(*s); level; level = NextLevel(*level)) {
        ++count;
        EXPECT_EQ(At(*level, 0, 0), 0x001F);
    }
    EXPECT_EQ(count, 3);
    // A name without an extension gives null without a report, although sea.MIP is in the archive.
    EXPECT_EQ(Load({{"sea.MIP", Bytes(Uniform(10, 8, 64, 3, 0x001F))}}, "sea"), nullptr);
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(MipTextures, TheDetailShiftStartsFurtherDownTheChain) {
    auto s = Load({{"t.MIP", Bytes(Uniform(10, 8, 64, 3, 0xF800))}}, "t.bmp", 2);
    ASSERT_NE(s, nullptr);
    // Shift 2 skips 64 and 32, so the surface starts at 16 and has 8 as its one further level.
    EXPECT_EQ(s->Width(), 16);
    EXPECT_EQ(s->Height(), 16);
    EXPECT_EQ(levels, 2u);
    ASSERT_NE(NextLevel(*s), nullptr);
    EXPECT_EQ(NextLevel(*s)->Width(), 8);
    EXPECT_EQ(NextLevel(*NextLevel(*s)), nullptr);
    // Never past the last level.
    s = Load({{"t.MIP", Bytes(Uniform(10, 8, 64, 3, 0xF800))}}, "t.bmp", 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Width(), 8);
    EXPECT_EQ(levels, 1u);
}

TEST_F(MipTextures, NearBlackTexelsOfTheFullSizeLevelAskForTheColourKey) {
    MipPicture p = Uniform(16, 8, 16, 3, 0xFF808080);
    // The texel at (5, 0) of the largest level. In 5-6-5 it loses its bits, 7 >> 3 = 0 and 3 >> 2
    // = 0, and becomes black.
    p.texels[5] = 0xFF070307;  // red below 8, green below 4, blue below 8
    auto s = Load({{"k.MIP", Bytes(p)}}, "k.bmp");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Format(), PixelFormat::Argb4444);  // a 32-bit file takes the alpha format
    // With alpha in the format the texel becomes transparent instead.
    EXPECT_EQ(keyEnable, 0u);
    // The flag follows the alpha stored in the file, which is FF throughout. The texel made
    // transparent by the loader does not count.
    EXPECT_EQ(hasAlpha, 0u);
    EXPECT_EQ(At(*s, 5, 0), 0x0000);
    // Four-bit channels come from dividing by 17: 128 / 17 is 7 and 255 / 17 is 15, hence F777 and
    // not F888.
    EXPECT_EQ(At(*s, 4, 0), 0xF777);

    app.alphaTextureFormat = -1;
    s = Load({{"k.MIP", Bytes(p)}}, "k.bmp");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Format(), PixelFormat::Rgb565);
    // Without alpha in the format a dark texel can be left out by the colour key alone, so now the
    // key is asked for.
    EXPECT_EQ(keyEnable, 1u);
    EXPECT_EQ(At(*s, 5, 0), 0x0000);
    // Reduced, the file's full-size level is not written and no key is asked for.
    s = Load({{"k.MIP", Bytes(p)}}, "k.bmp", 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(keyEnable, 0u);
}

TEST_F(MipTextures, AlphaBelowFullMarksTheTextureAsBlended) {
    // In format 12 the top digit is alpha, so 0xFF00 is opaque red and 0x7F00 is the same red
    // about half transparent. One such texel is enough to set the flag.
    MipPicture p = Uniform(12, 1, 4, 3, 0xFF00);
    p.texels[0] = 0x7F00;
    auto s = Load({{"a.MIP", Bytes(p)}}, "a.bmp");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Format(), PixelFormat::Argb4444);
    EXPECT_EQ(hasAlpha, 1u);
    EXPECT_EQ(At(*s, 0, 0), 0x7F00);
    EXPECT_EQ(At(*s, 1, 0), 0xFF00);

    app.alphaTextureFormat = -1;
    s = Load({{"a.MIP", Bytes(p)}}, "a.bmp");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Format(), PixelFormat::Rgb565);
    // A 5-6-5 surface cannot hold the alpha, so the texture is not marked as blended, although the
    // file has not changed.
    EXPECT_EQ(hasAlpha, 0u);
    EXPECT_EQ(At(*s, 1, 0), 0xF800);

    // With neither format available there is nothing to convert to, and the load fails with a
    // report.
    app.opaqueTextureFormat = -1;
    EXPECT_EQ(Load({{"a.MIP", Bytes(p)}}, "a.bmp"), nullptr);
    EXPECT_EQ(reports.Texts(),
              (std::vector<std::string>{NamingFile("Unknown format.  Exiting!", dir.Path() + "/t.hrk")}));
}

TEST_F(MipTextures, AFileWithAnotherMagicIsNotAMipFile) {
    auto bytes = Bytes(Uniform(10, 1, 4, 3, 0));
    bytes[0] = 'M';
    bytes[1] = 'I';
    bytes[2] = 'P';
    EXPECT_EQ(Load({{"u.MIP", bytes}}, "u.bmp"), nullptr);
    // The report names u.MIP, the name the loader made, and not the u.bmp it was asked for.
    EXPECT_EQ(reports.Texts(),
              (std::vector<std::string>{NamingFile("u.MIP is not a Mip File!", dir.Path() + "/t.hrk")}));
}

TEST_F(MipTextures, APlainFileReadsLikeAMember) {
    dir.Write("plain.MIP", Bytes(Uniform(10, 2, 8, 3, 0x07E0)));
    CMipChain chain;
    ASSERT_EQ(ReadMipFile("plain.MIP", &chain), 1);
    EXPECT_EQ(chain.levelCount, 3);
    // The sizes 8, 4 and 2 make level 2 the last, and (1, 1) is its last texel. Reading it checks
    // that the file was taken in to its end.
    EXPECT_EQ(Texel(chain, 2, 1, 1), 0x07E0u);
    CMipChain missing;
    EXPECT_EQ(ReadMipFile("none.MIP", &missing), 0);
    EXPECT_TRUE(reports.Texts().empty());
}

// The sweep's suite is named for the fuzz seeds it leaves (scripts/fuzz).
using DamagedMipTextures = MipTextures;

TEST_F(DamagedMipTextures, FilesAreRefusedOrLoadWithinTheirBytes) {
    MipPicture p = Uniform(12, 1, 8, 2, 0xF0F0);
    const auto valid = Bytes(p);
    // A refusal may be silent here, since headers the chain does not take give no report, so the
    // limit is at most one text.
    fixtures::SweepDamagedCopies(valid, 21, 300, [&](const std::vector<uint8_t>& copy) {
        auto s = Load({{"d.MIP", copy}}, "d.bmp");
        if (!s) {
            EXPECT_LE(reports.Texts().size(), 1u);
            return;
        }
        // The source has two bytes per texel, so the first level cannot need more than the copy
        // holds. The 64-bit product keeps damaged sizes from wrapping.
        EXPECT_LE(uint64_t(s->Width()) * uint64_t(s->Height()) * 2, copy.size());
    });
}

class MipTextureObjects : public MipTextures {
protected:
    // Prepares a texture object without loading it, so a test can still set the wanted filter. The
    // object works from the fixture's archive, and a second call replaces that archive.
    std::unique_ptr<CTextureObject> Texture(std::vector<HrkMember> members, const char* name) {
        archive = std::make_unique<HarrikFile>();
        EXPECT_EQ(archive->Open(dir.Write("t.hrk", ArchiveBytes(std::move(members))).c_str(), 2), 1);
        auto t = std::make_unique<CTextureObject>();
        t->fileName = name;
        TextureSetSource(t.get(), archive.get());
        return t;
    }
    // One colour at 8 x 8. The mip pictures used with it are 16 wide, so the width shows which of
    // the two images was taken.
    static std::vector<uint8_t> Bmp(uint32_t colour) {
        BmpPicture p;
        p.width = p.height = 8;
        p.palette = {colour};
        p.pixels.assign(64, 0);
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_TRUE(BuildBmp(p, out, error)) << error;
        return out;
    }
};

TEST_F(MipTextureObjects, OnlyAMipMappedFilterTakesTheMipImageAndTheBmpStandsIn) {
    const std::vector<HrkMember> both = {{"w.bmp", Bmp(0x0000FF)}, {"w.MIP", Bytes(Uniform(10, 4, 16, 3, 0xF800))}};
    struct Case {
        uint32_t filter;
        bool withMip;
        uint32_t width, levels;
    };
    // Filters 4 and 6 use the mip image, with levels of 16, 8 and 4. Filters 1 and 2 take the BMP
    // even when the .MIP is there, and filter 6 falls back on it when it is not. A BMP texture
    // counts 0 levels.
    for (const Case& c :
         {Case{4, true, 16, 3}, Case{6, true, 16, 3}, Case{1, true, 8, 0}, Case{2, true, 8, 0}, Case{6, false, 8, 0}}) {
        SCOPED_TRACE("filter " + std::to_string(c.filter) + (c.withMip ? " with" : " without") + " .MIP");
        // Set before TextureLoad, as the choice of image depends on it.
        app.textureFilterWanted = c.filter;
        auto t = Texture(c.withMip ? both : std::vector<HrkMember>{both[0]}, "w.bmp");
        ASSERT_NE(TextureLoad(t.get()), nullptr);
        EXPECT_EQ(t->width, c.width);
        EXPECT_EQ(t->mipLevels, c.levels);
    }
}

TEST_F(MipTextureObjects, AMipChainIsCopiedToVideoMemoryLevelByLevel) {
    app.textureFilterWanted = 6;
    MipPicture p = Uniform(10, 4, 16, 3, 0xF800);
    // The first 16 x 16 = 256 texels are the largest level, so the colour changes exactly where
    // the second level starts.
    std::fill(p.texels.begin() + 256, p.texels.end(), 0x001F);  // the smaller levels blue
    auto t = Texture({{"m.bmp", Bmp(0)}, {"m.MIP", Bytes(p)}}, "m.bmp");
    ASSERT_EQ(TextureEnsureResident(t.get()), 1);
    TextureEndUse(t.get());
    ASSERT_NE(t->videoSurface, nullptr);
    // The memory counted covers the whole chain: 512 + 128 + 32 = 672 bytes.
    EXPECT_EQ(t->memorySize, 16u * 16 * 2 + 8 * 8 * 2 + 4 * 4 * 2);
    EXPECT_EQ(t->d3dTexture->LevelCount(), 3);
    auto second = NextLevel(*t->videoSurface);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->InVideoMemory());
    // Red on the first level and blue on the second show that each was copied from its own source
    // level, and not the first one scaled or repeated.
    EXPECT_EQ(At(*t->videoSurface, 3, 3), 0xF800);
    EXPECT_EQ(At(*second, 3, 3), 0x001F);
}

}  // namespace
