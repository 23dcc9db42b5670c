// An aircraft set up from its mission record on the sample tree: the start state and its angle
// rules, the gear and flap commands, the waypoint words, the score table, the pilot's share of
// the record, the difficulty settings, the second pass's links and the restart state; and the
// set-up that ends early without the store archive.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "platform/base/paths.h"
#include "render/material/texture_list.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "sim/ai/ai_pilot.h"
#include "sim/aircraft/plane_object.h"
#include "sim/mission/mission_data.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fixtures/log_capture.h"
#include "tests/fixtures/mission_fixture.h"
#include "tests/sim/scene_fixture.h"

namespace {

// Aircraft are built from mission records and their state is compared with what the records asked
// for. Record fills a slot with plain defaults, the test changes what it is about, and Make
// constructs the aircraft and runs InitFromMission. World settings and record fields must
// therefore be in place before Make. Links between vehicles need a second pass,
// LinkMissionObjects, over the table that Make fills. Reports are captured throughout, so a test
// can demand silence or one particular message.
constexpr float kDeg = 0.01745329f;

struct MissionSetup : ::testing::Test {
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(platform::FileExists(platform::ResolveGamePath("SkyrendData\\StoresData.hrk")))
            << "no store data in " << platform::DataRoot() << ": build the sampledata target";
        UseAIPilotsInMissions();
        k.world.arcadeMode = 0;
        // From here on the captured texts belong to the test, which lets the tests below demand an
        // empty list or exactly one report.
        reports.Clear();  // the scene's missing sun light
    }
    void TearDown() override {
        k.world.DeleteAllObjects();
        FreeTextureList();
        // The hooks are global and outlive the fixture, so they are emptied before another test
        // starts.
        aircraftSetupHooks = {};
    }
    // A computer-flown (or, with pilot kind 0, the player's) aircraft of `type` on side 1.
    CMissionFlight& Record(int index, int32_t type, int32_t pilotKind = 1, int32_t side = 1) {
        CMissionFlight& r = mission.flights[index];
        r.VisualType = type;
        r.PilotKind = pilotKind;
        r.Side = side;
        r.SkillLevel = 1;
        r.GearDown = 0;
        r.InitialSpeed = 300.0f;
        r.PositionDown = -5000.0;
        return r;
    }
    // The record must be filled first, since its visual type goes into the constructor. The
    // aircraft is stored under its record's index because LinkMissionObjects looks vehicles up by
    // that number.
    CPlaneObject* Make(int index) {
        auto* p = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene,
                                   uint32_t(mission.flights[index].VisualType), 0);
        p->InitFromMission(&mission, index);
        objects[index] = p;
        return p;
    }

    // Declared ahead of the kernel and the scene so that it is already capturing while they are
    // built, and is destroyed after the kernel.
    MessageReportCapture reports;
    Kernel k;
    CSceneObject* scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, nullptr);
    CMissionData mission;
    MissionObjectTable objects{};
};

