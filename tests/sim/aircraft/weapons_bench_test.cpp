// The weapons on the flight bench, from the built tree: the player's fighter with its sample
// stores shoots a computer-flown enemy down with its guns and drops its wing stores, and a
// computer-flown fighter's rounds leave a step ahead of it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/kernel/player_data.h"
#include "app/report/message_report.h"
#include "render/motion/motion_instance.h"
#include "render/motion/motion_model.h"
#include "sim/director/mission_director.h"
#include "sim/explosion/explosion_object.h"
#include "sim/mission/mission_data.h"
#include "sim/stores/store_files.h"
#include "tests/fixtures/flight_bench.h"

namespace {

using fixtures::BenchRole;
using fixtures::FlightBench;

constexpr Vector3 kOverSea{-40000.0f, -415000.0f, -5000.0f};
constexpr float kCruise = 440.0f;  // ft/s

struct WeaponsBench : ::testing::Test {
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(bench.Build(error)) << error;
        world = bench.World();
        world->gameMode = kModeCampaign;
        world->currentPilot->SelectWeapon(3);  // rockets under the wings
        world->currentPilot->SelectWeapon(4);  // a bomb below
        reports.Clear();  // the scene's sun light, which needs a device
    }
    // The variant id a store instance shows; -1 when the model has none of the id and hides it.
    static int32_t VariantId(CTransformNode* node) {
        auto* motion = dynamic_cast<CMotionInstance*>(node);
        if (!motion || motion->CurrentVariant() < 0) return -1;
        return motion->Model()->variants[size_t(motion->CurrentVariant())].id;
    }
    // A fighter set up as the mission set-up would: its gun tables, its stores, its guns armed.
    CPlaneObject* Fighter(const Vector3& at, BenchRole role, int32_t id, int32_t side) {
        CPlaneObject* p = bench.MakeAircraft(0, at, kCruise, 0.0f, role);
        p->objectId = id;
        p->side = side;
        EXPECT_EQ(ReadInternalStoreTable(*world, p->kindInterval, p->kindFuelCost), 1);
        p->InitStores(nullptr, id);
        return p;
    }
    // Instances of the scene's list 1 that no object owns: a store left behind would be one.
    size_t Unowned() const {
        std::set<const CTransformNode*> owned;
        for (CWorldObject* object : bench.scene->worldObjects) {
            owned.insert(object->instance);
            if (auto* moving = dynamic_cast<CMovingObject*>(object)) owned.insert(moving->shadowInstance);
            if (auto* plane = dynamic_cast<CPlaneObject*>(object))
                owned.insert({plane->leftStoreInstance, plane->rightStoreInstance, plane->centerStoreInstance});
        }
        size_t n = 0;
        for (const CTransformNode* node : bench.scene->renderList1) n += owned.count(node) ? 0 : 1;
        return n;
    }
    int Rounds() const {
        int n = 0;
        for (CWorldObject* object : bench.scene->worldObjects) {
            auto* round = dynamic_cast<CExplosionObject*>(object);
            n += round && round->kind == 1 ? 1 : 0;
        }
        return n;
    }

    FlightBench bench;
    CGameWorld* world = nullptr;
    MessageReportCapture reports;
};

TEST_F(WeaponsBench, ThePlayersGunsShootDownAnEnemy1000FeetAheadWithOneScoredKill) {
    CPlaneObject* player = Fighter(kOverSea, BenchRole::Player, 0, 0);
    CPlaneObject* enemy = Fighter({kOverSea.x + 1000.0f, kOverSea.y, kOverSea.z}, BenchRole::Computer, 1, 1);
    enemy->scoreValue = 75;
    auto* director = new CMissionDirObj(world, player->ExecuteList(), player->PostOffice());
    ASSERT_GT(player->gunStationCount, 0);
    EXPECT_EQ(player->gunArmed[0], 1);
    // The hung stores show their types, under the player's instance.
    ASSERT_NE(player->leftStoreInstance, nullptr);
    EXPECT_EQ(player->leftStoreInstance->parent, player->instance);
    EXPECT_EQ(VariantId(player->leftStoreInstance), 3);
    EXPECT_EQ(VariantId(player->rightStoreInstance), 3);
    EXPECT_EQ(VariantId(player->centerStoreInstance), 4);

    player->triggerHeld = 1;
    int made = 0;
    for (int frame = 0; frame < FlightBench::FramesFor(4.0f) && !enemy->killed; ++frame) {
        const int before = Rounds();
        player->FireGuns(1);
        made += Rounds() - before;
        ASSERT_TRUE(bench.Step());
    }
    EXPECT_GT(made, 0);
    EXPECT_EQ(enemy->killed, 1);
    EXPECT_GE(enemy->damage, enemy->damageLimit);
    EXPECT_LT(player->internalFuel, 300.0f);  // the guns drew on the fuel
    ASSERT_TRUE(bench.Step(3));
    EXPECT_EQ(director->enemyVehiclesKilled, 1);
    EXPECT_EQ(director->vehicleScore, 75);
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
}

