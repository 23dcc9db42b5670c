// The session and the mission's aircraft: the class table of the gun and damage geometry, the
// remote slots written into their aircraft, the own aircraft's state into slot 0, and the
// aircraft of one flight never kept into the next.
#include <gtest/gtest.h>

#include <cmath>

#include "app/kernel/arena_session_factory.h"
#include "app/kernel/mission_launcher.h"
#include "net/chat/chat_record.h"
#include "sim/setup/mission_models.h"
#include "tests/net/arena/session_fixture.h"

using namespace arena_test;

namespace {

TEST(AircraftClass, ByPlaneType) {
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0},  {6, 6},  {7, 6},  {10, 6},
                                         {11, 7}, {12, 8}, {13, 9}, {14, 9}, {99, 9}};
    for (const auto& [type, aircraftClass] : cases) EXPECT_EQ(AircraftClassOf(type), aircraftClass) << type;
}

// A visual type the sample tree has a model for, and one it has none for.
int32_t TypeWithModel() {
    for (int32_t t = 0; t < 30; ++t)
        if (ModelPathForVisualType(t)) return t;
    return -1;
}
int32_t TypeWithoutModel() {
    for (int32_t t = 0; t < 200; ++t)
        if (!ModelPathForVisualType(t)) return t;
    return -1;
}

class ArenaAircraft : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        session = new CArenaSession(&k.world, &k.executeList, &k.postOffice);
        k.world.arenaSession = session;
    }
};

TEST_F(ArenaAircraft, GunAndDamageDataGoesFromTheLoadedAircraftToARemoteOneOfItsClass) {
    CPlaneObject* own = Aircraft();
    own->modelId = 8;  // class 6
    own->damageLimit = 45.0f;
    own->hitBoxHalfExtent[1] = 12.0f;
    own->gunStationCount = 2;
    own->gunPosition[1] = {3, 4, 5};
    own->gunKind[1] = 3;
    own->gunMuzzleSpeed[1] = 2800.0f;
    own->centerLaunchOffset[7] = {1, 2, 3};
    session->LoadGunAndDamageData(*own);

    CPlaneObject* remote = Aircraft();
    remote->modelId = 10;  // class 6 too
    remote->hungWingStoreType = 3;
    session->UseGunAndDamageData(*remote);
    EXPECT_EQ(remote->damageLimit, 45.0f);
    EXPECT_EQ(remote->hitBoxHalfExtent[1], 12.0f);
    EXPECT_EQ(remote->gunStationCount, 2);
    EXPECT_EQ(remote->gunPosition[1].z, 5.0f);
    EXPECT_EQ(remote->gunKind[1], 3);
    EXPECT_EQ(remote->gunMuzzleSpeed[1], 2800.0f);
    EXPECT_EQ(remote->centerLaunchOffset[7].y, 2.0f);
    EXPECT_EQ(remote->hungWingStoreType, 0);

    // A class no aircraft loaded: the aircraft keeps its own limit, which the percentages divide by.
    CPlaneObject* unloaded = Aircraft();
    unloaded->modelId = 2;
    unloaded->damageLimit = 20.0f;
    session->UseGunAndDamageData(*unloaded);
    EXPECT_EQ(unloaded->damageLimit, 20.0f);
}