TEST_F(MissionSetup, TheStartStateFollowsTheRecordWithItsAngleRules) {
    // An angle out of range is replaced, not clamped: roll 200 and pitch -95 both become 0. The
    // limits themselves, -180 and 90, are kept. A negative heading gains a full turn, -90 becoming
    // 270, while 400 stays 400.
    struct Case {
        float roll, pitch, heading;
        float wantRoll, wantPitch, wantHeading;  // degrees
    } cases[] = {
        {200.0f, -95.0f, -90.0f, 0.0f, 0.0f, 270.0f},
        {-180.0f, 90.0f, 400.0f, -180.0f, 90.0f, 400.0f},
        {30.0f, -10.0f, 45.0f, 30.0f, -10.0f, 45.0f},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        CMissionFlight& r = Record(index, 3);
        r.Roll = c.roll;
        r.Pitch = c.pitch;
        r.Heading = c.heading;
        // Too fine for a float, whose steps are 0.125 at this size. The double position must keep
        // the full value and the float one its rounding, so the first cannot have been made from
        // the second.
        r.PositionNorth = 1234567.891;
        r.PositionEast = -20.5;
        CPlaneObject* p = Make(index++);
        EXPECT_TRUE(p->missionSetupDone);
        EXPECT_FLOAT_EQ(p->roll, c.wantRoll * kDeg);
        EXPECT_FLOAT_EQ(p->pitch, c.wantPitch * kDeg);
        EXPECT_FLOAT_EQ(p->heading, c.wantHeading * kDeg);
        EXPECT_EQ(p->positionDouble[0], 1234567.891);
        EXPECT_EQ(p->position.x, float(1234567.891));
        EXPECT_EQ(p->homePoint.x, p->position.x);
        // The record's 300 mph in feet per second: 300 times 1.4667.
        EXPECT_NEAR(p->bodyVelocity.x, 440.01f, 1e-3f);
        // The start velocity in body axes has no sideways or downward part.
        EXPECT_EQ(p->bodyVelocity.y, 0.0f);
        EXPECT_EQ(p->bodyVelocity.z, 0.0f);
        EXPECT_NEAR(p->Velocity.x, 440.01f * p->forward.x, 1e-3f);
        EXPECT_NEAR(p->Velocity.z, 440.01f * p->forward.z, 1e-3f);
    }
    // The streamed text is evaluated only when the check fails, so the index is never applied to
    // an empty list.
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
}

TEST_F(MissionSetup, GearFlapsAndBrakeFollowTheGearWordAndTheFullFlapFlag) {
    // The flap flag counts only with the gear down: 1 gives full flaps and -1 half. With the gear
    // word 0, flaps and brake are 0 even though the flag asks for full.
    struct Case {
        int32_t flapsFull, gearDownWord;
        float gear, flaps, brake;
    } cases[] = {
        {1, 1, 1.0f, 1.0f, 1.0f},
        {-1, 1, 1.0f, 0.5f, 1.0f},
        {1, 0, 0.0f, 0.0f, 0.0f},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        CMissionFlight& r = Record(index, 3);
        r.FlapsFull = c.flapsFull;
        r.GearDown = c.gearDownWord;
        CPlaneObject* p = Make(index++);
        EXPECT_EQ(p->gearCommand, c.gear);
        EXPECT_EQ(p->flapCommand, c.flaps);
        EXPECT_EQ(p->brakeCommand, c.brake);
        EXPECT_EQ(p->gearDown, c.gearDownWord);
        // The expected value comes from making the call again, with 1 for gear out and 2 for gear
        // in. This ties the stored word to that call's result without fixing a number.
        EXPECT_EQ(p->gearMotionRunning, p->StartPartMotion(c.gear != 0.0f ? 1 : 2, 0, 0, 1, 0));
    }
}

TEST_F(MissionSetup, TheWaypointWordsDecodeAndANegativeOneIsReportedAndTakenAsZero) {
    CMissionFlight& r = Record(0, 3);
    // The last three digits are the heading, the thousands digit the entry and the ten thousands
    // digit the parameter: 12345 splits into 345, 2 and 1. Fractions are dropped, so 999.9 gives
    // 999.
    const float words[kMissionTailRows] = {12345.0f, 999.9f, -5.0f, 3000.0f, 21007.0f};
    const struct {
        float heading;
        int32_t entry, parameter;
    } want[kMissionTailRows] = {{345, 2, 1}, {999, 0, 0}, {0, 0, 0}, {0, 3, 0}, {7, 1, 2}};
    for (int i = 0; i < kMissionTailRows; ++i) {
        // A different north value in each row shows up rows that change places.
        r.TailA[i] = 100 * i;
        r.TailD[i] = words[i];
    }
    CPlaneObject* p = Make(0);
    for (int i = 0; i < kMissionTailRows; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p->routeWaypoints[i].north, 100.0f * i);
        EXPECT_EQ(p->routeWaypoints[i].heading, want[i].heading);
        EXPECT_EQ(p->routeWaypoints[i].entryIndex, want[i].entry);
        EXPECT_EQ(p->routeWaypoints[i].parameter, want[i].parameter);
    }
    // Only the -5 may be reported; the fraction and the zero heading pass silently.
    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_NE(reports.Texts()[0].find("negative"), std::string::npos);
}

