/*
 * Builds mip textures in memory and checks them in three ways: read back through the game's reader
 * in three formats and seven aspects, refused when one property is wrong, and averaged down from a
 * top level. Texels of all levels lie in one vector, largest level first, and the expected sizes
 * come from the same MipLevelSizes that the round trip uses to fill it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/settings.h"
#include "render/texture/mip_texture.h"
#include "tests/fixtures/archive_fixture.h"
#include "tools/kit/mip/mip_writer.h"

namespace {

TEST(MipWriter, RoundTripsEveryFormatAndAspect) {
    TempDir dir;
    // The reader is given a bare file name, so the data root points at the temporary directory
    // during the test. The directory is declared first and therefore outlives the setting.
    ScopedSetting root{platform::kSettingDataRoot, dir.Path()};
    for (uint32_t format : {10u, 12u, 16u})
        for (uint32_t aspect = 0; aspect <= 6; ++aspect) {
            SCOPED_TRACE("format " + std::to_string(format) + ", aspect " + std::to_string(aspect));
            MipPicture p;
            p.format = format;
            p.smallest = 2;
            // Halving from 16 down to 2 gives 16, 8, 4 and 2, hence the four levels expected
            // below.
            p.largest = 16;
            p.aspect = aspect;
            p.unusedWord = 0xDEADBEEF;
            std::vector<std::pair<int32_t, int32_t>> sizes;
            std::string error;
            ASSERT_TRUE(MipLevelSizes(p, sizes, error)) << error;
            ASSERT_EQ(sizes.size(), 4u);
            size_t count = 0;
            for (const auto& [w, h] : sizes) count += size_t(w) * size_t(h);
            // The pattern makes neighbouring texels differ: texel 1 is 0x01020304 in format 16 and
            // 0x0103 in the others. Those are masked to 16 bits because BuildMip refuses wider
            // values for a 16-bit texel.
            for (size_t i = 0; i < count; ++i)
                p.texels.push_back(format == 16 ? uint32_t(i * 0x01020304u) : uint32_t(i * 0x0103u) & 0xFFFF);
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(BuildMip(p, bytes, error)) << error;
            dir.Write("r.MIP", bytes);

            CMipChain chain;
            ASSERT_EQ(ReadMipFile("r.MIP", &chain), 1);
            EXPECT_EQ(chain.format, format);
            ASSERT_EQ(chain.levelCount, 4);
            // Runs on across the levels instead of restarting, to match the single texel vector.
            size_t at = 0;
            for (int32_t level = 0; level < 4; ++level) {
                ASSERT_EQ(chain.LevelWidth(level), sizes[size_t(level)].first);
                ASSERT_EQ(chain.LevelHeight(level), sizes[size_t(level)].second);
                for (int32_t t = 0; t < sizes[size_t(level)].first * sizes[size_t(level)].second; ++t, ++at) {
                    // Cleared first because a 16-bit texel fills only two of the four bytes, and
                    // the comparison takes in the whole word.
                    uint32_t v = 0;
                    std::memcpy(&v, chain.levels[level] + size_t(t) * chain.BytesPerTexel(), chain.BytesPerTexel());
                    ASSERT_EQ(v, p.texels[at]) << "level " << level << " texel " << t;
                }
            }
        }
}

TEST(MipWriter, RefusesWhatTheGameRefuses) {
    struct Case {
        const char* what;
        MipPicture picture;
    };
    MipPicture good;
    good.texels = {0};
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(BuildMip(good, out, error)) << error;
    // The last 2 is the single 16-bit texel; the other 23 bytes are not texel data.
    EXPECT_EQ(out.size(), 3u + 20u + 2u);

    std::vector<Case> cases;
    // Changes a copy of the accepted picture, so each case differs from it in one property and the
    // refusal can be put down to that.
    auto with = [&](const char* what, auto change) {
        MipPicture p = good;
        change(p);
        cases.push_back({what, p});
    };
    with("format 11", [](MipPicture& p) { p.format = 11; });
    with("side 3", [](MipPicture& p) { p.largest = 3; });
    with("smallest above largest", [](MipPicture& p) { p.smallest = 2; });
    with("aspect 7", [](MipPicture& p) { p.aspect = 7; });
    with("no height", [](MipPicture& p) { p.aspect = 0; });
    with("too many texels", [](MipPicture& p) { p.texels = {0, 0}; });
    with("a 16-bit texel of 17 bits", [](MipPicture& p) { p.texels = {0x10000}; });
    for (const Case& c : cases) {
        EXPECT_FALSE(BuildMip(c.picture, out, error)) << c.what;
        EXPECT_FALSE(error.empty());
    }
}

TEST(MipWriter, LevelsBelowTheTopAreItsRoundedBoxAverages) {
    MipPicture p;
    p.smallest = 1;
    p.largest = 2;
    std::string error;
    // Over the four texels alpha sums to 510, red to 255 and blue to 6. A quarter of each is no
    // whole number, so cutting off the fraction would give 0x7F, 0x3F and 0x01 and fail below.
    ASSERT_TRUE(MipChainFrom({0xFF000000, 0xFF000001, 0x00000002, 0x00FF0003}, p, error)) << error;
    EXPECT_EQ(p.format, 16u);
    // Four texels of the 2 by 2 top level and one for the 1 by 1 level, which puts the average at
    // index 4.
    ASSERT_EQ(p.texels.size(), 5u);
    EXPECT_EQ(p.texels[4], 0x80400002u);  // alpha 127.5, red 63.75, blue 1.5, each rounded
    // The picture still asks for a 2 by 2 top level, so a single texel is too few.
    EXPECT_FALSE(MipChainFrom({0}, p, error));
}

}  // namespace