TEST_F(ArenaAircraft, APlacedSlotWritesItsStateAndReportsTheDamageThisClientAdded) {
    const int32_t type = TypeWithModel();
    ASSERT_GE(type, 0);
    CPlaneObject* a = Aircraft();
    a->removed = 1;
    a->damageLimit = 40.0f;
    ArenaSlot& s = Slot(3);
    s.aircraft = a;
    s.present = 1;
    s.planeType = type;
    s.gearDown = 1;
    s.stores[0] = 9;  // beyond the store types
    s.stores[1] = 4;
    s.position[0] = 5000.0f;
    s.position[2] = -8000.0f;
    s.velocity[1] = 300.0f;
    s.attitude[0] = 0.3f;
    s.attitude[2] = 1.5f;
    s.gunFiring[2] = 1;
    s.damagePercent = 25;
    a->damage = 10.0f;  // 25 % of 40: nothing new
    session->PlaceRemotePlane(3);
    EXPECT_EQ(a->removed, 0);
    EXPECT_EQ(a->modelId, uint32_t(type));
    EXPECT_EQ(a->gearCommand, 1.0f);
    EXPECT_EQ(a->wingStoreType, 0);
    EXPECT_EQ(a->centerStoreType, 4);
    EXPECT_EQ(a->positionDouble[0], 5000.0);
    EXPECT_EQ(a->position.z, -8000.0f);
    EXPECT_EQ(a->speed, 300.0f);
    EXPECT_EQ(a->gunFiredMark[2], 1);
    EXPECT_EQ(a->roll, 0.3f);
    EXPECT_EQ(a->heading, 1.5f);
    EXPECT_NEAR(a->forward.y, std::sin(1.5f), 1e-5f) << "the axes follow the angles";
    EXPECT_EQ(s.hitDelta, 0);
    EXPECT_EQ(a->damage, 10.0f);

    // Our round took it to 40 %: 15 to report, and the server's value stands until it answers.
    a->damage = 16.0f;
    session->PlaceRemotePlane(3);
    EXPECT_EQ(s.hitDelta, 15);
    EXPECT_EQ(a->damage, 10.0f);

    // Without a damage limit (neither its class nor it has one) it counts as undamaged.
    a->damageLimit = 0.0f;
    a->damage = 5.0f;
    s.hitDelta = 0;
    session->PlaceRemotePlane(3);
    EXPECT_EQ(s.hitDelta, 0);
    EXPECT_EQ(a->damage, 0.0f);
}

TEST_F(ArenaAircraft, SlotsWithoutAPlayerOrAModelAreParkedAndAParkedOneIsRemoved) {
    CPlaneObject* a = Aircraft();
    ArenaSlot& s = Slot(5);
    s.aircraft = a;
    a->damage = 7.0f;
    const int32_t types[] = {-1, TypeWithoutModel()};
    for (int32_t type : types) {
        a->removed = 0;
        a->position = {100, 100, -500};
        s.present = 1;
        s.planeType = type;
        session->PlaceRemotePlane(5);
        EXPECT_EQ(a->position.x, -1000000.0f) << type;
        EXPECT_EQ(a->position.z, -20000.0f) << type;
        EXPECT_EQ(a->damage, 0.0f) << type;
        EXPECT_EQ(a->removed, 0) << "parked first, removed once it stands there";
        session->ResetRemotePlane(5);
        EXPECT_EQ(a->removed, 1) << type;
    }
    Slot(6).present = 1;
    Slot(6).planeType = TypeWithModel();
    session->PlaceRemotePlane(6);  // a present slot without an aircraft
}

TEST_F(ArenaAircraft, OwnStateFromTheReferenceStateInWorldAxes) {
    CPlaneObject* a = Aircraft(true);
    a->modelId = 6;
    a->gearCommand = 0.6f;
    a->flapCommand = 0.2f;
    a->brakeCommand = 0.1f;
    a->wingStoreType = 2;
    a->centerStoreType = 7;
    a->refPosition[0] = 111.0;
    a->refForward = {0, 1, 0};  // heading east
    a->refRight = {-1, 0, 0};
    a->refBodyVelocity = {400, 0, 0};
    a->damageLimit = 20.0f;
    a->damage = 5.0f;
    a->side = 1;
    a->gunStationCount = 2;
    a->gunFiredMark[0] = a->gunFiredMark[1] = a->gunFiredMark[2] = 1;
    a->triggerHeld = 1;
    session->CopyOwnPlaneState(*a);
    const ArenaSlot& s = Slot(0);
    EXPECT_EQ(s.planeType, 6);
    EXPECT_EQ(s.gearDown + s.flapsDown * 2 + s.thirdPart * 4, 1 + 4);
    EXPECT_EQ(s.stores[0], 2);
    EXPECT_EQ(s.stores[1], 7);
    EXPECT_EQ(s.position[0], 111.0f);
    EXPECT_NEAR(s.velocity[1], 400.0f, 1e-3f);
    EXPECT_NEAR(s.attitude[2], 1.5707963f, 1e-5f);
    EXPECT_EQ(s.damagePercent, 25);
    EXPECT_EQ(s.side, 1);
    EXPECT_EQ(s.gunFiring[1] + s.gunFiring[2], 1) << "only the aircraft's own guns";
    a->triggerHeld = 0;
    session->CopyOwnPlaneState(*a);
    EXPECT_EQ(s.gunFiring[0], 0);
}