TEST_F(MissionSetup, TheScoreValueGoesByVisualTypeAndSkillLevel) {
    struct Case {
        uint32_t type;
        int32_t level, value;
    } cases[] = {
        {15, 3, 4000}, {7, 2, 1500},  {0, 0, 2000}, {22, 2, 2500}, {12, 2, 3000},  {13, 3, 2500}, {23, 1, 1700},
        {10, 5, 2000}, {18, 1, 1400}, {8, 1, 1700}, {24, 0, 1500}, {30, -1, 2200}, {14, 0, 1500},
    };
    for (const Case& c : cases) {
        // No mission set-up runs on this one, so the value can depend only on the type and the
        // level passed in.
        CPlaneObject p(&k.world, &k.executeList, &k.postOffice, scene, c.type, 0);
        EXPECT_EQ(p.ScoreValueByType(c.level), c.value) << c.type << " at " << c.level;
    }
    CMissionFlight& r = Record(0, 15);
    r.SkillLevel = 3;
    // With -1 as the override, the record's own level 3 stands, and type 15 at level 3 scores 4000
    // as in the first row above.
    EXPECT_EQ(GetSkillLevelOverride(&k.world, 0), -1);
    CPlaneObject* p = Make(0);
    EXPECT_EQ(p->skillLevel, 3.0f);
    EXPECT_EQ(p->scoreValue, 4000);
}

TEST_F(MissionSetup, TheComputerPilotTakesTheMappedWaypointsAndACutRoute) {
    CMissionFlight& r = Record(0, 10);
    r.FormationMode = 2;
    r.FormationSlot = 3;
    r.HeaderWord21 = 7;
    // Codes are translated, not copied: 4 becomes action 12, 1 becomes 5 and 2 becomes 6 wherever
    // it occurs. Both -1 and 7 end as 999.
    const int32_t codes[kMissionWaypoints] = {4, 0, 1, 2, 3, 5, 6, -1, 7, 2};
    const int32_t states[kMissionWaypoints] = {12, 0, 5, 6, 7, 8, 9, 999, 999, 6};
    for (int i = 0; i < kMissionWaypoints; ++i) r.Waypoint[i].Maneuver = codes[i];
    // Parameter 0 arrives as x. Parameters 3 and 10 arrive as params 0 and 7, three places lower.
    r.Waypoint[1].ManeuverParam[0] = 11.0;
    r.Waypoint[1].ManeuverParam[3] = 33.0;
    r.Waypoint[1].ManeuverParam[10] = 1010.0;
    // The four words of a message are read as P2, P1, group and id. Message A fills index 0 of the
    // arrival arrays and B index 1, so 23 is the group of the first and 34 the id of the second.
    r.Waypoint[1].ArrivalMessageA = {21, 22, 23, 24};
    r.Waypoint[1].ArrivalMessageB = {31, 32, 33, 34};
    r.Route.RoutePointCount = 150;
    // Index 99 is the last point that survives the cut from 150 to 100, so these values show that
    // the route is filled right to its end.
    r.Route.RouteNorth[99] = 5.5;
    r.Route.RouteParam[99] = 420.0f;
    r.Route.RouteMessageGroup[99] = 8;
    CPlaneObject* p = Make(0);
    ASSERT_NE(p->control, nullptr);
    const CControl& c = *p->control;
    EXPECT_EQ(p->pilotInputLevel, 0.0f);
    EXPECT_EQ(c.WaypointAction, 12);
    // Not the first waypoint's 12: the pilot's state is 11, the value the quiet pilot below gets
    // as its action for straight and level.
    EXPECT_EQ(c.AIState, 11);
    EXPECT_EQ(c.FlightWord, 2);
    EXPECT_EQ(c.FlightPosition, 3);
    EXPECT_EQ(c.DecisionBias1, 7.0f);
    for (int i = 0; i < kMissionWaypoints; ++i) EXPECT_EQ(c.Waypoints[i].action, states[i]) << i;
    EXPECT_EQ(c.Waypoints[1].x, 11.0);
    EXPECT_EQ(c.Waypoints[1].params[0], 33.0);
    EXPECT_EQ(c.Waypoints[1].params[7], 1010.0);
    EXPECT_EQ(c.Waypoints[1].arrivalP2[0], 21);
    EXPECT_EQ(c.Waypoints[1].arrivalP2[1], 31);
    EXPECT_EQ(c.Waypoints[1].arrivalP1[1], 32);
    EXPECT_EQ(c.Waypoints[1].arrivalGroup[0], 23);
    EXPECT_EQ(c.Waypoints[1].arrivalId[1], 34);
    EXPECT_EQ(c.RouteCount, 100);
    EXPECT_EQ(c.RoutePos[99][0], 5.5f);
    EXPECT_EQ(c.RouteSpeed[99], 420.0f);
    EXPECT_EQ(c.RouteMsgGroup[99], 8);
    // The one report names the count that was asked for. The codes that ended as 999 cause none.
    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_NE(reports.Texts()[0].find("150"), std::string::npos);

    // No first manoeuvre: straight and level; a negative route count: no route.
    CMissionFlight& q = Record(1, 10);
    q.Route.RoutePointCount = -4;
    CPlaneObject* quiet = Make(1);
    EXPECT_EQ(quiet->control->WaypointAction, 11);
    EXPECT_EQ(quiet->control->RouteCount, 0);
}

