// The aircraft object: its defaults, what the aero data file fills in it, and what its deletion
// takes with it.
#include "sim/aircraft/plane_object.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/kernel/post_office.h"
#include "render/target/track_records.h"
#include "sim/moving/force.h"
#include "tests/fixtures/aero_file_fixture.h"
#include "tests/sim/scene_fixture.h"
#include "tests/sim/test_force.h"
#include "tests/sim/test_pilot.h"
#include "tools/kit/ai/ai_data_writer.h"

namespace {

using fixtures::AeroText;
using fixtures::AeroValueLine;
using fixtures::NumberedAero;
using fixtures::TestForce;
using fixtures::TestPilot;

constexpr uint32_t kStoresModel = 107;

// Make builds an aircraft straight into the scene, and ReadAero passes a data file to it the way
// the force object does, so defaults can be compared with what the file changes.
struct Aircraft : fixtures::SimScene {
    void SetUp() override {
        SimScene::SetUp();
        // Construction gives the aircraft its own instance and a shadow, so both models have to be
        // loaded before the first Make. The third serves the stores that the deletion tests hang
        // on it.
        for (uint32_t id : {3u, kModelShadow, kStoresModel}) AddModel(id);
        // Not zero, so fields that take the clock at construction can be told apart from fields
        // that simply start at 0.
        k.executeList.clock = 12.5f;
    }
    // Model 3 is the aircraft's own. The mask goes to the constructor as given; the default of 0
    // asks for no extra message groups.
    CPlaneObject* Make(uint32_t mask = 0) {
        return new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 3, mask);
    }
    // Reads `text` as the aircraft's aero data member.
    void ReadAero(CPlaneObject* plane, const std::string& text) {
        WriteArchive("SkyrendData/AeroData.hrk", {{"Test_apd.txt", text}});
        // The force exists only during the read. The values stay because they are written into the
        // aircraft's own fields.
        TestForce force(plane);
        // A failed ASSERT returns from this helper, not from the test that called it, so the test
        // would go on to its own checks.
        ASSERT_EQ(force.ReadAeroData("Test_apd.txt"), 1);
    }
};

