/*
 * Checks the text form of a stick effect, a header line followed by one key and its values per
 * line. Good and broken texts go straight to ParseEffectText, which explains a refusal in words.
 * ReadEffectFile is tried on real paths and reduces the outcome to a code.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/input/effect_file.h"

using namespace platform;

TEST(EffectFile, ParsesEveryKeyWithCommentsAndBlankLines) {
    const char* text =
        "# gun rattle\n"
        "VZFRC 1\n"
        "\n"
        "wave sawtooth-down   # falling edge\n"
        "magnitude -6000\n"
        "offset 100\n"
        "phase 18000\n"
        "period 30000\n"
        "duration infinite\n"
        "direction 9000\n"
        "gain 8000\n"
        "button 0\n"
        "envelope 1000 2000 3000 4000\n";
    HapticEffectParams p;
    std::string error;
    ASSERT_TRUE(ParseEffectText(text, p, &error)) << error;
    EXPECT_EQ(p.wave, HapticWave::SawtoothDown);
    EXPECT_EQ(p.magnitude, -6000);
    EXPECT_EQ(p.offset, 100);
    EXPECT_EQ(p.phase, 18000u);
    EXPECT_EQ(p.periodUs, 30000u);
    EXPECT_EQ(p.durationUs, kHapticInfinite);
    EXPECT_EQ(p.direction, 9000u);
    EXPECT_EQ(p.gain, 8000u);
    EXPECT_EQ(p.triggerButton, 0);
    EXPECT_EQ(p.envelope, (HapticEnvelope{1000, 2000, 3000, 4000}));
}

TEST(EffectFile, RejectsBrokenFilesWithTheLine) {
    // Lines count from 1, and 0 means there was no line to blame. A missing key is known only at
    // the end, so its error carries the last line's number, 3 for the constant wave without a
    // duration. "12x" gets the range message because trailing characters spoil the number.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "line 0: empty effect file"},
        {"VZFRC 2\n", "line 1: expected the header \"VZFRC 1\""},
        {"VZFRC 1\nwave saw\n", "line 2: unknown wave \"saw\""},
        {"VZFRC 1\nwave sine\nmagnitude 10001\n", "line 3: magnitude must be -10000 to 10000"},
        {"VZFRC 1\nwave sine\nmagnitude 12x\n", "line 3: magnitude must be -10000 to 10000"},
        {"VZFRC 1\ncolour red\n", "line 2: unknown key \"colour\""},
        {"VZFRC 1\nenvelope 1 2 3\n", "line 2: envelope needs attack level, attack time, fade level, fade time"},
        {"VZFRC 1\nwave constant\nmagnitude 5\n", "line 3: wave, magnitude and duration are required"},
        {"VZFRC 1\nwave sine\nmagnitude 5\nduration 10\n", "line 4: a periodic wave needs a period"},
        {"VZFRC 1\ndirection 36000\n", "line 2: direction must be 0 to 35999"},
    };
    for (const Case& c : cases) {
        HapticEffectParams p;
        // Two cases get past "magnitude 5" before they fail, so 77 surviving shows that values
        // already read do not leak out.
        p.magnitude = 77;
        std::string error;
        EXPECT_FALSE(ParseEffectText(c.text, p, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(p.magnitude, 77) << "a failed parse leaves the output alone";
    }
}

TEST(EffectFile, MissingAndBrokenFilesGiveDistinctCodes) {
    HapticEffectParams p;
    EXPECT_EQ(ReadEffectFile("/nonexistent/StickEffects/Impact.FRC", p), kHapticFileNotFound);
    std::string path = ::testing::TempDir() + "broken.FRC";
    std::ofstream(path) << "VZFRC 1\nwave\n";
    EXPECT_EQ(ReadEffectFile(path, p), kHapticBadFile);
    // Reopening the path replaces the broken text. No period is given, which a constant wave may
    // omit.
    std::ofstream(path) << "VZFRC 1\nwave constant\nmagnitude 4000\nduration 200000\n";
    EXPECT_EQ(ReadEffectFile(path, p), kHapticOk);
    EXPECT_EQ(p.magnitude, 4000);
    std::remove(path.c_str());
}
