// Damaged stick effect files: every cut and a few hundred seeded corruptions of a valid file
// are refused with a line-numbered reason or read as parameters within the format's ranges.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/input/effect_file.h"
#include "tests/fixtures/damaged_input.h"
#include "tools/kit/effect/effect_file_writer.h"

using namespace platform;

namespace {

// The numbers all differ and lie inside the ranges of ExpectInRange, so a field written or read in
// another's place breaks the round trip.
HapticEffectParams ValidParams() {
    HapticEffectParams p;
    p.wave = HapticWave::Sine;
    p.magnitude = -6000;
    p.offset = 120;
    p.phase = 9000;
    p.periodUs = 50000;
    p.durationUs = 200000;
    p.direction = 27000;
    p.gain = 8000;
    p.triggerButton = 3;
    p.envelope = {1000, 20000, 500, 30000};
    return p;
}

void ExpectInRange(const HapticEffectParams& p) {
    EXPECT_GE(p.magnitude, -10000);
    EXPECT_LE(p.magnitude, 10000);
    EXPECT_GE(p.offset, -10000);
    EXPECT_LE(p.offset, 10000);
    EXPECT_LE(p.phase, 35999u);
    EXPECT_LE(p.direction, 35999u);
    EXPECT_LE(p.gain, 10000u);
    EXPECT_GE(p.triggerButton, -1);
    EXPECT_LE(p.triggerButton, 31);
    // A constant push has no cycle, so a zero period is accepted for that wave alone.
    EXPECT_TRUE(p.wave == HapticWave::Constant || p.periodUs > 0);
    EXPECT_TRUE(p.durationUs <= 0x7FFFFFFFu || p.durationUs == kHapticInfinite);
    EXPECT_LE(p.envelope.attackLevel, 10000u);
    EXPECT_LE(p.envelope.fadeLevel, 10000u);
}

}  // namespace

TEST(DamagedEffectFile, CutAndCorruptedFilesAreRefusedOrReadInRange) {
    const std::string path = ::testing::TempDir() + "damaged.FRC";
    const std::string valid = FormatEffectFile(ValidParams(), "a test effect");
    HapticEffectParams back;
    std::ofstream(path, std::ios::binary) << valid;
    // The undamaged text has to round-trip first, or the sweep would be damaging a file that was
    // refused anyway.
    ASSERT_EQ(ReadEffectFile(path, back), kHapticOk);
    EXPECT_EQ(back, ValidParams());

    fixtures::SweepDamagedCopies(fixtures::Bytes(valid), 0x4652, 400, [&](const std::vector<uint8_t>& bytes) {
        const std::string text(bytes.begin(), bytes.end());
        HapticEffectParams p;
        std::string why;
        if (ParseEffectText(text, p, &why)) {
            ExpectInRange(p);
        } else {
            // A search from the back limited to position 0 can match only at the start, so this is
            // a prefix test.
            EXPECT_EQ(why.rfind("line ", 0), 0u) << why;
        }
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // ReadEffectFile opens the path. Truncating keeps the tail of a longer earlier copy out of
        // this one.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        HapticEffectParams viaFile;
        const uint32_t code = ReadEffectFile(path, viaFile);
        EXPECT_TRUE(code == kHapticOk || code == kHapticBadFile) << code;
    });
}