TEST_F(MissionSetup, ThePlayersAircraftGetsItsOwnSetUpAndThePilotNoWaypoints) {
    // Must exist before Make, because the engine sound request is posted during the set-up.
    RecordingProcess sounds{k, kTypeWorldObject, "sounds", nullptr, kGroupSound};
    CMissionFlight& r = Record(0, 10, 0, 1);
    r.FormationSlot = 2;
    // A real manoeuvre code, so that the -1 expected below shows the waypoint was passed over and
    // not merely empty.
    r.Waypoint[0].Maneuver = 3;
    mission.settings.EyepointIndex = 0;
    CPlaneObject* p = Make(0);
    EXPECT_EQ(p->human, 1);
    EXPECT_EQ(p->pilotInputLevel, 3.0f);
    ASSERT_NE(p->control, nullptr);  // every aircraft has a pilot
    EXPECT_EQ(p->control->Waypoints[0].action, -1);
    EXPECT_EQ(p->voiceSide, 1);
    // The record's formation slot; for the player it serves as the strip number.
    EXPECT_EQ(p->landingStrip, 2);
    EXPECT_EQ(p->engineSoundMode, 1);
    EXPECT_EQ(p->boostEnergy, 90.0f);
    EXPECT_EQ(p->stickEffect, nullptr);  // no force-feedback stick
    EXPECT_NE(p->overlayMessages[0][0], '\0');
    EXPECT_EQ(scene->camera1->owner, p);
    EXPECT_EQ(scene->camera2->owner, p);
    bool engines = false;
    // Other sound messages may come along, so one match anywhere among them is enough.
    for (const PostedMessage& m : sounds.Drain()) engines = engines || m.id == kSoundLoadJetEngines;
    EXPECT_TRUE(engines);
    // Without this check, zero fuel would satisfy the formula on the next line.
    EXPECT_GT(p->fullEndurance, 0.0f);
    EXPECT_FLOAT_EQ(p->fullEndurance, (p->externalFuel + p->internalFuel) / p->cruiseFuelFlow / 60.0f);

    // Has to change before the second aircraft is made, whose boost energy is then 360 instead of
    // 90.
    k.world.arcadeMode = 1;
    Record(1, 24, 0, 0);
    CPlaneObject* arcade = Make(1);
    EXPECT_EQ(arcade->boostEnergy, 360.0f);
    EXPECT_EQ(arcade->voiceSide, 0);  // type 24 keeps its voice
}