// Two flights of one session: each scene's aircraft are collected anew, and none is kept when
// the 3-D view goes off (the flight's aircraft are deleted after it).
TEST_F(SessionTest, EachFlightCollectsItsOwnAircraft) {
    Connect();
    CPlaneObject* own = Aircraft(true);
    CPlaneObject* other = Aircraft();
    k.world.view3DOn = 1;
    Frame(1.0f);
    EXPECT_EQ(Slot(0).aircraft, own);
    EXPECT_EQ(Slot(1).aircraft, other);
    k.world.view3DOn = 0;
    Frame(1.1f);
    for (int i = 0; i < kArenaSlots; ++i) EXPECT_EQ(Slot(i).aircraft, nullptr) << i;
    delete other;
    delete own;

    delete scene;
    scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, nullptr);
    AddModel(kPlaneModel);
    CPlaneObject* second = Aircraft();
    k.world.view3DOn = 1;
    Frame(2.0f);
    EXPECT_EQ(Slot(0).aircraft, nullptr);
    EXPECT_EQ(Slot(1).aircraft, second);
}

// StartArenaSession through the factory: a failed login hands the session to the launcher, an
// earlier session goes before a new one, and one that is not the world's only drains its queue.
TEST_F(SessionTest, StartArenaSessionKeepsOnlyALoggedInSessionAndOneAtATime) {
    new CMissionLauncherObj(&k.world, &k.executeList, &k.postOffice);
    k.world.postOffice = &k.postOffice;
    static bool loginSucceeds = false;
    arenaSessionFactory.create = MakeArenaSession;
    arenaSessionFactory.login = [](CArenaSession* s) {
        if (loginSucceeds) s->World()->onlineActive = 1;
        return loginSucceeds ? 0 : -1;
    };
    auto sessions = [&] {
        PtrList<CProcess> list;
        k.world.CollectObjectsByType(list, kTypeArenaSession);
        int n = 0;
        for (CProcess* p : list) n += p != nullptr;
        list.Clear();
        return n;
    };
    auto launcherFrame = [&] { k.world.FindObjectByType(kTypeMissionLauncher)->Run(); };

    EXPECT_EQ(k.world.StartArenaSession(), 0u);
    EXPECT_EQ(k.world.arenaSession, nullptr);
    launcherFrame();
    EXPECT_EQ(sessions(), 0);

    loginSucceeds = true;
    EXPECT_EQ(k.world.StartArenaSession(), 1u);
    CArenaSession* first = k.world.arenaSession;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(k.world.arenaDamage, static_cast<ArenaDamageQuery*>(first));

    // Online again after leaving: the old session is replaced, and until the launcher deletes
    // it, it sends nothing and frees the chat records that still reach it.
    k.world.onlineActive = 0;
    EXPECT_EQ(k.world.StartArenaSession(), 1u);
    EXPECT_NE(k.world.arenaSession, first);
    k.postOffice.Deliver(kGroupNetwork, kNetOnlineChatOut, 0, 0,
                         PtrWord(new platform::MemoryBlock(BuildChatRecord(kNetOnlineChatOut, "me", "", 10, "hi"))));
    first->Run();
    EXPECT_EQ(first->QueuedMessages(), 0u);
    launcherFrame();
    EXPECT_EQ(sessions(), 1);
    arenaSessionFactory = {};
    k.world.DeleteAllObjects();
    EXPECT_EQ(k.world.arenaSession, nullptr);
    EXPECT_EQ(k.world.arenaDamage, nullptr);
}

}  // namespace
