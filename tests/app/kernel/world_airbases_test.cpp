/*
 * Checks how a game world builds its airbase list from a data file and from mission data, how it
 * takes over a mission's base points, and which hooks it calls when it is destroyed. All but the
 * teardown test share a fixture that points the data root at a temporary directory; tests that
 * need an airbase file write it there before the world reads it. File records and mission records
 * end up in one list, which Records copies into a vector for indexing. Building a mission's bases
 * drops those of the mission before it and keeps the file's.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/report/message_report.h"
#include "kernel_fixture.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Copies the pointers, not the records, so a result describes the list only until the next build;
// take it again after the list changes.
std::vector<AirbaseRecord*> Records(const CGameWorld& world) {
    std::vector<AirbaseRecord*> out;
    for (AirbaseRecord* r : world.airbases) out.push_back(r);
    return out;
}

class WorldAirbases : public ::testing::Test {
protected:
    // Each call replaces the text written before it, which the loop over broken records relies on.
    // The tests read it back as .\\Missions\\Airbase.dat, so the world has to resolve that path
    // against the data root.
    std::string File(const std::string& text) { return dir.Write("Missions/Airbase.dat", text); }
    TempDir dir;
    // Must stay below dir, because members are built in order of declaration and this one needs
    // dir.Path(). The world comes last and is therefore destroyed first, while the setting and the
    // directory still exist.
    ScopedSetting dataRoot{platform::kSettingDataRoot, dir.Path()};
    CGameWorld world;
};

TEST_F(WorldAirbases, FileRecordsGetTheirAreaAndApproach) {
    // The columns, as the checks below read them: owner, kind, base id, a 0 or 1, heading, length,
    // width and glide distance, then the reference point and three further points, each as x, y,
    // z.
    File(
        "0 1 7 0 90 8000 200 0  1000 2000 0  1 2 3  4 5 6  7 8 9\n"
        "2 3 8 1 360 8000 300 12000  52800 -422400 -40  53800 -422100 0  48800 -422400 0  56800 -422400 0\n"
        "1 1 9 0 180 600 100 0  0 0 0  0 0 0  0 0 0  0 0 0\n");
    world.ReadAirbaseFile(".\\Missions\\Airbase.dat");
    std::vector<AirbaseRecord*> r = Records(world);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0]->owner, 0);
    EXPECT_EQ(r[0]->kind, 1);
    EXPECT_EQ(r[0]->baseId, 7);
    // At heading 90 the width lies along x and the length along y, both centred on the reference
    // point: 1000 +/- 200/2 gives 900 to 1100, and 2000 +/- 8000/2 gives -2000 to 6000.
    EXPECT_FLOAT_EQ(r[0]->xMin, 900.0f);
    EXPECT_FLOAT_EQ(r[0]->xMax, 1100.0f);
    EXPECT_FLOAT_EQ(r[0]->yMin, -2000.0f);
    EXPECT_FLOAT_EQ(r[0]->yMax, 6000.0f);
    EXPECT_FLOAT_EQ(r[0]->taxiPoint[2], 3.0f);
    EXPECT_FLOAT_EQ(r[0]->pointB[0], 4.0f);
    EXPECT_FLOAT_EQ(r[0]->pointC[1], 8.0f);

    const AirbaseRecord& deck = *r[1];
    EXPECT_FLOAT_EQ(deck.xMin, 52800.0f - 4000.0f) << "at 360 the length lies along x";
    EXPECT_FLOAT_EQ(deck.yMax, -422400.0f + 150.0f);
    // Heading 360 puts forward on +x and right on +y. The sine and cosine of a rounded angle are
    // not exact, so the axes are compared with a tolerance.
    EXPECT_NEAR(deck.axisForward[0], 1.0f, 1e-5f);
    EXPECT_NEAR(deck.axisForward[1], 0.0f, 1e-4f);
    EXPECT_NEAR(deck.axisRight[1], 1.0f, 1e-5f);
    EXPECT_NEAR(deck.axisUp[2], 1.0f, 1e-5f);
    // From the glide-path reference point 12000 ft before the base to the fourth point.
    EXPECT_FLOAT_EQ(deck.glideVector[0], 56800.0f - (52800.0f - 12000.0f));
    EXPECT_FLOAT_EQ(deck.glideVector[1], 0.0f);
    // The reference point lies below the base by the drop of a 3 degree slope over 12000 ft, about
    // 629. From -40 - 629 up to the fourth point's 0 makes about 669.
    EXPECT_NEAR(deck.glideVector[2], 0.0f - (-40.0f - std::tan(3.0f * 0.01745329f) * 12000.0f), 1e-2f);
    EXPECT_FLOAT_EQ(r[2]->xMax, 300.0f) << "at 180 too";
    EXPECT_FLOAT_EQ(r[2]->yMax, 50.0f);
}

TEST_F(WorldAirbases, EndRecordAndBrokenRecordsEndTheFile) {
    const char* good = "0 1 1 0 90 100 100 0  0 0 0  0 0 0  0 0 0  0 0 0\n";
    // The text that follows one good record, and how many records the list must then hold. A count
    // of 1 means that reading stopped at the second record, even where another good one comes
    // after it.
    struct Case {
        std::string rest;
        size_t records;
    } cases[] = {
        {"", 1},
        {"0 1 2 0 90 0 0 0  0 0 0  0 0 0  0 0 0  0 0 0\n" + std::string(good), 1},
        {"0 1 2 0 90 100 100 0  0 0 0  0 0", 1},
        {"0 1 2 0 ninety 100 100 0  0 0 0  0 0 0  0 0 0  0 0 0\n" + std::string(good), 1},
        {std::string(good) + "\n\n", 2},
    };
    for (const Case& c : cases) {
        // A new world for each case, so that records of one case cannot be counted in the next.
        CGameWorld w;
        File(good + c.rest);
        w.ReadAirbaseFile(".\\Missions\\Airbase.dat");
        EXPECT_EQ(Records(w).size(), c.records) << c.rest;
    }
}

// 3.4e38 as a length and a reference x once gave infinite areas and glide vectors.
TEST_F(WorldAirbases, RecordsWhoseAreaOrGlideVectorIsNotFiniteAreDropped) {
    // Each number fits a float, but the sums do not: 3.4e38 + 3.4e38/2 overflows in the first
    // record's area, and 3.4e38 - (-3.4e38 - 3.4e38) in the second's glide vector. Unlike a broken
    // record, a dropped one does not end the file.
    File(
        "0 1 1 0 360 3.4e38 100 0  3.4e38 0 0  0 0 0  0 0 0  0 0 0\n"
        "0 1 2 1 360 100 100 3.4e38  -3.4e38 0 0  0 0 0  0 0 0  3.4e38 0 0\n"
        "0 1 3 0 90 100 100 0  0 0 0  0 0 0  0 0 0  0 0 0\n");
    world.ReadAirbaseFile(".\\Missions\\Airbase.dat");
    std::vector<AirbaseRecord*> r = Records(world);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]->baseId, 3) << "the whole record after them stays";
}

TEST_F(WorldAirbases, MissingFileIsReportedOnce) {
    // The message goes to the capture and the system's reason to stderr, so both are caught. The
    // second read must fail without adding another message.
    MessageReportCapture capture;
    ::testing::internal::CaptureStderr();
    world.ReadAirbaseFile(".\\Missions\\Airbase.dat");
    world.ReadAirbaseFile(".\\Missions\\Airbase.dat");
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_EQ(capture.Texts()[0], "Cant find airbase file: .\\Missions\\Airbase.dat, \r\n");
    EXPECT_NE(log.find("/Missions/Airbase.dat: No such file or directory"), std::string::npos) << log;
    EXPECT_TRUE(world.airbases.Empty());
}

TEST_F(WorldAirbases, MissionBasesReplaceThoseOfTheLastMission) {
    // A file record at heading 360 must survive: mission records are told apart by their flag.
    File("0 1 1 0 360 500 500 0  0 0 0  0 0 0  0 0 0  0 0 0\n");
    world.ReadAirbaseFile(".\\Missions\\Airbase.dat");
    auto first = std::make_unique<MissionBaseData>();
    // The width comes before the length here, the reverse of the file's columns: 200 wide and 4000
    // long, with a glide distance of 10000.
    first->airbases[0] = MissionAirbaseEntry{1, 2, 50, 1, 200, 4000, 10000, {1000, 0, -60}, {2000, 10, -60}};
    // Has a length but no width, so it must give no record.
    first->airbases[1] = MissionAirbaseEntry{0, 1, 51, 0, 0, 4000};
    // Stands after five unset entries; a gap in the array must not end the scan.
    first->airbases[7] = MissionAirbaseEntry{0, 1, 52, 0, 300, 6000, 0, {-5000, 5000, 0}};
    world.BuildAirbases(*first);
    std::vector<AirbaseRecord*> r = Records(world);
    ASSERT_EQ(r.size(), 3u);
    const AirbaseRecord& deck = *r[1];
    EXPECT_EQ(deck.baseId, 50);
    EXPECT_FLOAT_EQ(deck.heading, 360.0f);
    EXPECT_FLOAT_EQ(deck.length, 4000.0f);
    EXPECT_FLOAT_EQ(deck.width, 200.0f);
    // The mission record also gets heading 360, so its length lies along x: 1000 + 4000/2 = 3000,
    // and 0 - 200/2 = -100 for the lower y. The glide vector's x is 2000 - (1000 - 10000) = 11000.
    EXPECT_FLOAT_EQ(deck.xMax, 3000.0f);
    EXPECT_FLOAT_EQ(deck.yMin, -100.0f);
    EXPECT_FLOAT_EQ(deck.glideVector[0], 2000.0f - (1000.0f - 10000.0f));
    EXPECT_FLOAT_EQ(deck.glideVector[1], 10.0f);
    EXPECT_EQ(r[2]->baseId, 52);

    auto second = std::make_unique<MissionBaseData>();
    second->airbases[3] = MissionAirbaseEntry{1, 1, 60, 0, 100, 100};
    // Reading the same file again before the second mission must still leave one record from it.
    world.ReadAirbaseFile(".\\Missions\\Airbase.dat");
    world.BuildAirbases(*second);
    r = Records(world);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0]->baseId, 1);
    EXPECT_EQ(r[1]->baseId, 60);
}

TEST_F(WorldAirbases, BasePointsOfTheLatestMissionOnly) {
    auto first = std::make_unique<MissionBaseData>();
    // Fills ten entries, so that the shorter second mission has old points to clear. Index 9 gets
    // x = 10 and owner 9 % 2 = 1, and its radius of 4 is scaled by 5280 to 21120.
    for (int i = 0; i < 10; ++i) first->basePoints[i] = MissionBasePointEntry{i + 1, 2, 3, 4, i % 2};
    world.LoadBasePoints(*first);
    EXPECT_EQ(world.basePointCount, 10u);
    EXPECT_FLOAT_EQ(world.basePoints[9].x, 10.0f);
    EXPECT_FLOAT_EQ(world.basePoints[9].radius, 4 * 5280.0f);
    EXPECT_EQ(world.basePoints[9].owner, 1u);

    auto second = std::make_unique<MissionBaseData>();
    // Entry 0 has only a radius and entry 1 only a position, and both count. Entry 2 is left unset
    // and ends the list, so entry 3 is never reached.
    second->basePoints[0] = MissionBasePointEntry{0, 0, 0, 2, 1};
    second->basePoints[1] = MissionBasePointEntry{5, 6, 7, 0, 0};
    second->basePoints[3] = MissionBasePointEntry{9, 9, 9, 9, 9};
    world.LoadBasePoints(*second);
    EXPECT_EQ(world.basePointCount, 2u) << "a point at the origin with a radius is not the end";
    EXPECT_FLOAT_EQ(world.basePoints[0].radius, 2 * 5280.0f);
    // The slots past the new count must be zeroed, or points 3 to 10 of the first mission would
    // linger there.
    for (int i = 2; i < 10; ++i) {
        EXPECT_EQ(world.basePoints[i].x, 0.0f);
        EXPECT_EQ(world.basePoints[i].radius, 0.0f);
    }
}

// The later subsystems' objects are handed to their hooks when the world goes.
TEST(WorldTeardown, CallsTheHooksOfLaterSubsystems) {
    // Static, so that the hooks' lambdas can reach it without a capture; cleared because a
    // repeated run in the same process would find the old entries.
    static std::vector<std::string> calls;
    calls.clear();
    {
        CGameWorld world;
        EXPECT_NE(world.currentPilot, nullptr);
        platform::JoystickCaps caps;
        // Compared with the platform's own answer, so the check holds with or without a stick
        // attached.
        EXPECT_EQ(world.joystickPresent, platform::JoystickGetCaps(platform::kJoystick1, caps) ? 1u : 0u);
        // The address only serves as a non-null pointer. The hooks below ignore their argument, so
        // nothing reads it as a page or a force feedback object.
        world.pageList = reinterpret_cast<CMenuPage*>(&world);
        world.forceFeedback = reinterpret_cast<CForceFeedbackObject*>(&world);
        world.teardown.destroyPageList = [](CMenuPage*) { calls.push_back("pages"); };
        world.teardown.destroyForceFeedback = [](CForceFeedbackObject*) { calls.push_back("stick"); };
        world.teardown.dplayShutdown = [](CGameWorld*) { calls.push_back("session"); };
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"pages", "stick", "session"}));
}

}  // namespace