TEST_F(MissionSetup, TheDifficultySettingsScaleEnemiesAndThePlayerOutsideNetworkGames) {
    k.world.enemySize = 2.0f;
    k.world.enemySurvivability = 2.0f;
    k.world.playerSurvivability = 1.5f;
    Record(0, 3);        // enemy strike aircraft
    Record(1, 8);        // enemy carrier
    Record(2, 3, 1, 0);  // friendly
    Record(3, 3, 0, 1);  // the player
    Record(4, 17);       // enemy escort, not a strike type
    CPlaneObject* enemy = Make(0);
    CPlaneObject* carrier = Make(1);
    CPlaneObject* friendly = Make(2);
    CPlaneObject* player = Make(3);
    CPlaneObject* escort = Make(4);
    // The friendly aircraft has the enemy's type but gets no scaling, so it supplies the plain
    // limit and hit box for the comparisons.
    const float base = friendly->damageLimit;
    // Half of the limit must stay above 1, or the floor tested further down would spoil the
    // enemy's figure.
    ASSERT_GT(base, 2.0f);
    // Survivability divides an enemy's limit but multiplies the player's: 2 halves the one, 1.5
    // raises the other by half.
    EXPECT_FLOAT_EQ(enemy->damageLimit, base / 2.0f);
    EXPECT_EQ(enemy->distantPartScale, 2.0f);
    // The box does not grow evenly: an enemy size of 2 stretches its three axes by 3, 2.5 and 2.
    EXPECT_FLOAT_EQ(enemy->hitBoxHalfExtent[0], friendly->hitBoxHalfExtent[0] * 3.0f);
    EXPECT_FLOAT_EQ(enemy->hitBoxHalfExtent[1], friendly->hitBoxHalfExtent[1] * 2.5f);
    EXPECT_FLOAT_EQ(enemy->hitBoxHalfExtent[2], friendly->hitBoxHalfExtent[2] * 2.0f);
    EXPECT_EQ(friendly->distantPartScale, 1.0f);
    EXPECT_FLOAT_EQ(player->damageLimit, base * 1.5f);
    EXPECT_EQ(player->distantPartScale, 1.0f);
    EXPECT_EQ(escort->distantPartScale, 1.0f);
    EXPECT_NE(carrier->damageLimit, 0.0f);
    // Taken with enemy survivability at 2 and compared at the end with a carrier made at 4 times
    // the base limit. Equal values show that the setting does not reach carriers.
    const float carrierBase = carrier->damageLimit;

    // A limit brought below 1 stays at 1; nothing applies in a network game.
    k.world.enemySurvivability = 4.0f * base;
    Record(5, 3);
    EXPECT_EQ(Make(5)->damageLimit, 1.0f);
    // The extreme survivability is still set, so an unchanged limit can only be due to the network
    // game.
    k.world.netGame = 1;
    Record(6, 3);
    CPlaneObject* net = Make(6);
    EXPECT_EQ(net->damageLimit, base);
    EXPECT_EQ(net->distantPartScale, 1.0f);
    // Back to a local game, or the carrier's limit would be kept for the wrong reason.
    k.world.netGame = 0;
    Record(7, 8);
    EXPECT_EQ(Make(7)->damageLimit, carrierBase);  // carriers keep their limit
}

