/*
 * Parses mission source text into a MissionWriter, builds the bytes and reads them back, so
 * statements are judged by the fields the game's reader ends up with. A vehicle line starts a
 * vehicle and the lines after it fill that one in; an arrival line in turn belongs to the waypoint
 * before it. Wrong sources must fail with the number of the line, or without one where the fault
 * lies in the mission as a whole, such as an eyepoint that names no vehicle.
 */
#include "tools/kit/mission/mission_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "sim/mission/mission_data.h"
#include "tests/fixtures/mission_fixture.h"

namespace {

kit::MissionSourceContext Places() {
    kit::MissionSourceContext c;
    c.places["Vexal"] = {60000, -415000, 0};
    c.places["runway1"] = {52800, -422400, -10};
    kit::MissionAirbase outer, runway;
    outer.baseId = runway.baseId = 1;
    outer.length = 12000, runway.length = 8000, runway.approach = 1;
    // Two records share base 1, so the single statement "airbase 1" puts two airbases into the
    // mission, in this order. They are told apart afterwards by their approach flag.
    c.bases[1] = {outer, runway};
    return c;
}

// A raw string, so the backslash in the quoted name is one plain character. The quotes keep the
// blank from splitting the name in two.
const char* const kMission = R"(# a small mission
eyepoint 0
gundata "Skyrend Data\Guns"   # a name with a blank
airbase 1
area runway1 -3000 0 5
basepoint runway1 0 0 10 2 0
goal 1 1 -1 0:2 4:0
message 5.5 4 1001 0 3

vehicle 0
pilot 0
side 0
type 3
at Vexal 100 -200 -5000
attitude 1 2 90
speed 300
stores 2 1
formation 2 1
gear

vehicle 1
pilot 1
side 1
type 11
link 1 0 1
waypoint 2 5 6 2000 1.5 -2.5
arrival 512 4 1 2
arrival 4 1001 0 0
route world 1 2 3
route runway1 0 0 -500 7.5 16 3 4 5
tail 1 2 3 0.5
)";

TEST(MissionSource, StatementsFillTheMission) {
    kit::MissionWriter writer;
    std::string error;
    ASSERT_TRUE(kit::ParseMissionSource(kMission, Places(), writer, error)) << error;
    std::vector<uint8_t> bytes;
    // Parsing only fills the writer; the limits and links of the whole mission are checked again
    // when the bytes are built.
    ASSERT_TRUE(writer.Build(bytes, error)) << error;
    const auto doc = fixtures::ReadMission(bytes);

    const CMissionFlight& me = doc->flights[0];
    EXPECT_EQ(me.VisualType, 3);
    EXPECT_EQ(me.PositionNorth, 60100.0);
    EXPECT_EQ(me.PositionEast, -415200.0);
    EXPECT_EQ(me.PositionDown, -5000.0);
    // The heading is the third value of the attitude line.
    EXPECT_EQ(me.Heading, 90.0f);
    EXPECT_EQ(me.WingStoreType, 2);
    EXPECT_EQ(me.FormationSlot, 2);
    EXPECT_EQ(me.GearDown, 1);
    const CMissionFlight& enemy = doc->flights[1];
    // "link 1 0 1" reads as pair, vehicle, link slot.
    EXPECT_EQ(enemy.LinkPair(1).vehicleIndex, 0);
    EXPECT_EQ(enemy.LinkPair(1).linkSlot, 1);
    EXPECT_EQ(enemy.Waypoint[0].ManeuverParam[1], -2.5);
    // The first arrival line after a waypoint fills message A and the second fills message B.
    EXPECT_EQ(enemy.Waypoint[0].ArrivalMessageA.group, 512);
    EXPECT_EQ(enemy.Waypoint[0].ArrivalMessageB.id, 1001);
    EXPECT_EQ(enemy.Route.RoutePointCount, 2);
    EXPECT_EQ(enemy.Route.RouteNorth[0], 1.0);
    EXPECT_EQ(enemy.Route.RouteDown[1], -510.0) << "offsets from the runway's field";
    // A route line may end after the position, as the first one does, or go on with a parameter
    // and four message values: here 7.5, then 16 3 4 5, the last of which is P2.
    EXPECT_EQ(enemy.Route.RouteParam[1], 7.5f);
    EXPECT_EQ(enemy.Route.RouteMessageGroup[1], 16);
    EXPECT_EQ(enemy.Route.RouteMessageP2[1], 5);
    EXPECT_EQ(enemy.TailD[0], 0.5f);
    EXPECT_STREQ(doc->settings.GunDataName, "Skyrend Data\\Guns");
    EXPECT_EQ(doc->airbases[0].hasApproach, 0);
    EXPECT_EQ(doc->airbases[1].hasApproach, 1);
    EXPECT_EQ(doc->airbases[2], CMissionAirbase{});
    // runway1 lies at 52800 north, and the offset of -3000 brings the area to 49800.
    EXPECT_EQ(doc->settings.TargetArea[0].north, 49800.0f);
    EXPECT_EQ(doc->settings.TargetAreaCount, 1);
    EXPECT_EQ(doc->basePoints[0].z, 0) << "10 ft below the field, which is 10 ft up";
    // Goal lists are given as LIST:FLAG, so 0:2 puts 2 into list 0 and 4:0 puts 0 into list 4.
    // List 2 isn't named in the source and reads 1.
    EXPECT_EQ(doc->goals.GoalList[0][0], 2);
    EXPECT_EQ(doc->goals.GoalList[4][0], 0);
    EXPECT_EQ(doc->goals.GoalList[2][0], 1);
    EXPECT_EQ(doc->timedMessages.MessageTime[0], 5.5f);
    // The last value of the message line, 3, is stored as the bits of a float, so the bytes are
    // copied out rather than the field's value converted.
    float p2;
    std::memcpy(&p2, &doc->timedMessages.MessageP2[0], 4);
    EXPECT_EQ(p2, 3.0f);
}

