/*
 * Fills a MissionWriter directly, builds the file and reads it back with the game's reader, to
 * show where values land, what unused records hold and which contents are refused. Link pairs need
 * the most care: the vehicle index of one pair is the link slot of the pair three before it, and
 * the formation slot shares such a word too. A value set for one of them can therefore contradict,
 * or silently create, another link.
 */
#include "tools/kit/mission/mission_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "sim/mission/mission_data.h"
#include "tests/fixtures/mission_fixture.h"
#include "tests/fixtures/temp_dir.h"

namespace {

std::unique_ptr<CMissionData> ReadFile(const std::string& path) {
    // Binary mode keeps the stream from translating line ends, which would alter bytes of the
    // mission.
    std::ifstream in(path, std::ios::binary);
    return fixtures::ReadMission(std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST(MissionWriter, WrittenFileReadsBackThroughTheGamesReader) {
    kit::MissionWriter writer;
    // Vehicle returns a reference into the writer, so what is set through it reaches the file
    // without a further call.
    kit::MissionVehicle& player = writer.Vehicle(0);
    player.pilotKind = 0, player.side = 0, player.visualType = 3, player.initialSpeed = 300.0f;
    player.north = 60000.0, player.east = -415000.0, player.down = -5000.0;
    kit::MissionVehicle& enemy = writer.Vehicle(1);
    enemy.pilotKind = 1, enemy.side = 1, enemy.visualType = 11, enemy.skillLevel = 2;
    kit::MissionWaypoint straight;
    straight.arrivalA = {0x200, 4, 0, 0};
    enemy.waypoints = {straight};
    enemy.route = {{5.0f, 1.0, 2.0, -3.0, {}}};
    writer.settings.eyepoint = 0;
    writer.settings.targetAreas = {{60000.0f, -415000.0f, 5.0f}};
    writer.basePoints = {{52800, -422400, 0, 2, 0}};
    writer.goals.resize(1);
    writer.goals[0].kind = 1, writer.goals[0].subject = 1, writer.goals[0].lists[0] = 2;

    TempDir dir;
    const std::string path = dir.File("Missions/Test.ssv");
    std::string error;
    ASSERT_TRUE(writer.Write(path, error)) << error;
    // The exact size pins the layout: a field added or widened fails here even if the reader were
    // changed to match.
    EXPECT_EQ(std::filesystem::file_size(path), 206894u);
    const auto doc = ReadFile(path);
    EXPECT_EQ(doc->flights[0].PilotKind, 0);
    EXPECT_EQ(doc->flights[0].VisualType, 3);
    EXPECT_EQ(doc->flights[0].PositionEast, -415000.0);
    EXPECT_EQ(doc->flights[1].SkillLevel, 2);
    EXPECT_EQ(doc->flights[1].Waypoint[0].ArrivalMessageA.group, 0x200);
    // Only one waypoint was given. The next slot must read as unused, which is a Maneuver of -1,
    // as an unused goal has a kind of -1.
    EXPECT_EQ(doc->flights[1].Waypoint[1].Maneuver, -1);
    EXPECT_EQ(doc->flights[1].Route.RoutePointCount, 1);
    EXPECT_EQ(doc->flights[1].Route.RouteDown[0], -3.0);
    // Vehicle 2 was never asked for, so its record must equal a default one.
    EXPECT_EQ(doc->flights[2], CMissionFlight{});
    EXPECT_EQ(doc->settings.EyepointIndex, 0);
    EXPECT_EQ(doc->settings.TargetAreaCount, 1);
    EXPECT_EQ(doc->basePoints[0].radiusMiles, 2);
    EXPECT_EQ(doc->goals.GoalKind[0], 1);
    EXPECT_EQ(doc->goals.GoalKind[1], -1);
}

TEST(MissionWriter, LinkPairsArePlacedThroughTheirSharedWords) {
    kit::MissionWriter writer;
    std::string error;
    // Pair 3's vehicle index is pair 0's link slot, and pair 6's is pair 3's slot.
    ASSERT_TRUE(writer.PlaceLinkPair(5, 0, 2, 4, error)) << error;
    ASSERT_TRUE(writer.PlaceLinkPair(5, 3, 4, 6, error)) << error;
    // Pair 1 has no word in common with pairs 0, 3 and 6, so its values are free of theirs.
    ASSERT_TRUE(writer.PlaceLinkPair(5, 1, 7, 1, error)) << error;
    EXPECT_FALSE(writer.PlaceLinkPair(5, 6, 5, 3, error)) << "the slot word of pair 3 holds 6";
    EXPECT_NE(error.find("pair 6"), std::string::npos) << error;
    // Accepted now that the vehicle index agrees with the 6 already stored as pair 3's link slot;
    // the refused attempt before it did no harm.
    EXPECT_TRUE(writer.PlaceLinkPair(5, 6, 6, 3, error)) << error;
    // Both numbers are bounded: 8 is no pair, and 32 is no vehicle, since those run from 0 to 31.
    EXPECT_FALSE(writer.PlaceLinkPair(5, 8, 0, 0, error));
    EXPECT_FALSE(writer.PlaceLinkPair(32, 0, 0, 0, error));

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.Build(bytes, error)) << error;
    const auto doc = fixtures::ReadMission(bytes);
    const struct {
        int k;
        int32_t vehicle, slot;
    } placed[] = {{0, 2, 4}, {3, 4, 6}, {1, 7, 1}, {6, 6, 3}};
    // Read back only after all pairs are placed, so a later pair that overwrote a shared word of
    // an earlier one would be noticed.
    for (const auto& p : placed) {
        EXPECT_EQ(doc->flights[5].LinkPair(p.k).vehicleIndex, p.vehicle) << p.k;
        EXPECT_EQ(doc->flights[5].LinkPair(p.k).linkSlot, p.slot) << p.k;
    }
    // This is the same word as pair 3's link slot and pair 6's vehicle index, so placing those
    // pairs has set it to 6 without the field being assigned.
    EXPECT_EQ(doc->flights[5].FormationSlot, 6);

    // Pair 0 alone with a link slot of 1 would make pair 3 link vehicle 1 into the formation
    // slot's link slot too.
    kit::MissionWriter hidden;
    ASSERT_TRUE(hidden.PlaceLinkPair(2, 0, 0, 1, error)) << error;
    hidden.Vehicle(2).formationSlot = 2;
    EXPECT_FALSE(hidden.Build(bytes, error));
    EXPECT_NE(error.find("pair 3"), std::string::npos) << error;
    // With a formation slot of 0, pair 3's vehicle word still holds 1 but its slot word is 0, and
    // Build lets that pass.
    hidden.Vehicle(2).formationSlot = 0;
    EXPECT_TRUE(hidden.Build(bytes, error)) << error;
}

TEST(MissionWriter, RefusesWhatTheFileCannotHold) {
    // Each entry spoils one thing in a new writer, mostly by going one over a limit. Aux words
    // come three to a record, so 603 of them are 201 records. The name with a NUL is made with an
    // explicit length of 3, as it would otherwise end before the NUL.
    struct Case {
        const char* what;
        void (*spoil)(kit::MissionWriter&);
    } cases[] = {
        {"11 waypoints", [](kit::MissionWriter& w) { w.Vehicle(4).waypoints.resize(11); }},
        {"101 route points", [](kit::MissionWriter& w) { w.Vehicle(4).route.resize(101); }},
        {"a position not a number", [](kit::MissionWriter& w) { w.Vehicle(4).north = std::nan(""); }},
        {"a parameter not a number",
         [](kit::MissionWriter& w) {
             w.Vehicle(0).waypoints.resize(1);
             w.Vehicle(0).waypoints[0].params[10] = INFINITY;
         }},
        {"101 airbases", [](kit::MissionWriter& w) { w.airbases.resize(101); }},
        {"51 goals", [](kit::MissionWriter& w) { w.goals.resize(51); }},
        {"11 timed messages", [](kit::MissionWriter& w) { w.messages.resize(11); }},
        {"11 base points", [](kit::MissionWriter& w) { w.basePoints.resize(11); }},
        {"11 target areas", [](kit::MissionWriter& w) { w.settings.targetAreas.resize(11); }},
        {"201 aux records", [](kit::MissionWriter& w) { w.auxWords.resize(603); }},
        {"a name of 255 bytes", [](kit::MissionWriter& w) { w.settings.gunDataName = std::string(255, 'g'); }},
        {"a name with a NUL", [](kit::MissionWriter& w) { w.settings.name2 = std::string("a\0b", 3); }},
    };
    for (const Case& c : cases) {
        kit::MissionWriter writer;
        c.spoil(writer);
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(writer.Build(bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The longest name that fits, one byte below the refused one. Nothing else is set, so this
    // also shows that an otherwise empty writer builds and that the refusals above come from what
    // was spoiled.
    kit::MissionWriter fits;
    fits.settings.gunDataName = std::string(254, 'g');
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(fits.Build(bytes, error)) << error;
}

}  // namespace