TEST_F(MissionSetup, TheSecondPassLinksTheRecordsVehiclesAndLoadsTheFirstActionsParameters) {
    CMissionFlight& r = Record(0, 3);
    r.Waypoint[0].Maneuver = 4;  // attack a ground point
    r.Waypoint[0].ManeuverParam[3] = 100.0;
    r.Waypoint[0].ManeuverParam[8] = 9.0;
    // The record's own choice of leader. It does not last for this aircraft: once the ground
    // attack is loaded, the leader is null.
    r.TargetIndex = 24;
    r.LinkIndex[0] = 24;  // pair 0: vehicle 24 into link slot 2
    r.LinkIndex[3] = 2;
    r.PilotLinkIndex = 31;
    for (int i : {24, 31}) Record(i, 10, 1, 0);
    CMissionFlight& w = Record(1, 3);
    w.Waypoint[0].Maneuver = 3;  // take the place beside vehicle 24
    w.Waypoint[0].ManeuverParam[3] = 24.0;
    w.Waypoint[0].ManeuverParam[4] = 1.0;
    // Differs from the 24 in the waypoint, so the leader found afterwards tells which of the two
    // won.
    w.TargetIndex = 31;
    for (int i : {0, 1, 24, 31}) Make(i);
    // This record never gets an aircraft, so its place in the table stays null while the others
    // are linked.
    Record(5, 3).PilotKind = -1;
    // A loop of its own, because aircraft 0 and 1 refer to 24 and 31, which must already be in the
    // table.
    for (int i : {0, 1, 24, 31}) objects[i]->LinkMissionObjects(objects, &mission, i);

    auto* a = static_cast<CPlaneObject*>(objects[0]);
    EXPECT_EQ(a->leader, nullptr);
    EXPECT_EQ(a->control->FlightSlots[2], objects[24]);
    // The assigned target comes from the record's pilot link, 31, and not from its target index,
    // 24.
    EXPECT_EQ(a->control->AssignedTarget, objects[31]);
    EXPECT_EQ(a->control->Vehicles[31], objects[31]);
    // Parameter 3 of the waypoint comes back as the point's x and parameter 8 as the direction's
    // z.
    EXPECT_EQ(a->control->AttackPoint.x, 100.0f);
    EXPECT_EQ(a->control->AttackDir.z, 9.0f);
    EXPECT_EQ(a->control->AttackPasses, 0);

    auto* b = static_cast<CPlaneObject*>(objects[1]);
    EXPECT_EQ(b->leader, objects[24]);  // the formation action's vehicle replaces the record's
    // The waypoint's parameter 4, next to the vehicle number in parameter 3.
    EXPECT_EQ(b->formationMode, 1);
    EXPECT_EQ(b->control->AssignedTarget, nullptr);
}

// A formation (6) or guidance (7) waypoint naming a vehicle outside the records links none and
// says so once per pilot.
TEST_F(MissionSetup, AWaypointsVehicleIndexOutsideTheRecordsLinksNoneAndIsReportedOnce) {
    // Valid numbers run from 0 to 31, so 32 and -1 are the nearest wrong ones on either side.
    // Codes 2 and 3 become the actions 6 and 7.
    const struct {
        int32_t code;  // the waypoint's manoeuvre code
        double index;
    } cases[] = {{2, 32.0}, {2, -1.0}, {3, 40.0}, {3, -7.0}};
    int vehicle = 0;
    for (const auto& c : cases) {
        CMissionFlight& r = Record(vehicle, 3);
        r.Waypoint[0].Maneuver = c.code;
        r.Waypoint[0].ManeuverParam[3] = c.index;
        // Opened before Make and new for each case, so the count covers the set-up as well as both
        // loads below.
        LogCapture log;
        Make(vehicle);
        // Drops whatever the set-up itself reported; the check after the loop concerns the two
        // loads only.
        reports.Clear();
        auto* a = static_cast<CPlaneObject*>(objects[vehicle]);
        // Loading twice shows that the second load neither links a vehicle nor repeats the
        // message.
        for (int pass = 0; pass < 2; ++pass) {
            a->control->LoadActionParams();
            EXPECT_EQ(a->leader, nullptr) << c.index;
            EXPECT_EQ(a->control->FormationLeader, nullptr) << c.index;
        }
        EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
        // The line goes to the log, while the report list must stay empty.
        EXPECT_EQ(log.LinesWith("which is not 0 to 31; it has none"), 1) << c.code << " " << c.index;
        ++vehicle;
    }
}

TEST_F(MissionSetup, TheRestartStateSetsBothPositionsAndThePlayerInAnArenaReturnsToTheMenus) {
    RecordingProcess sounds{k, kTypeWorldObject, "sounds", nullptr, kGroupSoundControl};
    RecordingProcess launcher{k, kTypeWorldObject, "launcher", nullptr, kGroupLauncher};
    // A start away from zero, so that the 0 expected after the reset shows the record's position
    // is not restored.
    Record(0, 3, 0, 0).PositionNorth = 5000.0;
    CPlaneObject* p = Make(0);
    // Changed only after the set-up, so the return to the menus belongs to ResetFlight.
    k.world.gameMode = 3;
    p->throttle = 1.0f;
    p->ResetFlight();
    // The place is held twice, in double and in float, and the reset has to write both.
    EXPECT_EQ(p->positionDouble[0], 0.0);
    EXPECT_EQ(p->positionDouble[2], -10000.0);
    EXPECT_EQ(p->position.z, -10000.0f);
    EXPECT_EQ(p->Velocity.z, -21.0f);
    EXPECT_EQ(p->emptyMass, 366.46f);
    EXPECT_EQ(p->throttle, 0.5f);
    EXPECT_EQ(p->elevatorInput, 0.1f);
    bool stopped = false;
    for (const PostedMessage& m : sounds.Drain()) stopped = stopped || m.id == kSoundStopFlight;
    EXPECT_TRUE(stopped);
    const auto posts = launcher.Drain();
    // Exactly one message may reach the launcher, whereas the sound group above may receive others
    // besides the stop.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].id, kLauncherReturnToMenus);
}

