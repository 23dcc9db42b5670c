/*
 * Parses a text listing of airbases into records, builds the game's data file from them, and has
 * the world load that file from a temporary directory to compare field by field. Records pass from
 * ParseAirbaseSource to BuildAirbaseFile, and both report failure through a false return. A second
 * test feeds each of the two steps input it must refuse.
 */
#include "tools/kit/airbase/airbase_file_writer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/kernel/game_world.h"
#include "tests/fixtures/temp_dir.h"

namespace {

TEST(AirbaseFile, RoundTripsThroughTheWorldsReader) {
    std::vector<AirbaseFileRecord> records;
    std::string error;
    ASSERT_TRUE(
        ParseAirbaseSource("# owner kind ...\n"
                           "0 1 1 1 360 8000 300 12000 52800 -422400 -12.5 1 2 3 4 5 6 7 8 9\n"
                           "2 2 4 0 45 4000 150 0 20000 -300000 0 0.1 0.2 0.3 0 0 0 0 0 0 # a note\n",
                           records, error))
        << error;
    std::string text;
    ASSERT_TRUE(BuildAirbaseFile(records, text, error)) << error;
    TempDir dir;
    // The data root has to point at the temporary directory before the world reads, because the
    // path given to the reader is relative.
    ScopedSetting root(platform::kSettingDataRoot, dir.Path());
    // A plausible extra record is put behind the finished text. If the writer's end record did not
    // stop the reader, three airbases would come back, not two.
    dir.Write("Missions/Airbase.dat", text + "0 9 9 0 45 100 100 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
    CGameWorld world;
    world.ReadAirbaseFile(".\\Missions\\Airbase.dat");
    std::vector<AirbaseRecord*> read;
    for (AirbaseRecord* r : world.airbases) read.push_back(r);
    ASSERT_EQ(read.size(), 2u) << "the writer's end record ends the file";
    for (size_t i = 0; i < 2; ++i) {
        const AirbaseFileRecord& w = records[i];
        const AirbaseRecord& r = *read[i];
        EXPECT_EQ(r.owner, w.owner);
        EXPECT_EQ(r.kind, w.kind);
        EXPECT_EQ(r.baseId, w.baseId);
        EXPECT_EQ(r.hasApproach, w.hasApproach);
        // Exact equality means that fractions such as 0.1 must survive being printed and read
        // again unchanged.
        EXPECT_EQ(r.heading, w.heading);
        EXPECT_EQ(r.length, w.length);
        EXPECT_EQ(r.width, w.width);
        EXPECT_EQ(r.approachDistance, w.approachDistance);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(r.refPoint[k], w.refPoint[k]);
            EXPECT_EQ(r.taxiPoint[k], w.taxiPoint[k]);
            EXPECT_EQ(r.pointB[k], w.pointB[k]);
            EXPECT_EQ(r.pointC[k], w.pointC[k]);
        }
    }
}

TEST(AirbaseFile, RefusesRecordsThatWouldEndOrBreakTheFile) {
    std::vector<AirbaseFileRecord> records;
    std::string text, error;
    // A record takes twenty numbers; this line has seven and the next twenty-one.
    EXPECT_FALSE(ParseAirbaseSource("0 1 1 1 360 8000 300\n", records, error));
    EXPECT_FALSE(ParseAirbaseSource("0 1 1 1 360 8000 300 0 0 0 0 0 0 0 0 0 0 0 0 0 5\n", records, error));
    AirbaseFileRecord empty;
    EXPECT_FALSE(BuildAirbaseFile({empty}, text, error));
    AirbaseFileRecord wild;
    // With the length moved off its default, the NaN is what is left to refuse.
    wild.length = 1.0f;
    wild.pointB[1] = std::nanf("");
    EXPECT_FALSE(BuildAirbaseFile({wild}, text, error));
}

}  // namespace
