// The aircraft's stores: the types it takes by role, game mode and training flag, the hung instances and
// hardpoint values, their rebuilding when the types change, and the convergence direction of a hardpoint.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "sim/aircraft/plane_object.h"
#include "sim/mission/mission_data.h"
#include "tests/sim/scene_fixture.h"
#include "tools/kit/stores/stores_data_writer.h"

namespace {

constexpr uint32_t kStoresModel = 107;

// Entries 5 and 6 are left at their defaults. The tests show the order of the values: in type 3,
// 19 is the count of a wing store, 2 the release step, 0.25 the release interval, 1500 the launch
// speed and 460 the weight. The first number is the fuel a store adds, which only type 1 has here.
KitStoresData Tables() {
    KitStoresData d;
    d.types[1] = {"Fuel pod", 200.0f, 0, 0, 1.0f, 0.0f, 120.0f};
    d.types[2] = {"Gun pod", 0.0f, 300, 1, 0.1f, 2800.0f, 420.0f};
    d.types[3] = {"Rockets", 0.0f, 19, 2, 0.25f, 1500.0f, 460.0f};
    d.types[4] = {"Bomb", 0.0f, 2, 1, 1.0f, 100.0f, 550.0f};
    d.types[7] = {"Cannon", 0.0f, 40, 1, 0.2f, 2400.0f, 600.0f};
    return d;
}

// Gives a test three separate sources of store types, each with its own pair, so the result tells
// which source was used: 2 and 4 from the pilot's first selection, 3 and 7 from the second, 1 and
// 7 from the mission's flight 5. Both tables are in the archive before a test can call InitStores,
// which takes its values from them.
struct Stores : fixtures::SimScene {
    void SetUp() override {
        SimScene::SetUp();
        for (uint32_t id : {3u, kModelShadow, kStoresModel}) AddModel(id);
        std::string intText, extText, error;
        ASSERT_TRUE(BuildIntStoreText(Tables(), intText, error));
        ASSERT_TRUE(BuildExtStoreText(Tables(), extText, error));
        WriteArchive("SkyrendData/StoresData.hrk", {{"IntStoreData.txt", intText}, {"ExtStoreData.txt", extText}});
        pilot = new CPlayerData;
        // The world's earlier pilot is freed before the pointer to it is overwritten, as nothing
        // would hold it afterwards.
        delete k.world.currentPilot;
        k.world.currentPilot = pilot;
        // Each call files the type by its own kind, so two calls fill both places: 2 becomes the
        // wing choice and 4 the centre choice.
        pilot->SelectWeapon(2);
        pilot->SelectWeapon(4);
        pilot->SelectWeapon2(3);
        pilot->SelectWeapon2(7);
        mission.flights[5].WingStoreType = 1;
        mission.flights[5].CenterStoreType = 7;
    }
    // Builds an aircraft without stores; the test calls InitStores itself and deletes the
    // aircraft. The objectId matches the flight record the fixture fills.
    CPlaneObject* Make(bool human) {
        auto* p = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 3, 0);
        p->human = human ? 1 : 0;
        p->objectId = 5;
        // Type 0 means no store, so the geometry starts at 1. The x of a mount equals its type,
        // which lets a test read from a position which type was hung; the sign of y tells left
        // from right.
        for (int type = 1; type < kStoreTypes; ++type) {
            const float t = static_cast<float>(type);
            p->leftMount[type] = {t, -10, 2};
            p->rightMount[type] = {t, 10, 2};
            p->centerMount[type] = {t, 0, 3};
            p->leftLaunchOffset[type] = {10, -10, 3.5f};
            p->rightLaunchOffset[type] = {10, 10, 3.5f};
            p->centerLaunchOffset[type] = {10, 0, 4.5f};
            // The directions are deliberately not of length 1, so that a missing normalisation
            // would show.
            p->leftLaunchDirection[type] = {2, 0, 0};
            p->rightLaunchDirection[type] = {2, 0, 0};
            p->centerLaunchDirection[type] = {0, 0, 3};
        }
        p->gunStationCount = 3;
        return p;
    }

    CMissionData mission;
    CPlayerData* pilot = nullptr;
};

// The vector runs from the hardpoint to a point on the axis 1585 feet ahead of it. For y 5 and z 2
// that is (1585, -5, -2) divided by its length of about 1585.009, giving -5 / 1585.009 =
// -0.0031546 for y.
TEST(StationConvergence, PointsAtTheAxis1585FeetAheadWhateverTheForwardOffset) {
    const Vector3 u = CPlaneObject::StationConvergenceVector(10, 5, 2);
    EXPECT_NEAR(u.x, 0.9999942f, 1e-6f);
    EXPECT_NEAR(u.y, -0.0031546f, 1e-6f);
    EXPECT_NEAR(u.z, -0.0012618f, 1e-6f);
    const Vector3 v = CPlaneObject::StationConvergenceVector(-300, 5, 2);
    EXPECT_EQ(v.x, u.x);
    EXPECT_EQ(v.y, u.y);
}

