/*
 * Formats three haptic effects as text, parses that text back and expects equal parameters, so a
 * value lost or altered on the way shows up as a mismatch. They cover an endless constant push of
 * negative magnitude, a triangle wave with envelope and trigger, and a sawtooth of period 1 and
 * duration 0.
 */
#include "tools/kit/effect/effect_file_writer.h"

#include <gtest/gtest.h>

#include "platform/input/effect_file.h"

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
        // Made anew for each effect, so a value missing from the text can't be filled in by the
        // effect parsed before.
        platform::HapticEffectParams got;
        std::string error;
        ASSERT_TRUE(platform::ParseEffectText(FormatEffectFile(want, "fixture"), got, &error)) << error;
        EXPECT_EQ(got, want);
    }
}
