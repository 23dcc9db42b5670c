// Damaged airbase files: every cut and a few hundred seeded corruptions of a small valid file
// end the list at the first record that does not read, and what was read is finite.
#include <gtest/gtest.h>

#include <cmath>

#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "tests/fixtures/damaged_input.h"
#include "tests/fixtures/temp_dir.h"
#include "tools/kit/airbase/airbase_file_writer.h"

namespace {

std::string ValidFile() {
    AirbaseFileRecord a;
    a.owner = 1;
    a.kind = 2;
    a.baseId = 7;
    a.hasApproach = 1;
    a.heading = 90.0f;
    a.length = 8000.0f;
    a.width = 150.0f;
    a.approachDistance = 20000.0f;
    a.refPoint[0] = 52800.0f;
    a.pointC[1] = -1200.5f;
    AirbaseFileRecord b = a;
    b.hasApproach = 0;
    b.heading = 360.0f;
    b.baseId = 8;
    std::string text, error;
    EXPECT_TRUE(BuildAirbaseFile({a, b}, text, error)) << error;
    return text;
}

size_t ReadBack(const std::vector<uint8_t>& bytes, const TempDir& dir) {
    dir.Write("Missions/Airbase.dat", bytes);
    CGameWorld world;
    world.ReadAirbaseFile(".\\Missions\\Airbase.dat");
    size_t count = 0;
    for (const AirbaseRecord* r : world.airbases) {
        ++count;
        EXPECT_FALSE(r->length == 0.0f && r->width == 0.0f) << "the end record was kept";
        for (float v : {r->length, r->width, r->heading, r->approachDistance, r->xMin, r->xMax, r->yMin, r->yMax,
                        r->refPoint[0], r->refPoint[1], r->refPoint[2], r->taxiPoint[2], r->pointB[2], r->pointC[2],
                        r->glideVector[0], r->axisForward[0]})
            EXPECT_TRUE(std::isfinite(v)) << "record " << count;
    }
    return count;
}

}  // namespace

TEST(DamagedAirbaseFile, CutAndCorruptedFilesEndAtTheFirstBadRecord) {
    TempDir dir;
    ScopedSetting dataRoot{platform::kSettingDataRoot, dir.Path()};
    MessageReportCapture reports;
    const std::vector<uint8_t> valid = fixtures::Bytes(ValidFile());
    ASSERT_EQ(ReadBack(valid, dir), 2u);
    fixtures::SweepDamagedCopies(valid, 0x4142, 300, [&](const std::vector<uint8_t>& bytes) {
        // Damage can split a record's line, never add whole records to so short a file.
        EXPECT_LE(ReadBack(bytes, dir), 4u);
    });
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
}
