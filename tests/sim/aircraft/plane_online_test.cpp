// The aircraft in an online arena: another player's aircraft shows the type, parts and fire
// the session writes into it; the player's own hands its state over when it drifted.
#include <gtest/gtest.h>

#include "app/kernel/address_book.h"
#include "app/kernel/mission_event.h"
#include "sim/aircraft/plane_object.h"
#include "tests/sim/aircraft/weapons_fixture.h"

using namespace fixtures;

namespace {

constexpr uint32_t kModel11 = 11;

class OnlineAircraft : public WeaponsScene {
protected:
    void SetUp() override {
        WeaponsScene::SetUp();
        AddModel(kModel11);
        k.world.onlineActive = 1;
        k.world.view3DOn = 1;
        aircraftSetupHooks.useArenaGunAndDamage = [](CPlaneObject*) { ++usedGunAndDamage; };
        aircraftSetupHooks.copyArenaOwnState = [](CPlaneObject* a) { handOvers.push_back(a->stateTime); };
        usedGunAndDamage = 0;
        handOvers.clear();
    }
    void TearDown() override {
        aircraftSetupHooks.useArenaGunAndDamage = nullptr;
        aircraftSetupHooks.copyArenaOwnState = nullptr;
        WeaponsScene::TearDown();
    }
    CPlaneObject* Remote() {
        CPlaneObject* p = Fighter(false, 5);
        p->damageLimit = 20.0f;
        return p;
    }
    // The aircraft's frames of `seconds` each, `count` of them.
    void Fly(CPlaneObject* p, int count, float seconds = 0.02f) {
        for (int i = 0; i < count; ++i) {
            k.executeList.clock += seconds;
            p->Run();
        }
    }

