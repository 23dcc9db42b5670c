// The flames of a burning aircraft: their look cycle, their end through EndAircraftFire or
// through the aircraft's removal, and the aircraft deleted while they burn.
#include "sim/aircraft/aircraft_fire_object.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/kernel/mission_launcher.h"
#include "render/model/transform_node.h"
#include "sim/aircraft/plane_object.h"
#include "tests/sim/scene_fixture.h"

namespace {

// A burning aircraft and its flames share a small scene here, linked both ways, and the tests step
// the fire by setting the execute list's clock by hand and calling its Run. The fire does not
// delete itself: it posts a delete request to the launcher group, which the recorder keeps and
// FireDeletions counts. One test puts a real launcher in the recorder's place to carry the
// requests out.
struct Fire : fixtures::SimScene {
    void SetUp() override {
        SimScene::SetUp();
        for (uint32_t id : {3u, kModelShadow, uint32_t(kModelAircraftFire)}) AddModel(id);
        k.world.view3DOn = 1;
        plane = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 3, 0);
        plane->position = {100, 200, -3000};
        fire = new CAircraftFireObject(&k.world, &k.executeList, &k.postOffice, scene, plane);
        plane->fireEffect = fire;
        requests = new RecordingProcess(k, kTypeWorldObject, "requests", nullptr, kGroupLauncher);
    }
    // The delete requests posted for the fire so far.
    int FireDeletions() {
        // Drain empties the recorder, so a second call counts just what was posted in between.
        // Requests for other processes are passed over, since p3 carries the pointer of the one to
        // delete.
        int n = 0;
        for (const PostedMessage& m : requests->Drain())
            if (m.id == kLauncherDelete && WordPtr<CProcess>(m.p3) == fire) ++n;
        return n;
    }
    // Whether the world still lists `process`.
    bool Alive(const CProcess* process) const {
        // Compares addresses and never looks through `process`, so it can be asked about one that
        // is already deleted.
        for (CProcess* p : k.world.objectList)
            if (p == process) return true;
        return false;
    }

    CPlaneObject* plane = nullptr;
    CAircraftFireObject* fire = nullptr;
    RecordingProcess* requests = nullptr;
};

TEST_F(Fire, LooksCycleTwentyTimesASecondOnTheAircraft) {
    EXPECT_EQ(fire->frame, 0);
    EXPECT_EQ(fire->instance->visible, 1u);
    std::vector<int32_t> looks;
    for (int i = 1; i <= 7; ++i) {
        // Slightly more than 0.05 s a step, so float rounding cannot leave a run just short of the
        // next switch. Three looks from 0 give 1, 2, 0 and round again.
        k.executeList.clock = 0.0501f * float(i);
        ASSERT_EQ(fire->Run(), 1);
        looks.push_back(fire->frame);
    }
    EXPECT_EQ(looks, (std::vector<int32_t>{1, 2, 0, 1, 2, 0, 1}));
    // Not yet 0.05 s since the last switch: the look stays.
    k.executeList.clock += 0.02f;
    fire->Run();
    EXPECT_EQ(fire->frame, 1);
    EXPECT_FLOAT_EQ(fire->position.z, -3000.0f);
    EXPECT_EQ(FireDeletions(), 0);

    k.world.view3DOn = 0;
    // A full second is twenty switches' worth, yet the look stays at 1 with the 3D view off.
    k.executeList.clock += 1.0f;
    fire->Run();
    EXPECT_EQ(fire->frame, 1);
}

TEST_F(Fire, EndAircraftFireAsksOnceAndClearsBothLinks) {
    EndAircraftFire(*plane);
    EXPECT_EQ(plane->fireEffect, nullptr);
    EXPECT_EQ(fire->Aircraft(), nullptr);
    EXPECT_EQ(FireDeletions(), 1);
    // Nothing left to end.
    EndAircraftFire(*plane);
    EXPECT_EQ(FireDeletions(), 0);
}

TEST_F(Fire, RemovedAircraftEndsItsFireAfterOneLastPlacement) {
    plane->removed = 1;
    plane->position = {500, 600, -700};
    k.executeList.clock = 0.1f;
    ASSERT_EQ(fire->Run(), 1);
    EXPECT_EQ(FireDeletions(), 1);
    EXPECT_EQ(plane->fireEffect, nullptr);
    EXPECT_FLOAT_EQ(fire->position.x, 500.0f);
    // The link is cut by now, so this move must not reach the flames: they stay at 500.
    plane->position = {0, 0, 0};
    k.executeList.clock = 0.2f;
    fire->Run();
    EXPECT_FLOAT_EQ(fire->position.x, 500.0f);
}

TEST_F(Fire, AircraftDeletedWhileItBurnsLeavesOneDeletion) {
    delete requests;
    // FireDeletions reads through this pointer and must not be called from here on.
    requests = nullptr;
    auto* launcher = new CMissionLauncherObj(&k.world, &k.executeList, &k.postOffice);
    k.postOffice.Deliver(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(plane));
    launcher->Run();
    EXPECT_FALSE(Alive(plane));
    k.executeList.clock = 0.1f;
    // Two runs after the aircraft is gone: a request from each would have the launcher delete the
    // same fire twice.
    fire->Run();
    fire->Run();
    EXPECT_TRUE(Alive(fire));
    launcher->Run();
    EXPECT_FALSE(Alive(fire));
    launcher->Run();
    fire = nullptr;
}

TEST_F(Fire, FireDeletedFirstUnlinksItselfFromTheAircraft) {
    // The reverse order: the fire's destructor has to clear the aircraft's pointer, or the call
    // below would follow it into freed memory.
    delete fire;
    EXPECT_EQ(plane->fireEffect, nullptr);
    EndAircraftFire(*plane);
}

}  // namespace