TEST_F(Aircraft, StartsWithItsDefaults) {
    CPlaneObject* p = Make();
    using Value = std::variant<float, int32_t>;
    struct Case {
        const char* field;
        // Holds either type so one table can list whole numbers and fractions. Both sides of a row
        // need the same type: the check picks by the expected value, and std::get throws if the
        // other side holds the wrong one. That is why unsigned words are cast to int32_t.
        Value got, expected;
    };
    const Case cases[] = {
        {"human", p->human, 0},
        {"removed", p->removed, 0},
        {"skillLevel", p->skillLevel, 1.0f},
        {"pilotInputLevel", p->pilotInputLevel, 3.0f},
        {"speed", p->speed, 1.2f},
        {"emptyMass", p->emptyMass, 360.0f},
        {"baseInertia x", p->baseInertia[0], 12700.0f},
        {"baseInertia y", p->baseInertia[1], 20700.0f},
        {"baseInertia z", p->baseInertia[2], 32000.0f},
        {"mass", p->mass, 1.0f},
        {"gravity down", p->gravityDirection.z, 1.0f},
        {"elevatorInput", p->elevatorInput, 0.1f},
        {"aileronInput", p->aileronInput, 0.0f},
        {"throttle", p->throttle, 0.5f},
        {"captureRequest", p->captureRequest, 1.0f},
        {"apHoldDown", p->apHoldDown, 10000.0f},
        {"apAltitudeGain", p->apAltitudeGain, 0.0015f},
        {"apClimbGain", p->apClimbGain, 0.015f},
        {"apPitchDamping", p->apPitchDamping, 1.0f},
        {"apHeadingGain", p->apHeadingGain, 2.0f},
        {"apBankGain", p->apBankGain, 3.0f},
        {"apRollDamping", p->apRollDamping, 0.5f},
        {"fadLevel", p->fadLevel, 1.0f},
        {"engineRunning", p->engineRunning, 1},
        {"engineWasRunning", p->engineWasRunning, 1},
        {"spoolSent", p->spoolSent, 1.2f},
        {"windLevel", p->windLevel, 1.2f},
        {"spoolSpeedHigh", p->spoolSpeedHigh, 236.0f},
        {"spoolRateB", p->spoolRateB, 0.01f},
        {"windSpeedRef", p->windSpeedRef, 1000.0f},
        {"internalFuel", p->internalFuel, 300.0f},
        {"fuelFlowNormal", p->fuelFlowNormal, 0.2f},
        {"cruiseFuelFlow", p->cruiseFuelFlow, 0.02f},
        {"cruiseSpeed", p->cruiseSpeed, 300.0f},
        {"boostEnergy", p->boostEnergy, 360.0f},
        {"subStepLimit", p->subStepLimit, 0.016666668f},
        {"subStepConfig", p->subStepConfig, 0.0166667f},
        {"formationMode", p->formationMode, 3},
        {"elementCount", p->elementCount, 1},
        {"leftReleaseStep", p->leftReleaseStep, 1},
        {"centerReleaseStep", p->centerReleaseStep, 1},
        {"wingReleaseInterval", p->wingReleaseInterval, 0.25f},
        {"centerReleaseInterval", p->centerReleaseInterval, 0.25f},
        {"gunStationCount", p->gunStationCount, 0},
        {"gunKind 9", p->gunKind[9], 1},
        {"gunnerOn", p->gunnerOn, 1},
        {"threatIndex", p->threatIndex, -1},
        {"threatRange", p->threatRange, -9999.0f},
        {"damageLimit", p->damageLimit, 20.0f},
        {"secondDamageLimit", p->secondDamageLimit, 20.0f},
        {"hitFlashStart", p->hitFlashStart, 9999999.0f},
        {"wheelHeight", p->wheelHeight, 1.0f},
        {"groundMargin", p->groundMargin, 1.0f},
        {"tsdScaleIndex", p->tsdScaleIndex, 3},
        {"previousTsdScaleIndex", p->previousTsdScaleIndex, 3},
        {"masterMode", p->masterMode, 1},
        {"previousMasterMode", p->previousMasterMode, 1},
        {"aiReferenceSpeed", p->aiReferenceSpeed, 500.0f},
        {"position north", p->position.x, 1.0f},
        {"position east", p->position.y, 1.0f},
        {"position down", p->position.z, -10000.0f},
        {"velocity north", p->Velocity.x, 300.0f},
        {"velocity down", p->Velocity.z, -21.0f},
        {"body velocity north", p->bodyVelocity.x, 300.0f},
        {"body velocity down", p->bodyVelocity.z, -21.0f},
        {"hit box length", p->hitBoxHalfExtent[0], 30.0f},
        {"hit box height", p->hitBoxHalfExtent[2], 8.0f},
        {"view distance", p->viewDistance, 90.0f},
        {"minimum view distance", p->viewDistance2, 90.0f},
        {"last run", p->LastRunTime(), 12.5f},
        {"last collision", p->lastCollisionTime, 12.5f},
        {"proximity time", p->proximityTime, 12.5f},
        {"last damage report", p->lastDamageReportTime, 12.5f},
        {"view word", int32_t(p->ViewWordA()), 0x40},
        {"view request", int32_t(p->viewWordB), 0x40},
        {"view mode", p->viewWordC, 0x40},
        {"shown view word", int32_t(p->shownViewWord), 0x40},
        {"category", int32_t(p->categoryFlags), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Fractions are compared with a small tolerance, because values such as 1/60 have no exact
        // float; whole numbers must match exactly.
        if (std::holds_alternative<float>(c.expected))
            EXPECT_FLOAT_EQ(std::get<float>(c.got), std::get<float>(c.expected));
        else
            EXPECT_EQ(std::get<int32_t>(c.got), std::get<int32_t>(c.expected));
    }
    // Until something else is chosen, the aircraft is its own view target.
    EXPECT_EQ(p->viewTarget, p);
    EXPECT_FLOAT_EQ(p->forward.x, 1.0f);
    EXPECT_FLOAT_EQ(p->down.z, 1.0f);
    EXPECT_FLOAT_EQ(p->formationOffsets[2].x, -90.0f);
    EXPECT_FLOAT_EQ(p->formationOffsets[7].y, -30.0f);
    EXPECT_FLOAT_EQ(p->elementOrientation[3][2].z, 1.0f);
    EXPECT_EQ(p->leader, nullptr);
    EXPECT_EQ(p->approachRecord, nullptr);
    EXPECT_TRUE(p->airTracks.Empty());
    EXPECT_EQ(p->blitManager, nullptr);
    EXPECT_TRUE(p->turretTarget.Empty());
    EXPECT_STREQ(p->overlayMessages[34], "");
    EXPECT_FALSE(p->IsHuman());
    // The shadow is made together with the aircraft, not at its first frame; the deletion test
    // below counts on that.
    EXPECT_NE(p->shadowInstance, nullptr);
}

TEST_F(Aircraft, ReadsThePartMotionAndMovingObjectGroupsWhateverItsMask) {
    CPlaneObject* p = Make(0x10);
    // Input gets id 1 and the other three groups id 2, so the ids alone tell which messages
    // arrived. The mask 0x10 does not let the input group in.
    for (uint32_t group : {kGroupPartMotion, kGroupMovingObjects, kGroupAircraft, kGroupInput})
        k.postOffice.Deliver(group, group == kGroupInput ? 1 : 2, 0, 0, 0);
    std::vector<uint32_t> ids;
    // GetMessage reports an empty queue with group 0. The comma makes it run before each test of
    // the group, so the last, empty message is not collected.
    for (PostedMessage m; p->GetMessage(m), m.group != 0;) ids.push_back(m.id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 2, 2}));
}

