/*
 * Checks the functions that rewrite a mission document in memory for network, online, two-player
 * and training games. Each test puts the player's or host's choices into a CGameWorld, runs a
 * builder on a CMissionData and reads back the flight records. In the multiplayer documents record
 * 0 becomes the local player, and other aircraft are parked at one remote point with types that
 * depend on the builder. The training tests instead start from records already filled in and check
 * which of them are changed and which are left alone.
 */
#include "sim/mission/mission_doc_builders.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/kernel/game_world.h"
#include "sim/mission/mission_data.h"

namespace {

// GoogleTest makes a new fixture for each test, so neither the world nor the mission carries over.
// Tests that loop over cases create a document per case for the same reason.
struct Builders : ::testing::Test {
    CGameWorld world;
    std::unique_ptr<CMissionData> mission = std::make_unique<CMissionData>();

    // A vehicle of the mission file as it was read.
    void Fly(int index, int32_t pilotKind, int32_t type) {
        // The north position depends on the index, so a record the builder left alone can be told
        // from a moved one: record 6 starts at 6000.
        mission->flights[index].PilotKind = pilotKind;
        mission->flights[index].VisualType = type;
        mission->flights[index].PositionNorth = 1000.0 * index;
    }
};

// Parked means flown by kind 1, not owned by this machine, and put at one fixed spot. Down is
// negative upwards, so -20000 is high in the air. Types and stores are left to the callers because
// each builder fills them differently.
void ExpectParked(const CMissionFlight& f) {
    EXPECT_EQ(f.PilotKind, 1);
    EXPECT_EQ(f.OwnedHere, 0);
    EXPECT_EQ(f.PositionNorth, -1000000.0);
    EXPECT_EQ(f.PositionEast, -1000000.0);
    EXPECT_EQ(f.PositionDown, -20000.0);
}

TEST_F(Builders, NetworkGameParksAllButCarriersAndPlacesThePlayer) {
    Fly(0, 0, 3);
    Fly(2, 1, 8);  // the carrier stays where the file put it
    Fly(4, 1, 11);
    Fly(6, 1, 16);
    // Aircraft type, centre stores, wing stores, launch site and online side, in that order. The
    // last value is 1 but Side is expected to be 0 below, because the network builder takes the
    // side from the launch site.
    world.netChoice = {4, 7, 2, 1, 1};
    BuildNetMissionDoc(world, *mission);
    // Records 1, 3, 5, 7 and 10 were never set by Fly, so this also shows that unused records are
    // parked.
    for (int i : {1, 3, 4, 5, 7, 10}) {
        SCOPED_TRACE(i);
        ExpectParked(mission->flights[i]);
    }
    EXPECT_EQ(mission->flights[4].VisualType, 11) << "type unchanged";
    // Types 8 and 16 are the ones spared from parking, and this machine owns them.
    for (int i : {2, 6}) {
        EXPECT_EQ(mission->flights[i].OwnedHere, 1);
        EXPECT_EQ(mission->flights[i].PilotKind, 1);
        EXPECT_EQ(mission->flights[i].PositionNorth, 1000.0 * i);
    }
    for (int i = 11; i < 32; ++i) {
        SCOPED_TRACE(i);
        ExpectParked(mission->flights[i]);
        const int32_t j = i - 11;
        // Records from 11 on get the type index minus 11, except that 9 and 17 are replaced by 10.
        // So record 20 gets 10 instead of 9, record 28 gets 10 instead of 17, and record 31 gets
        // 20.
        EXPECT_EQ(mission->flights[i].VisualType, j == 9 || j == 17 ? 10 : j);
        EXPECT_EQ(mission->flights[i].WingStoreType, 1);
        EXPECT_EQ(mission->flights[i].CenterStoreType, 1);
    }
    const CMissionFlight& me = mission->flights[0];
    EXPECT_EQ(me.PilotKind, 0);
    EXPECT_EQ(me.OwnedHere, 1);
    EXPECT_EQ(mission->settings.EyepointIndex, 0);
    EXPECT_EQ(me.VisualType, 4);
    EXPECT_EQ(me.CenterStoreType, 7);
    EXPECT_EQ(me.WingStoreType, 2);
    EXPECT_EQ(me.Side, 0) << "launch site 1";
    EXPECT_EQ(me.Roll, 0.0f);
    EXPECT_EQ(me.Pitch, 12.0f);
    EXPECT_EQ(me.InitialSpeed, 400.0f);
    EXPECT_EQ(me.PositionNorth, 610480.0);
}

TEST_F(Builders, LaunchSitesOfTheNetworkAndOnlineTables) {
    struct Case {
        int32_t site;
        double netNorth, netEast, netDown;
        float netHeading;
        int32_t netSide;
        double onlineNorth, onlineEast, onlineDown;
        float onlineHeading;
    } cases[] = {
        {0, 645840, 216225, -3000, 0.0f, 0, 648163, 215955, -2770, 0.0f},
        {3, 653343, 313262, -4980, 0.0f, 1, 704090, 344595, -2220, 0.0f},
        {15, 653343, 313262, -4980, 0.0f, 1, 704090, 344595, -2220, 0.0f},
        {14, 702000, 239811, -5200, 180.0f, 1, 581990, 347900, -3825, 0.0f},
        {9, 68640, -422400, -10000, 180.00054931640625f, 1, 309600, -533090, -240, 0.0f},
        {16, 68640, -422400, -10000, 180.00054931640625f, 1, 211200, -422400, -10000, 180.00054931640625f},
        {-1, 68640, -422400, -10000, 180.00054931640625f, 0, 211200, -422400, -10000, 180.00054931640625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        world.netChoice.launchSite = c.site;
        // Each builder gets an empty document, so a value left by the previous site or by the
        // other builder cannot make a check pass.
        auto net = std::make_unique<CMissionData>();
        BuildNetMissionDoc(world, *net);
        const CMissionFlight& n = net->flights[0];
        EXPECT_EQ(n.PositionNorth, c.netNorth);
        EXPECT_EQ(n.PositionEast, c.netEast);
        EXPECT_EQ(n.PositionDown, c.netDown);
        EXPECT_EQ(n.Heading, c.netHeading);
        EXPECT_EQ(n.Side, c.netSide);
        auto online = std::make_unique<CMissionData>();
        BuildOnlineMissionDoc(world, *online);
        const CMissionFlight& o = online->flights[0];
        EXPECT_EQ(o.PositionNorth, c.onlineNorth);
        EXPECT_EQ(o.PositionEast, c.onlineEast);
        EXPECT_EQ(o.PositionDown, c.onlineDown);
        EXPECT_EQ(o.Heading, c.onlineHeading);
    }
    // Some headings are pi in radians turned into degrees with rounded float constants, which
    // gives slightly more than 180. The table compares exactly, so it needs this value and not the
    // plain 180 of site 14.
    EXPECT_EQ(180.00054931640625f, 3.14159f * 57.296f);
}

TEST_F(Builders, OnlineGameParksEveryRecordByItsIndex) {
    Fly(0, 0, 3);
    // Type 8 would stay in place in a network game. Here the record is parked like the rest and
    // its type becomes 5 / 2 = 2.
    Fly(5, 1, 8);
    world.netChoice = {12, 3, 6, 0, 1};
    BuildOnlineMissionDoc(world, *mission);
    for (int i = 1; i < 32; ++i) {
        SCOPED_TRACE(i);
        ExpectParked(mission->flights[i]);
        // Two neighbouring records share a type and four share a store number. Records 18 and 19
        // would get type 9 and get 10 instead; record 31 gets type 15 and stores 7.
        EXPECT_EQ(mission->flights[i].VisualType, i / 2 == 9 ? 10 : i / 2);
        EXPECT_EQ(mission->flights[i].WingStoreType, i / 4);
        EXPECT_EQ(mission->flights[i].CenterStoreType, i / 4);
        EXPECT_EQ(mission->flights[i].Side, 0);
    }
    const CMissionFlight& me = mission->flights[0];
    EXPECT_EQ(me.PilotKind, 0);
    EXPECT_EQ(me.OwnedHere, 1);
    EXPECT_EQ(me.VisualType, 12);
    EXPECT_EQ(me.WingStoreType, 6);
    EXPECT_EQ(me.CenterStoreType, 3);
    EXPECT_EQ(me.Side, 1) << "the player's online side";
    EXPECT_EQ(me.Pitch, 12.0f);
}

TEST_F(Builders, TwoPlayersStartFacingEachOtherTheSeparationApart) {
    world.hostOptions.aircraftFirst = 12;
    world.hostOptions.aircraftSecond = 4;
    world.hostOptions.altitudeFirst = 9000;
    world.hostOptions.altitudeSecond = 13000;
    world.hostOptions.distanceMiles = 3;
    // Wing and centre stores of the first aircraft, then wing and centre stores of the second.
    const int32_t stores[4] = {21, 22, 23, 24};
    std::copy(std::begin(stores), std::end(stores), world.hostOptions.stores);
    struct Case {
        uint32_t number;
        float heading;
        double north, down;
        int32_t myType, myWing, myCenter, mySide, theirType, theirWing;
    } cases[] = {
        {1, 180.0f, 52800.0 + 5280.0 * 3, -9000.0, 12, 21, 22, 1, 4, 23},
        {0, 0.0f, 52800.0, -13000.0, 4, 23, 24, 0, 12, 21},
        {7, 0.0f, 52800.0, -13000.0, 4, 23, 24, 0, 12, 21},  // any other number is the first machine
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        world.dplayInfo->playerNumber = c.number;
        auto doc = std::make_unique<CMissionData>();
        BuildTwoPlayerMissionDoc(world, *doc);
        const CMissionFlight& me = doc->flights[0];
        EXPECT_EQ(me.PilotKind, 0);
        EXPECT_EQ(me.OwnedHere, 1);
        EXPECT_EQ(doc->settings.EyepointIndex, 0);
        EXPECT_EQ(me.Heading, c.heading);
        EXPECT_EQ(me.Pitch, 0.0f);
        EXPECT_EQ(me.InitialSpeed, 400.0f);
        EXPECT_EQ(me.PositionNorth, c.north);
        EXPECT_EQ(me.PositionEast, -422400.0);
        EXPECT_EQ(me.PositionDown, c.down);
        EXPECT_EQ(me.VisualType, c.myType);
        EXPECT_EQ(me.WingStoreType, c.myWing);
        EXPECT_EQ(me.CenterStoreType, c.myCenter);
        EXPECT_EQ(me.Side, c.mySide);
        // Record 1 stands for the opponent: parked, but already carrying the type and stores the
        // other machine flies.
        const CMissionFlight& other = doc->flights[1];
        ExpectParked(other);
        EXPECT_EQ(other.VisualType, c.theirType);
        EXPECT_EQ(other.WingStoreType, c.theirWing);
        // These types do not follow the player number; they are the same in all three cases,
        // unlike that of record 1.
        EXPECT_EQ(doc->flights[9].VisualType, 12);
        EXPECT_EQ(doc->flights[20].VisualType, 4);
        EXPECT_EQ(doc->flights[20].CenterStoreType, 5);
        ExpectParked(doc->flights[20]);
    }
}

TEST_F(Builders, TrainingGivesThePlayerTheTrainingAircraft) {
    world.trainingAircraft = 5;
    // Free flight is the counter-example: there the player's aircraft from the mission must
    // survive.
    for (uint32_t mode : {kModeLandingTraining, kModeAirToGroundTraining, kModeCarrierTraining, kModeFreeFlight}) {
        SCOPED_TRACE(mode);
        world.gameMode = mode;
        auto doc = std::make_unique<CMissionData>();
        doc->flights[0].PilotKind = 0, doc->flights[0].VisualType = 1;
        doc->flights[1].PilotKind = 1, doc->flights[1].VisualType = 11;
        // Kind 2 is kept in these modes, while air-to-air training turns it into -1.
        doc->flights[2].PilotKind = 2;
        ApplyTrainingSetup(world, *doc);
        EXPECT_EQ(doc->flights[0].VisualType, mode == kModeFreeFlight ? 1 : 5);
        EXPECT_EQ(doc->flights[1].VisualType, 11);
        EXPECT_EQ(doc->flights[2].PilotKind, 2);
    }
}

TEST_F(Builders, AirToAirTrainingFliesTheChosenGroups) {
    world.gameMode = kModeAirToAirTraining;
    world.trainingAircraft = 2;
    // Twelve slots with types 20 to 31 and levels running 0, 1, 2, 3 over and over, so a record's
    // type and level show which slot it took.
    for (int i = 0; i < 12; ++i) {
        world.trainingA2A.types[i] = uint32_t(20 + i);
        world.trainingA2A.levels[i] = uint32_t(i % 4);
    }
    world.trainingA2A.types[0] = world.trainingA2A.types[1] = 14;
    Fly(0, 0, 0);
    Fly(1, 1, 11);
    // The builder must limit this count to the route array. All points are then expected at -500,
    // and none beyond the array may be written.
    mission->flights[1].Route.RoutePointCount = 5000;  // a count from the file past the route
    Fly(2, 1, 11);  // the second computer-flown record: group type 14, low on its whole route
    mission->flights[2].Route.RoutePointCount = 3;
    for (double& down : mission->flights[2].Route.RouteDown) down = -7000.0;
    // Kinds 2 and -1 use up no slot. Records 1 and 2 take slots 0 and 1, records 5 to 14 take
    // slots 2 to 11, and record 15 finds none left.
    Fly(3, 2, 11);
    Fly(4, -1, 11);
    for (int i = 5; i < 16; ++i) Fly(i, 1, 11);
    mission->flights[15].SkillLevel = 3;
    Fly(16, 1, 14);  // past the twelfth: keeps its own type and height
    mission->flights[16].PositionDown = -8000.0;
    ApplyTrainingSetup(world, *mission);
    EXPECT_EQ(mission->flights[0].VisualType, 2);
    EXPECT_EQ(mission->flights[1].SkillLevel, 0);
    for (double down : mission->flights[1].Route.RouteDown) EXPECT_EQ(down, -500.0);
    const CMissionFlight& low = mission->flights[2];
    EXPECT_EQ(low.VisualType, 14);
    EXPECT_EQ(low.SkillLevel, 1);
    EXPECT_EQ(low.PositionDown, -500.0);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(low.Route.RouteDown[p], -500.0) << p;
    // Only the three counted points are lowered; the fourth keeps the height it was given.
    EXPECT_EQ(low.Route.RouteDown[3], -7000.0);
    EXPECT_EQ(mission->flights[3].PilotKind, -1);
    EXPECT_EQ(mission->flights[4].PilotKind, -1);
    EXPECT_EQ(mission->flights[14].VisualType, 31) << "the twelfth";
    EXPECT_EQ(mission->flights[15].VisualType, 11) << "the thirteenth keeps its own";
    EXPECT_EQ(mission->flights[15].SkillLevel, 3);
    EXPECT_EQ(mission->flights[16].PositionDown, -8000.0);
}

}  // namespace