// Keeps what reaches the mission director's group, frame by frame.
class DirectorListener : public CProcess {
public:
    DirectorListener(CPlaneObject* p)
        : CProcess(p->World(), p->ExecuteList(), p->PostOffice(), kTypeWorldObject, 0, kGroupMissionDirector) {}
    int Run() override {
        for (PostedMessage m; GetMessage(m), m.group != 0;) heard.push_back(m);
        return 1;
    }
    std::vector<PostedMessage> heard;
};

TEST_F(WeaponsBench, ReleasingAndJettisoningTheWingStoresPostsEvent23AndLeavesNoStoreHung) {
    CPlaneObject* player = Fighter(kOverSea, BenchRole::Player, 0, 0);
    auto* listener = new DirectorListener(player);
    const int32_t rounds = player->leftStoreCount;
    ASSERT_GT(rounds, 0);
    ASSERT_TRUE(bench.Step(10));  // beyond the release interval since the start of the clock
    player->leftArmed = player->rightArmed = 1;
    player->FireWeapons(1, 0);
    EXPECT_EQ(player->leftStoreCount, rounds - player->leftReleaseStep);
    EXPECT_EQ(player->rightStoreCount, rounds - player->rightReleaseStep);
    ASSERT_TRUE(bench.Step(10));
    const size_t hung = player->instance->children.size();
    player->wingJettisonArmed = 1;
    player->FireWeapons(1, 1);
    ASSERT_TRUE(bench.Step());
    EXPECT_EQ(player->leftStoreInstance, nullptr);
    EXPECT_EQ(player->rightStoreInstance, nullptr);
    // Both hung stores leave the aircraft and the scene.
    EXPECT_EQ(player->instance->children.size(), hung - 2);
    EXPECT_EQ(Unowned(), 0u);
    EXPECT_EQ(player->wingStoreType, 0);
    int event23 = 0;
    for (const PostedMessage& m : listener->heard) event23 += m.id == kDirectorWingStoreReleased ? 1 : 0;
    EXPECT_EQ(event23, 1);
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
}

TEST_F(WeaponsBench, AComputerFlownFightersRoundsStartAStepOfItsFlightAhead) {
    CPlaneObject* ai = Fighter(kOverSea, BenchRole::Computer, 3, 1);
    ASSERT_TRUE(bench.Step(10));
    ai->fuelMargin = 100.0f;
    ai->FireAiGuns();
    std::vector<const CExplosionObject*> rounds;
    for (CWorldObject* object : bench.scene->worldObjects)
        if (auto* round = dynamic_cast<CExplosionObject*>(object)) rounds.push_back(round);
    ASSERT_EQ(rounds.size(), static_cast<size_t>(ai->gunStationCount));
    for (int i = 0; i < ai->gunStationCount; ++i) {
        const Vector3 station = ai->BodyToWorld(ai->gunPosition[i]);
        const Vector3 start = rounds[size_t(i)]->position;
        EXPECT_NEAR(start.x, ai->position.x + ai->Velocity.x * 0.088889f + station.x, 1e-2f);
        EXPECT_NEAR(start.y, ai->position.y + ai->Velocity.y * 0.088889f + station.y, 1e-2f);
        EXPECT_NEAR(start.z, ai->position.z + ai->Velocity.z * 0.088889f + station.z, 1e-2f);
        EXPECT_EQ(rounds[size_t(i)]->shooterId, 3);
    }
}

TEST_F(WeaponsBench, AComputerFlownAircraftOfATwoPlayerGameCarriesNothingItsStoresShowVariant0) {
    world->gameMode = kModeTwoPlayer;
    CMissionData mission;
    mission.flights[4].WingStoreType = 3;
    mission.flights[4].CenterStoreType = 4;
    CPlaneObject* ai = bench.MakeAircraft(0, kOverSea, kCruise, 0.0f, BenchRole::Computer);
    ai->objectId = 4;
    ai->InitStores(&mission, 4);
    EXPECT_EQ(ai->wingStoreType, 0);
    EXPECT_EQ(ai->centerStoreType, 0);
    EXPECT_EQ(ai->leftStoreCount + ai->centerStoreCount, 0);
    // The sample store model has no variant 0: the instances hang, hidden.
    for (CTransformNode* store : {ai->leftStoreInstance, ai->rightStoreInstance, ai->centerStoreInstance}) {
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(VariantId(store), -1);
    }
}

}  // namespace