TEST_F(Aircraft, TheAeroDataFillsTheAircraftsFields) {
    CPlaneObject* p = Make();
    // Most values in this file equal their own position in it, so an expected number tells which
    // entry the field is read from: 7 for the wheel height, 19 for the reference speed. The
    // argument 3 is the station count, at position 87.
    ReadAero(p, AeroText(NumberedAero(3)));
    EXPECT_TRUE(Reports().empty()) << Reports()[0];
    EXPECT_EQ(p->typeCode, 2);
    EXPECT_FLOAT_EQ(p->wheelHeight, 7.0f);
    EXPECT_FLOAT_EQ(p->aiReferenceSpeed, 19.0f);
    EXPECT_FLOAT_EQ(p->cruiseSpeed, 21.0f);
    EXPECT_FLOAT_EQ(p->cruiseFuelFlow, 22.0f);
    EXPECT_FLOAT_EQ(p->fuelFlowNormal, 23.0f);
    EXPECT_FLOAT_EQ(p->fuelFlowHigh, 24.0f);
    EXPECT_FLOAT_EQ(p->apAltitudeGain, 25.0f);
    EXPECT_FLOAT_EQ(p->apClimbGain, 26.0f);
    EXPECT_FLOAT_EQ(p->apPitchDamping, 27.0f);
    EXPECT_FLOAT_EQ(p->apHeadingGain, 28.0f);
    EXPECT_FLOAT_EQ(p->apBankGain, 29.0f);
    EXPECT_FLOAT_EQ(p->apRollDamping, 30.0f);
    EXPECT_FLOAT_EQ(p->fadCoefficients[0], 31.0f);
    // 48 coefficients in a row, from position 31 to 78.
    EXPECT_FLOAT_EQ(p->fadCoefficients[47], 78.0f);
    EXPECT_FLOAT_EQ(p->aiTuning[1], 80.0f);
    // Index 2 has no entry in the file: position 80 fills index 1 and 81 already fills index 3. A
    // loop that filled the array without the gap would shift the rest by one.
    EXPECT_FLOAT_EQ(p->aiTuning[2], 0.0f);
    EXPECT_FLOAT_EQ(p->aiTuning[3], 81.0f);
    EXPECT_FLOAT_EQ(p->aiTuning[8], 86.0f);
    // Three stations in use, and all eight blocks read and kept.
    EXPECT_EQ(p->gunStationCount, 3);
    for (int s = 0; s < 8; ++s) {
        SCOPED_TRACE(s);
        // Each station takes eleven values from position 88 on: position, direction, turret, cone,
        // muzzle speed, kind and mark. Station 7 starts at 165 and ends at 175, just before the
        // mounts begin at 176.
        const int b = 88 + 11 * s;
        EXPECT_FLOAT_EQ(p->gunFilePosition[s].x, float(b));
        EXPECT_FLOAT_EQ(p->gunFilePosition[s].z, float(b + 2));
        EXPECT_FLOAT_EQ(p->gunFileDirection[s].y, float(b + 4));
        EXPECT_EQ(p->gunFileTurret[s], b + 6);
        EXPECT_FLOAT_EQ(p->gunFileConeCos[s], float(b + 7));
        EXPECT_FLOAT_EQ(p->gunFileMuzzleSpeed[s], float(b + 8));
        EXPECT_EQ(p->gunKind[s], b + 9);
        EXPECT_EQ(p->gunHmdMark[s], b + 10);
    }
    // The file describes eight stations, so the ninth entry keeps its default.
    EXPECT_EQ(p->gunKind[8], 1);
    for (int t = 1; t <= 7; ++t) {
        SCOPED_TRACE(t);
        // Store types 1 to 7 take 27 values each, nine vectors of three. Type 1 starts at 176 and
        // type 7 at 338, whose last value is 364.
        const float b = float(176 + 27 * (t - 1));
        EXPECT_FLOAT_EQ(p->leftMount[t].x, b);
        EXPECT_FLOAT_EQ(p->leftLaunchOffset[t].x, b + 3);
        EXPECT_FLOAT_EQ(p->rightMount[t].y, b + 7);
        EXPECT_FLOAT_EQ(p->centerLaunchOffset[t].z, b + 17);
        EXPECT_FLOAT_EQ(p->centerLaunchDirection[t].z, b + 26);
    }
    // Type 0 is no store and has no block in the file, so its entries stay zero.
    EXPECT_FLOAT_EQ(p->leftMount[0].x, 0.0f);
    EXPECT_FLOAT_EQ(p->centerLaunchDirection[0].z, 0.0f);
    EXPECT_FLOAT_EQ(p->emptyMass, 367.0f);
    EXPECT_FLOAT_EQ(p->baseInertia[2], 370.0f);
    EXPECT_FLOAT_EQ(p->damageLimit, 406.0f);
    EXPECT_FLOAT_EQ(p->hitBoxHalfExtent[2], 409.0f);
    EXPECT_FLOAT_EQ(p->viewDistance2, 1.0f);
}

