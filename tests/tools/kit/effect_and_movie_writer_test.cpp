/*
 * Checks two file writers: haptic effects must come back equal after being formatted and parsed,
 * and the AVI writer must turn down an odd width or a path it can't create, with a reason for
 * each. The effect test works on text in memory, while the AVI test looks at the disk for
 * leftovers.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/input/effect_file.h"
#include "tools/kit/avi_writer.h"
#include "tools/kit/effect_file_writer.h"

TEST(EffectFileWriter, RoundTripsThroughTheReader) {
    platform::HapticEffectParams cases[3];
    cases[0].wave = platform::HapticWave::Constant;
    cases[0].magnitude = -7000;
    cases[0].durationUs = platform::kHapticInfinite;
    cases[1].wave = platform::HapticWave::Triangle;
    cases[1].magnitude = 3000;
    cases[1].offset = -200;
    cases[1].phase = 18000;
    cases[1].periodUs = 25000;
    cases[1].durationUs = 150000;
    cases[1].direction = 27000;
    cases[1].gain = 5000;
    cases[1].triggerButton = 1;
    cases[1].envelope = {100, 2000, 300, 4000};
    cases[2].wave = platform::HapticWave::SawtoothDown;
    cases[2].magnitude = 10000;
    cases[2].periodUs = 1;
    cases[2].durationUs = 0;
    for (const auto& want : cases) {
        platform::HapticEffectParams got;
        std::string error;
        ASSERT_TRUE(platform::ParseEffectText(FormatEffectFile(want, "fixture"), got, &error)) << error;
        EXPECT_EQ(got, want);
    }
}

TEST(AviWriter, RefusesAnUnusableSpecAndLeavesNoFile) {
    std::string path = ::testing::TempDir() + "odd.avi";
    AviSpec spec;
    spec.width = 33;
    spec.draw = [](int, uint8_t*, int) {};
    std::string error;
    EXPECT_FALSE(WriteAvi(path, spec, &error));
    EXPECT_NE(error.find("even size"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The temporary name beside the target is checked too, so a refusal may leave neither the
    // movie nor a partial one.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // An even width gets past the size check, so this second failure comes from the absent
    // directory and must carry its own message.
    spec.width = 32;
    EXPECT_FALSE(WriteAvi("/nonexistent/dir/x.avi", spec, &error));
    EXPECT_NE(error.find("cannot create the file"), std::string::npos) << error;
}