TEST_F(Stores, TheWeaponSetFollowsTheRoleTheGameModeAndTheTrainingFlag) {
    struct Case {
        bool human;
        uint32_t mode;
        uint32_t training;
        int32_t wing, center;
    };
    // A human gets the pilot's choice in campaign and free flight, but the mission's types in the
    // other modes; the training flag overrides both with the second selection. An aircraft flown
    // by the computer ignores that flag and takes the mission's types, except in two-player mode,
    // where it gets none.
    const Case cases[] = {
        {true, kModeCampaign, 0, 2, 4},  {true, kModeFreeFlight, 0, 2, 4}, {true, kModeTestMission, 0, 1, 7},
        {true, kModeTwoPlayer, 0, 1, 7}, {true, kModeNetwork, 0, 1, 7},    {true, kModeOnline, 0, 1, 7},
        {true, kModeCampaign, 1, 3, 7},  {true, kModeNetwork, 1, 3, 7},    {false, kModeCampaign, 1, 1, 7},
        {false, kModeNetwork, 0, 1, 7},  {false, kModeTwoPlayer, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "human " << c.human << " mode " << c.mode << " training " << c.training);
        k.world.gameMode = c.mode;
        k.world.trainingMission = c.training;
        CPlaneObject* p = Make(c.human);
        p->InitStores(&mission, 5);
        EXPECT_EQ(p->wingStoreType, c.wing);
        EXPECT_EQ(p->centerStoreType, c.center);
        EXPECT_EQ(p->hungWingStoreType, c.wing);
        EXPECT_EQ(p->hungCenterStoreType, c.center);
        // Three stores hang under the aircraft's instance whatever the types.
        for (CTransformNode* store : {p->leftStoreInstance, p->rightStoreInstance, p->centerStoreInstance}) {
            // This holds even for the case with both types 0: InitStores still creates the three
            // nodes, whereas UpdateStores leaves null pointers after a change to none.
            ASSERT_NE(store, nullptr);
            EXPECT_EQ(store->parent, p->instance);
        }
        delete p;
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Stores, InitStoresFillsTheHardpointsFromTheTableAndArmsEveryGun) {
    k.world.gameMode = kModeTestMission;
    CPlaneObject* p = Make(false);
    mission.flights[5].WingStoreType = 3;
    mission.flights[5].CenterStoreType = -4;  // taken as none
    // Has to be set before InitStores, which works the scale into the positions: the mount of type
    // 3 at (3, -10) ends up at (6, -20).
    p->distantPartScale = 2.0f;
    p->InitStores(&mission, 5);
    EXPECT_EQ(p->centerStoreType, 0);
    EXPECT_EQ(p->leftStoreCount, 19);
    EXPECT_EQ(p->rightStoreCount, 19);
    EXPECT_EQ(p->leftReleaseStep, 2);
    EXPECT_EQ(p->centerStoreCount, 0);
    EXPECT_FLOAT_EQ(p->wingReleaseInterval, 0.25f);
    EXPECT_FLOAT_EQ(p->leftLaunchSpeed, 1500.0f);
    EXPECT_FLOAT_EQ(p->leftStoreWeight, 460.0f);
    EXPECT_FLOAT_EQ(p->externalFuel, 0.0f);
    EXPECT_FLOAT_EQ(p->leftLaunchUnit.x, 1.0f);  // the launch direction normalised
    // The mounts grow with the distant-part scale.
    EXPECT_FLOAT_EQ(p->leftStoreInstance->localPosition.x, 6.0f);
    EXPECT_FLOAT_EQ(p->leftStoreInstance->localPosition.y, -20.0f);
    EXPECT_FLOAT_EQ(p->rightStoreInstance->localPosition.y, 20.0f);
    EXPECT_FLOAT_EQ(p->leftStoreInstance->localForward.x, 1.0f);
    EXPECT_FLOAT_EQ(p->leftStoreInstance->localRight.y, 1.0f);
    // The sum reaches 3 with one for each of the three stations; the fourth entry lies past
    // gunStationCount and stays 0.
    EXPECT_EQ(p->gunArmed[0] + p->gunArmed[1] + p->gunArmed[2], 3);
    EXPECT_EQ(p->gunArmed[3], 0);
    delete p;
}

TEST_F(Stores, AStoreTypeWithoutGeometryIsTakenAsNoneWithAReportUnlessAnotherMachineFliesIt) {
    k.world.gameMode = kModeTestMission;
    // Type 7 has a valid table entry, so it is refused for its place on the wing and not for
    // missing data.
    mission.flights[5].WingStoreType = 7;    // a centre type
    mission.flights[5].CenterStoreType = 8;  // beyond every table
    CPlaneObject* p = Make(false);
    p->InitStores(&mission, 5);
    EXPECT_EQ(p->wingStoreType, 0);
    EXPECT_EQ(p->centerStoreType, 0);
    EXPECT_EQ(Reports().size(), 2u);
    reports.Clear();
    p->wingStoreType = 9;  // as a peer's record may give it
    // UpdateStores applies the same check as InitStores: 9 differs from the hung type 0, is
    // refused, and both fields end at 0 with one more report.
    p->UpdateStores();
    EXPECT_EQ(p->wingStoreType, 0);
    EXPECT_EQ(p->hungWingStoreType, 0);
    EXPECT_EQ(Reports().size(), 1u);
    delete p;

    // The network builders' placeholder for another machine's aircraft: taken as none, no report.
    reports.Clear();
    // The flight still carries the unusable types 7 and 8; only the ownership flag differs from
    // the first half.
    mission.flights[5].OwnedHere = 0;
    p = Make(false);
    p->InitStores(&mission, 5);
    EXPECT_EQ(p->wingStoreType, 0);
    EXPECT_TRUE(Reports().empty());
    delete p;
}

TEST_F(Stores, AWingChangeRefillsTheWingsAndLeavesTheFuelACentreChangeRefillsTheFuel) {
    k.world.gameMode = kModeTestMission;
    CPlaneObject* p = Make(false);
    p->InitStores(&mission, 5);  // wing 1 with its fuel, centre 7
    ASSERT_FLOAT_EQ(p->externalFuel, 200.0f);
    // A partly used amount, so that a refill to 200 would be noticed.
    p->externalFuel = 50.0f;
    CTransformNode* center = p->centerStoreInstance;
    const size_t listed = ListedCount();

    p->wingStoreType = 2;
    p->UpdateStores();
    EXPECT_EQ(p->hungWingStoreType, 2);
    // Both wings hang anew at the new type's mounts (one removed for each one added); the
    // centre stays.
    EXPECT_EQ(p->centerStoreInstance, center);
    EXPECT_EQ(ListedCount(), listed);
    EXPECT_EQ(p->leftStoreInstance->parent, p->instance);
    EXPECT_FLOAT_EQ(p->leftStoreInstance->localPosition.x, 2.0f);
    EXPECT_FLOAT_EQ(p->rightStoreInstance->localPosition.x, 2.0f);
    EXPECT_EQ(p->leftStoreCount, 300);
    EXPECT_EQ(p->rightStoreCount, 300);
    EXPECT_FLOAT_EQ(p->leftStoreWeight, 420.0f);
    EXPECT_FLOAT_EQ(p->leftLaunchSpeed, 2800.0f);
    EXPECT_FLOAT_EQ(p->externalFuel, 50.0f);
    // After a change the wing store is aimed at the convergence point, not along the launch
    // direction that InitStores normalises. From y -10 this gives about 10 / 1585 = 0.0063, where
    // the launch direction would give 0.
    const Vector3 converge = CPlaneObject::StationConvergenceVector(10, -10, 3.5f);
    EXPECT_FLOAT_EQ(p->leftLaunchUnit.y, converge.y);

    p->centerStoreType = 4;
    p->wingStoreType = 1;
    // UpdateStores finds a change by comparing the wanted type with the hung one. Setting both to
    // 1 hides the wing change, although the nodes of type 2 still hang there.
    p->hungWingStoreType = 1;  // only the centre changes
    p->UpdateStores();
    EXPECT_EQ(ListedCount(), listed);
    EXPECT_FLOAT_EQ(p->centerStoreInstance->localPosition.x, 4.0f);
    EXPECT_EQ(p->centerStoreCount, 2);
    EXPECT_FLOAT_EQ(p->centerStoreWeight, 550.0f);
    EXPECT_FLOAT_EQ(p->externalFuel, 200.0f);  // from the wing type

    // A change to none takes the stores away and hangs nothing.
    p->wingStoreType = 0;
    p->centerStoreType = 0;
    p->UpdateStores();
    EXPECT_EQ(p->leftStoreInstance, nullptr);
    EXPECT_EQ(p->rightStoreInstance, nullptr);
    EXPECT_EQ(p->centerStoreInstance, nullptr);
    EXPECT_EQ(p->leftStoreCount + p->rightStoreCount + p->centerStoreCount, 0);
    EXPECT_EQ(p->leftStoreWeight + p->rightStoreWeight + p->centerStoreWeight, 0.0f);
    // One entry fewer for each of the two wing stores and the centre store.
    EXPECT_EQ(ListedCount(), listed - 3);
    EXPECT_TRUE(Reports().empty());
    delete p;
    EXPECT_EQ(ListedCount(), 0u);
}

}  // namespace