TEST(MissionSource, SaysWhichLineIsWrong) {
    const std::string vehicle = "eyepoint 0\nvehicle 0\npilot 0\ntype 1\n";
    // In the link case, pair 4's vehicle index is the same word as pair 1's link slot. Pair 1 has
    // already put 2 there, so pair 4 can't have vehicle 5.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"pilot 0\n", "line 1: \"pilot\" is no mission statement, and no vehicle was started"},
        {vehicle + "fly 3\n", "line 5: \"fly\" is no statement"},
        {vehicle + "at Nowhere 0 0 0\n", "line 5: no place is named \"Nowhere\""},
        {vehicle + "vehicle 0\n", "line 5: vehicle 0 is described twice"},
        {vehicle + "vehicle 32\n", "line 5: vehicle 32 is not 0 to 31"},
        {vehicle + "speed fast\n", "line 5: \"fast\" is not a number"},
        {vehicle + "side 1.5\n", "line 5: \"1.5\" is not a whole 32-bit number"},
        {vehicle + "speed 1e99\n", "line 5: \"1e99\" is not a number"},
        {vehicle + "stores 1\n", "line 5: \"stores\" takes 2 values, not 1"},
        {vehicle + "arrival 1 2 3 4\n", "line 5: an arrival message needs a waypoint before it"},
        {vehicle + "route world 1 2 3 4 5\n", "line 5: a route point is PLACE NORTH EAST DOWN"},
        {vehicle + "link 1 3 2\nlink 4 5 1\n", "line 6: link pair 4 of vehicle 0 needs a word another pair holds"},
        {"goal 1 2 3 11:2\n" + vehicle, "line 1: goal list 11 is not 0 to 9"},
        {"goal 1 2 3 0=2\n" + vehicle, "line 1: \"0=2\" is not LIST:FLAG"},
        {"airbase 2\n" + vehicle, "line 1: the airbase file has no base 2"},
        {"area Vexal 0 0 0\n" + vehicle, "line 1: a target area's radius must be above 0"},
        {"basepoint Vexal 0.5 0 0 1 0\n" + vehicle, "line 1: a base point lies off whole 32-bit feet"},
        {"gundata \"open\n" + vehicle, "line 1: a quoted word is not closed"},
        {"vehicle 0\npilot 0\ntype 1\n", "the mission names no eyepoint"},
        {"eyepoint 4\nvehicle 0\npilot 0\ntype 1\n", "the eyepoint 4 is no vehicle of the mission"},
    };
    for (const auto& c : cases) {
        kit::MissionWriter writer;
        std::string error;
        EXPECT_FALSE(kit::ParseMissionSource(c.text, Places(), writer, error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and a message may go on after the expected part.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    std::string many = vehicle;
    for (int i = 0; i < 11; ++i) many += "waypoint 0 -1 -1 1000\n";
    kit::MissionWriter writer;
    std::string error;
    EXPECT_FALSE(kit::ParseMissionSource(many, Places(), writer, error));
    EXPECT_EQ(error, "line 15: a vehicle has at most 10 waypoints");
}

}  // namespace
