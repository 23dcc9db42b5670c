// Damaged boat files: every cut and a few hundred seeded corruptions of a valid file set a boat
// up without a fault, with finite values and at most twenty zones.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/mission/mission_data.h"
#include "tests/fixtures/damaged_input.h"
#include "tests/sim/boat/boat_fixture.h"

namespace {

struct DamagedBoatFile : fixtures::BoatScene {};

TEST_F(DamagedBoatFile, CutAndCorruptedFilesGiveFiniteValuesAndAtMostTwentyZones) {
    WriteCarrier();
    KitBoatData boat;
    boat.length = 300.0f;
    boat.zoneHalfSize[0] = 15.0f;
    const std::string text = ShortLabels(BoatText(boat));
    CMissionData mission;
    fixtures::SweepDamagedCopies(fixtures::Bytes(text), 0xB0A7, 300, [&](const std::vector<uint8_t>& bytes) {
        WriteArchive("SkyrendData/BoatsData.hrk", {{"DaduzAttack.txt", std::string(bytes.begin(), bytes.end())}});
        CBoatObject* b = Make(29);
        b->InitFromMission(&mission, 0);
        EXPECT_GE(b->ZoneCount, 0);
        EXPECT_LE(b->ZoneCount, kBoatZoneCapacity);
        for (int32_t i = 0; i < b->ZoneCount; ++i) EXPECT_TRUE(std::isfinite(b->ZoneOffsets[i]));
        EXPECT_TRUE(std::isfinite(b->Length) && std::isfinite(b->DamageLimit) && std::isfinite(b->Mass));
        EXPECT_TRUE(std::isfinite(b->hitBoxHalfExtent[0]) && std::isfinite(b->hitBoxHalfExtent[2]));
        delete b;
        reports.Clear();
    });
}

}  // namespace