TEST_F(Aircraft, AGunCountOutsideTheFilesStationsIsClampedWithAReport) {
    struct Case {
        const char* token;
        int32_t expected;
    };
    // The file has room for eight stations, so 9 is cut to 8 and a negative count raised to 0.
    // Using either unchecked as a loop limit or index would go wrong.
    for (const Case& c : {Case{"9", 8}, Case{"-2", 0}}) {
        SCOPED_TRACE(c.token);
        CPlaneObject* p = Make();
        // Replaces only the line that holds value 87, so the single report expected below can only
        // come from the count.
        ReadAero(p, fixtures::WithLine(AeroText(NumberedAero()), AeroValueLine(87), c.token));
        EXPECT_EQ(p->gunStationCount, c.expected);
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_NE(Reports()[0].find("Test_apd.txt"), std::string::npos) << Reports()[0];
        EXPECT_NE(Reports()[0].find("gunStationCount"), std::string::npos) << Reports()[0];
        // Without this the second pass would find two reports and fail its count.
        reports.Clear();
        delete p;
    }
}

TEST_F(Aircraft, AMassAnInertiaOrADamageLimitOfZeroOrBelowKeepsItsDefault) {
    struct Case {
        int position;
        const char* token;
        const char* field;
    };
    // The three positions are the mass, the second of the three inertias and the damage limit.
    // Both kinds of bad input are covered, zero and negative.
    for (const Case& c : {Case{367, "0", "emptyMass"}, Case{369, "-1", "baseInertia"}, Case{406, "0", "damageLimit"}}) {
        SCOPED_TRACE(c.field);
        CPlaneObject* p = Make();
        ReadAero(p, fixtures::WithLine(AeroText(NumberedAero()), AeroValueLine(c.position), c.token));
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_NE(Reports()[0].find(c.field), std::string::npos) << Reports()[0];
        EXPECT_NE(Reports()[0].find("Test_apd.txt"), std::string::npos) << Reports()[0];
        // In each pass one field falls back to its default while the others take their number from
        // the file. For the bad mass that means 360 for the mass, but still 369 and 406 for the
        // other two.
        EXPECT_FLOAT_EQ(p->emptyMass, c.position == 367 ? 360.0f : 367.0f);
        EXPECT_FLOAT_EQ(p->baseInertia[1], c.position == 369 ? 20700.0f : 369.0f);
        EXPECT_FLOAT_EQ(p->damageLimit, c.position == 406 ? 20.0f : 406.0f);
        reports.Clear();
        delete p;
    }
}