    static inline int usedGunAndDamage = 0;
    static inline std::vector<float> handOvers;
};

TEST_F(OnlineAircraft, AModelOfType9IsModel11AndBuiltOnce) {
    CPlaneObject* p = Remote();
    p->modelId = 9;
    Fly(p, 3);
    ASSERT_NE(p->instance, nullptr) << "model 11 is in the scene, model 9 is not";
    EXPECT_EQ(p->shownVisualType, 9);
    EXPECT_EQ(usedGunAndDamage, 1);
    EXPECT_TRUE(Listed(p->instance));
}

TEST_F(OnlineAircraft, AParkedAircraftKeepsItsModelUntilPlacedBack) {
    CPlaneObject* p = Remote();
    CTransformNode* old = p->instance;
    p->position.x = -1000000.0f;
    p->modelId = kModel11;
    Fly(p, 2);
    EXPECT_EQ(p->instance, old);
    EXPECT_EQ(p->shownVisualType, 3);
    p->position.x = 1000.0f;
    Fly(p, 1);
    EXPECT_NE(p->instance, old);
    EXPECT_FALSE(Listed(old));
    EXPECT_EQ(p->shownVisualType, int32_t(kModel11));
}

TEST_F(OnlineAircraft, MarkedGunsFireAtTheirKindsIntervalAndNotPast50Munitions) {
    CPlaneObject* p = Remote();
    p->kindInterval[1] = 0.1f;
    p->gunFiredMark[0] = 1;
    Fly(p, 50);  // one second
    EXPECT_NEAR(double(Rounds().size()), 10.0, 2.0);
    for (CExplosionObject* round : Rounds()) EXPECT_EQ(round->shooterId, 5);

    // The mark off stops it at once; on again, the station's last shot was kept current, so it
    // fires one interval on, not a burst for the time it was off.
    DeleteRounds();
    p->gunFiredMark[0] = 0;
    Fly(p, 10);
    EXPECT_TRUE(Rounds().empty());
    p->gunFiredMark[0] = 1;
    Fly(p, 4);
    EXPECT_TRUE(Rounds().empty());
    Fly(p, 2);
    EXPECT_EQ(Rounds().size(), 1u);

    DeleteRounds();
    k.world.liveExplosions = 50;
    Fly(p, 20);
    EXPECT_TRUE(Rounds().empty());
    k.world.liveExplosions = 49;
    Fly(p, 6);
    EXPECT_FALSE(Rounds().empty());
}

TEST_F(OnlineAircraft, StoreReleasesByHardpointAndStoreType) {
    const struct {
        int32_t wingType;
        int32_t left, right, center;
        std::vector<int32_t> kinds;
    } cases[] = {
        {6, 1, 0, 0, {1}},  // wing type 6: kind 1
        {3, 1, 0, 0, {5}},  // any other: kind 5
        {0, 1, 0, 0, {}},   // the left one tests the store type
        {0, 0, 1, 0, {5}},  // the right one does not
        {0, 0, 0, 1, {8}},  // the centre always kind 8
    };
    for (const auto& c : cases) {
        CPlaneObject* p = Remote();
        p->wingStoreType = c.wingType;
        p->leftArmed = c.left;
        p->rightArmed = c.right;
        p->centerArmed = c.center;
        p->leftStoreCount = p->rightStoreCount = p->centerStoreCount = 0;
        p->ApplyRemoteWeaponState();
        std::vector<int32_t> kinds;
        for (CExplosionObject* round : Rounds()) kinds.push_back(round->kind);
        EXPECT_EQ(kinds, c.kinds) << c.wingType << c.left << c.right << c.center;
        EXPECT_EQ(p->leftStoreCount + p->rightStoreCount + p->centerStoreCount, -int(c.kinds.size()))
            << "the counts are not tested and may go below 0";
        DeleteRounds();
        delete p;
    }
}

TEST_F(OnlineAircraft, TheFrameHandsThePlayersStateOverOnlyOnline) {
    CPlaneObject* p = Fighter(true);
    k.world.onlineActive = 0;
    Fly(p, 1);
    EXPECT_TRUE(handOvers.empty());
    k.world.onlineActive = 1;
    Fly(p, 1);
    EXPECT_EQ(handOvers.size(), 1u);
    EXPECT_EQ(usedGunAndDamage, 0) << "the player's own aircraft keeps its data";
    // Without terrain it meets the ground: the director's events are ours to free.
    for (const PostedMessage& m : Posted())
        if (m.group == kGroupMissionDirector) delete WordPtr<MissionEvent>(m.p3);
}

TEST_F(OnlineAircraft, TheOwnAircraftHandsOverWhenDriftedOrItsPartsChange) {
    CPlaneObject* p = Fighter(true);
    p->positionDouble[0] = 1000.0;
    p->positionDouble[1] = 2000.0;
    p->positionDouble[2] = -5000.0;
    p->PositionChangedTest(0.02f);  // far from its first reference state
    ASSERT_EQ(handOvers.size(), 1u);
    // Unmoved, within the quiet time: nothing; a gear command 0.01 s later: at once.
    k.executeList.clock += 0.01f;
    p->PositionChangedTest(0.01f);
    EXPECT_EQ(handOvers.size(), 1u);
    p->gearCommand = 1.0f;
    k.executeList.clock += 0.01f;
    p->PositionChangedTest(0.01f);
    EXPECT_EQ(handOvers.size(), 2u);
    // A 3-degree turn is due, but not before 0.0833 s.
    p->forward = {0.99863f, 0.0523f, 0};
    p->right = {-0.0523f, 0.99863f, 0};
    k.executeList.clock += 0.05f;
    p->PositionChangedTest(0.02f);
    EXPECT_EQ(handOvers.size(), 2u);
    k.executeList.clock += 0.05f;
    p->PositionChangedTest(0.02f);
    EXPECT_EQ(handOvers.size(), 3u);
    EXPECT_FLOAT_EQ(handOvers.back(), k.executeList.clock + 0.02f);
}

}  // namespace