// The first flight of the built air-to-air training, on strips 1 to 4: the brake release of
// its group (0x10 id 3) lets the first pair go after 2 sub-steps and the second pair ten seconds
// later; on strip 3 the echelons take their second places.
TEST_F(MissionSetup, TheBuiltFlightIsReleasedAndFormedByTheStripsOfItsRecords) {
    std::ifstream file(platform::ResolveGamePath(".\\Missions\\Training\\Training_Air2Air.ssv"), std::ios::binary);
    ASSERT_TRUE(file) << "no missions in " << platform::DataRoot() << ": build the sampledata target";
    mission = *fixtures::ReadMission(std::string(std::istreambuf_iterator<char>(file), {}));
    // Timers count sub-steps, 60 to the second, so 600 is the ten seconds' wait. Only aircraft 3
    // answers the echelon calls with places 5 and 6; the others take 0 and 1.
    const struct {
        int index;
        int32_t timer, echelonRight, echelonLeft;
    } flight[] = {{1, 2, 0, 1}, {2, 2, 0, 1}, {3, 600, 5, 6}, {4, 600, 0, 1}};
    for (const auto& a : flight) {
        SCOPED_TRACE(a.index);
        CPlaneObject* p = Make(a.index);
        ASSERT_TRUE(p->control);
        EXPECT_EQ(p->landingStrip, 0) << "a computer pilot calls no strip";
        // Posts one message straight to the aircraft and has it handled at once, so the checks
        // after each call see the effect of that message alone.
        auto read = [p](uint32_t id, int32_t p1) {
            p->PostMessage(kGroupAircraft, id, static_cast<uint32_t>(p1), 0, 0);
            EXPECT_EQ(p->ReadMessages(), 1);
        };
        // The release carries the aircraft's flight group, while the echelon calls carry its own
        // object id.
        read(kAircraftSetSpacing, p->flightGroupId);
        EXPECT_EQ(p->control->ManoeuvreTimer, a.timer);
        read(kAircraftEchelonRight, p->objectId);
        EXPECT_EQ(p->formationMode, a.echelonRight);
        read(kAircraftEchelonLeft, p->objectId);
        EXPECT_EQ(p->formationMode, a.echelonLeft);
    }
}

// Without the store archive the set-up ends at once: no pilot, no force model, not stepped.
struct MissionSetupWithoutStores : fixtures::SimScene {};

TEST_F(MissionSetupWithoutStores, EndsAfterItsReport) {
    UseAIPilotsInMissions();
    CMissionData mission;
    mission.flights[0].PilotKind = 1;
    auto* p = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 3, 0);
    p->InitFromMission(&mission, 0);
    // Emptied before the checks, since this fixture does not do it and a failed assertion below
    // would leave the test early.
    aircraftSetupHooks = {};
    EXPECT_EQ(p->missionSetupDone, 0);
    EXPECT_EQ(p->control, nullptr);
    EXPECT_EQ(p->force, nullptr);
    ASSERT_FALSE(reports.Texts().empty());
    // Searching backwards from position 0 can match only at the start, so the text must begin with
    // these words.
    EXPECT_EQ(reports.Texts()[0].rfind("CAero - Cannot find file StoresData.hrk!", 0), 0u) << reports.Texts()[0];
    MissionObjectTable objects{};
    objects[0] = p;
    // The aircraft has no pilot here, so the second pass must cope with a null control.
    p->LinkMissionObjects(objects, &mission, 0);  // nothing to link, and no fault
}

}  // namespace