TEST_F(Aircraft, TheAeroDataSetsTheAutopilotAgainButTheIntegralTerm) {
    CPlaneObject* p = Make();
    KitAIData ai;
    // Values from 1000 up cannot be confused with the aero file's numbers, which stay far below
    // that.
    for (int i = 0; i < 7; ++i) ai.autopilot[i] = 1000.0f + float(i);
    std::string text, error;
    ASSERT_TRUE(BuildAIDataText(ai, text, error)) << error;
    WriteArchive("SkyrendData/AIData.hrk", {{"Test_aid.txt", text}});
    // The pilot receives the aircraft's gain fields, so reading its data file writes straight into
    // the aircraft.
    TestPilot* pilot = new TestPilot(p, p->AutopilotGainFields());
    p->control = pilot;
    ASSERT_EQ(pilot->ReadAIData("Test_aid.txt"), 1);
    EXPECT_FLOAT_EQ(p->apAltitudeGain, 1000.0f);
    EXPECT_FLOAT_EQ(p->apClimbGain, 1001.0f);
    // The pilot's file gives the integral term third and the pitch damping last. The aero file has
    // its own order, with pitch damping third and no integral term.
    EXPECT_FLOAT_EQ(p->apIntegral, 1002.0f);
    EXPECT_FLOAT_EQ(p->apHeadingGain, 1003.0f);
    EXPECT_FLOAT_EQ(p->apBankGain, 1004.0f);
    EXPECT_FLOAT_EQ(p->apRollDamping, 1005.0f);
    EXPECT_FLOAT_EQ(p->apPitchDamping, 1006.0f);
    // Whichever file is read last decides the shared gains, so the order of the two reads matters.
    // Reading the pilot's data after this would put the values from 1000 up back.
    ReadAero(p, AeroText(NumberedAero()));
    EXPECT_FLOAT_EQ(p->apAltitudeGain, 25.0f);
    EXPECT_FLOAT_EQ(p->apClimbGain, 26.0f);
    // Still the pilot file's value, because the aero file has nothing to replace it with.
    EXPECT_FLOAT_EQ(p->apIntegral, 1002.0f);
    EXPECT_FLOAT_EQ(p->apHeadingGain, 28.0f);
    EXPECT_FLOAT_EQ(p->apBankGain, 29.0f);
    EXPECT_FLOAT_EQ(p->apRollDamping, 30.0f);
    EXPECT_FLOAT_EQ(p->apPitchDamping, 27.0f);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Aircraft, TheDefenderAlertSendsThePilotAgainstTheShooter) {
    CPlaneObject* defender = Make();
    CPlaneObject* shooter = Make();
    defender->objectId = 4;
    defender->side = 1;
    defender->damage = 5.0f;
    shooter->human = 1;
    // Called through the base class, since that is the view the alert has of an aircraft.
    DefenderAircraft& view = *defender;
    EXPECT_EQ(view.DefenderVehicleIndex(), 4);
    EXPECT_EQ(view.DefenderSide(), 1);
    EXPECT_FLOAT_EQ(view.DefenderDamage(), 5.0f);
    // The default limit, as no data file was read here.
    EXPECT_FLOAT_EQ(view.DefenderDamageLimit(), 20.0f);
    EXPECT_FALSE(view.DefenderIsHuman());
    EXPECT_TRUE(static_cast<DefenderAircraft&>(*shooter).DefenderIsHuman());
    // Without a pilot nothing is told; with one, it takes the shooter.
    view.EngageShooter(shooter);
    defender->control = new TestPilot(defender, defender->AutopilotGainFields());
    view.EngageShooter(shooter);
    EXPECT_EQ(defender->control->AssignedTarget, shooter);
    EXPECT_EQ(defender->control->BestHostile, shooter);
    EXPECT_EQ(defender->control->EngageAnyRange, 1);
}

