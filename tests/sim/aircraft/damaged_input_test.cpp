// Damaged aero data and overlay maps: every cut and a few hundred seeded corruptions of a valid
// file read without a fault, and leave the aircraft's values finite and within their rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "sim/aircraft/overlay_map.h"
#include "sim/aircraft/plane_object.h"
#include "sim/moving/force.h"
#include "tests/fixtures/aero_file_fixture.h"
#include "tests/fixtures/damaged_input.h"
#include "tests/sim/scene_fixture.h"
#include "tests/sim/test_force.h"

namespace {

using fixtures::TestForce;

// Two file readers are fed damaged copies of a valid text, one for aero data and one for overlay
// maps. The sweep hands its callback one damaged copy at a time; the callback writes it where the
// reader looks, reads it into a fresh target and checks the values. Both readers must report
// success even for a damaged copy, so the checks rest on what they leave behind.
template <size_t N>
bool AllFinite(const float (&values)[N]) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

struct DamagedAeroData : fixtures::SimScene {};
struct DamagedOverlayMap : fixtures::TypeDataRoot {};

TEST_F(DamagedAeroData, CutAndCorruptedFilesLeaveEveryValueFiniteAndWithinItsRules) {
    KitAeroData valid = fixtures::NumberedAero(4);
    valid.emptyMass = 350.0f;
    const std::string text = ShortLabels(fixtures::AeroText(valid));
    fixtures::SweepDamagedCopies(fixtures::Bytes(text), 0xAE50, 200, [&](const std::vector<uint8_t>& bytes) {
        WriteArchive("SkyrendData/AeroData.hrk", {{"Test_apd.txt", std::string(bytes.begin(), bytes.end())}});
        // A new aircraft for each copy, so no value read from an earlier one can hide a bad
        // result.
        CPlaneObject plane(&k.world, &k.executeList, &k.postOffice, nullptr, 3, 0);
        TestForce force(&plane);
        ASSERT_EQ(force.ReadAeroData("Test_apd.txt"), 1);
        EXPECT_GE(plane.gunStationCount, 0);
        EXPECT_LE(plane.gunStationCount, 8);
        // These must be strictly positive, which is more than finite: a zero fails here, and so
        // does a NaN, as it compares false.
        EXPECT_GT(plane.emptyMass, 0.0f);
        EXPECT_GT(plane.baseInertia[0], 0.0f);
        EXPECT_GT(plane.baseInertia[1], 0.0f);
        EXPECT_GT(plane.baseInertia[2], 0.0f);
        EXPECT_GT(plane.damageLimit, 0.0f);
        EXPECT_TRUE(AllFinite(plane.fadCoefficients));
        EXPECT_TRUE(AllFinite(plane.hitBoxHalfExtent));
        EXPECT_TRUE(AllFinite(plane.gunFileMuzzleSpeed));
        EXPECT_TRUE(std::isfinite(plane.viewDistance) && std::isfinite(force.brakeDragFactor));
        EXPECT_TRUE(AllFinite(force.coefficients));
        reports.Clear();
    });
}

TEST_F(DamagedOverlayMap, CutAndCorruptedMapsGiveBoundedTexts) {
    std::string text;
    // The entries mix both line endings, trailing remarks and remark lines, so cuts and
    // corruptions fall on all of them.
    for (int i = 0; i < 36; ++i)
        text += "OVL_ENTRY_" + std::to_string(i) + "\r\nTEXT OF ENTRY " + std::to_string(i) + "   # " +
                std::to_string(i) + "\r\n# between\n";
    const std::string path = dir.File("overlay_map.dat");
    fixtures::SweepDamagedCopies(fixtures::Bytes(text), 0x0F1A, 300, [&](const std::vector<uint8_t>& bytes) {
        std::filesystem::remove(path);
        dir.Write("overlay_map.dat", bytes);
        OverlayMessageTable table;
        // Filled with letters instead of zeros, so the reader cannot rely on cleared memory to end
        // its texts.
        std::memset(table, 'x', sizeof table);
        // A terminator in the last byte keeps strlen and strchr inside an entry that the reader
        // never wrote.
        for (auto& entry : table) entry[kOverlayTextBytes - 1] = '\0';
        ASSERT_TRUE(ReadOverlayMap(path, table));
        for (const auto& entry : table) {
            EXPECT_LE(std::strlen(entry), 50u);
            EXPECT_EQ(std::strchr(entry, '\n'), nullptr);
        }
    });
}

}  // namespace