// Deletion with and without what the aircraft may own by then; the sanitizer's leak check and
// its checks of freed memory see what is left or freed twice.
TEST_F(Aircraft, DeletionFreesItsRecordsAndTakesOnlyItsOwnInstancesOutOfTheScene) {
    // One aircraft owns nothing beyond what its constructor made. The other is loaded later with
    // the further things it may own, so both paths of the destructor run.
    CPlaneObject* bare = Make();
    CPlaneObject* loaded = Make();
    // Belongs to no aircraft, so it has to survive both deletions even though it uses the same
    // model as the hung stores.
    CTransformNode* other = scene->AddInstance(kStoresModel, kListWorldObjects);
    const size_t before = ListedCount();
    delete bare;
    EXPECT_EQ(ListedCount(), before - 2);  // its own instance and its shadow

    loaded->leftStoreInstance = scene->AddInstance(kStoresModel, kListWorldObjects);
    loaded->rightStoreInstance = scene->AddInstance(kStoresModel, kListWorldObjects);
    loaded->centerStoreInstance = scene->AddInstance(kStoresModel, kListWorldObjects);
    // From here on the aircraft owns these records, and its destructor has to free what the lists
    // hold.
    for (int i = 0; i < 3; ++i) loaded->airTracks.AddTail(AircraftTrackInit(new AircraftTrack));
    loaded->boatTracks.AddTail(SurfaceTrackInit(new SurfaceTrack));
    // Separate allocations, not entries of the lists above, so they have to be freed on their own.
    loaded->selectedAirTrack = AircraftTrackInit(new AircraftTrack);
    loaded->selectedBoat = SurfaceTrackInit(new SurfaceTrack);
    loaded->approachRecord = std::make_unique<ApproachRecord>();
    delete loaded;
    // The aircraft's instance, its shadow and three stores are gone. The next line checks that the
    // one left is the right one, since a count alone would not notice a wrong removal.
    ASSERT_EQ(ListedCount(), 1u);
    EXPECT_EQ(scene->renderList1.head->data, other);
}

TEST_F(Aircraft, AfterTheSceneDeletedItsInstancesTheAircraftRemovesNone) {
    CPlaneObject* p = Make();
    p->leftStoreInstance = scene->AddInstance(kStoresModel, kListWorldObjects);
    // Frees the instances while the aircraft still holds them. Deleting the aircraft next must not
    // remove them a second time.
    scene->DeleteAllInstances();
    delete p;
    // The models are added again before another aircraft is built, as in SetUp.
    for (uint32_t id : {3u, kModelShadow, kStoresModel}) AddModel(id);
    CPlaneObject* orphan = Make();
    orphan->centerStoreInstance = scene->AddInstance(kStoresModel, kListWorldObjects);
    // The harder order: the scene itself goes first, so the aircraft's destructor must not reach
    // into it to take out its instance, shadow or store.
    delete scene;
    delete orphan;
}

}  // namespace
