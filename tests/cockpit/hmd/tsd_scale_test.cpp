// The through-the-window selection: the record by master mode, the ground designation with its
// filter, scale and cycle changes, the auto-scale and the one-second pick.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/kernel/airbase_record.h"
#include "app/kernel/execute_list.h"
#include "render/target/target_manager.h"
#include "render/target/track_records.h"
#include "sim/aircraft/approach_record.h"
#include "tests/cockpit/hmd/hmd_fixture.h"

namespace {

constexpr float kMile = 5280.0f;

struct Selection : fixtures::HmdScene {
    void SetUp() override {
        HmdScene::SetUp();
        plane = Player();
        plane->side = 0;
        plane->position = {0.0f, 0.0f, -300.0f};  // level with the groups
        scale = std::make_unique<CTSDScale>(&k.world, &k.executeList);
        scale->SetPlane(plane);
    }
    void TearDown() override {
        scale.reset();
        HmdScene::TearDown();
    }
    TargetManager* Manager() {
        if (!manager) manager = new TargetManager(&k.world, &k.executeList, &k.postOffice, scene, 0);
        return manager;
    }
    // A ground-target group `north` and `east` miles from the aircraft.
    CTargetGroup& Group(int32_t id, float north, float east = 0.0f, int32_t side = 1) {
        auto g = std::make_unique<CTargetGroup>();
        g->groupId = id;
        g->position = {north * kMile, east * kMile, -300.0f};
        g->side = side;
        g->type = 7;
        g->scoreValue = 250;
        Manager()->groups.push_back(std::move(g));
        return *Manager()->groups.back();
    }
    const TTWRecord& Update(int32_t page = 0) {
        EXPECT_TRUE(scale->UpdateDevice(page));
        EXPECT_EQ(plane->ttwRecord, &scale->record);
        return scale->record;
    }
    int32_t DesignatedId() const {
        return scale->designated < 0 ? -1 : manager->groups[size_t(scale->designated)]->groupId;
    }
    void Tick() {
        k.executeList.oneSecondFlag = 1;
        Update();
        k.executeList.oneSecondFlag = 0;
    }

    CPlaneObject* plane = nullptr;
    TargetManager* manager = nullptr;
    std::unique_ptr<CTSDScale> scale;
};

TEST_F(Selection, TheRecordByMasterMode) {
    CPlaneObject* enemy = Player();
    enemy->side = 1;
    enemy->scoreValue = 9005;
    CPlaneObject* friendly = Player();
    friendly->side = 0;
    friendly->scoreValue = 400;
    scene->camera1->owner = plane;
    auto* track = new AircraftTrack;
    track->object = WorldObjectRef(enemy);
    track->position[0] = 2000, track->position[1] = 30, track->position[2] = -8000;
    track->side = 1, track->distance = 0.4f, track->speed = 420, track->modelId = 5, track->damagePercent = 30;
    track->pilotSkill = 2;

    // Air-to-air without and with a selected contact, then an own-side contact.
    plane->masterMode = 1;
    EXPECT_EQ(Update().pictureIndex, -1);
    EXPECT_EQ(Update().distance, -1.0f);
    plane->selectedAirTrack = track;
    TTWRecord r = Update();
    EXPECT_EQ(r.pictureIndex, 5);
    EXPECT_EQ(r.distance, 0.4f);
    EXPECT_EQ(r.elevation, 8000.0f);
    EXPECT_EQ(r.airspeed, 420.0f);
    EXPECT_EQ(r.damage, 30.0f);
    EXPECT_EQ(r.pilotSkill, 2);
    EXPECT_EQ(r.side, 1);
    EXPECT_EQ(r.pointValue, 9005);
    EXPECT_EQ(r.tsdX, -1);
    EXPECT_EQ(r.position[0], 2000.0f);
    track->object = WorldObjectRef(friendly);
    EXPECT_EQ(Update().pointValue, -1);

    // Boats: the surface contact without a pilot.
    plane->masterMode = 3;
    EXPECT_EQ(Update().pictureIndex, -1);
    auto* boat = new SurfaceTrack;
    boat->modelId = 3, boat->distance = 6.5f, boat->side = 1;
    plane->selectedBoat = boat;
    r = Update();
    EXPECT_EQ(r.pictureIndex, 3);
    EXPECT_EQ(r.distance, 6.5f);
    EXPECT_EQ(r.pilotSkill, -1);

    // Landing with an approach: the field's picture, miles, the field height floored at 0.
    plane->masterMode = 2;
    AirbaseRecord base;
    base.refPoint[0] = 10000, base.refPoint[2] = 25;
    plane->approachRecord = std::make_unique<ApproachRecord>();
    plane->approachRecord->airbase = &base;
    plane->approachRecord->distance = 2.5f * kMile;
    plane->approachRecord->stripCalled = 1;
    r = Update();
    EXPECT_EQ(r.pictureIndex, 14);
    EXPECT_FLOAT_EQ(r.distance, 2.5f);
    EXPECT_EQ(r.elevation, 0.0f);
    EXPECT_EQ(r.position[0], 10000.0f);
    EXPECT_EQ(r.approachState, 1);
    EXPECT_EQ(r.airspeed, -1.0f);
    // Without one, the ground designation (no target manager: nothing designated).
    plane->approachRecord.reset();
    r = Update();
    EXPECT_EQ(r.pictureIndex, 0);
    EXPECT_EQ(r.distance, -1.0f);
    EXPECT_EQ(r.approachState, 1);  // kept

    // An unknown mode leaves the record as it was.
    plane->masterMode = 7;
    const TTWRecord before = scale->record;
    r = Update();
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
}

TEST_F(Selection, NothingWithoutAnAircraftOrGroundTargets) {
    scale->SetPlane(nullptr);
    EXPECT_TRUE(scale->UpdateDevice(0));
    EXPECT_EQ(plane->ttwRecord, nullptr);
    scale->SetPlane(plane);
    plane->masterMode = 0;
    plane->ttwCycleRequest = 1;
    Tick();
    EXPECT_EQ(scale->designated, -1);
    EXPECT_EQ(scale->record.pictureIndex, 0);
    EXPECT_EQ(plane->ttwCycleRequest, 0);
}

TEST_F(Selection, TheGroundTargetAndItsRecord) {
    plane->masterMode = 0;
    plane->tsdScaleIndex = 2;  // 10 miles: candidates within 5
    Group(11, 4.0f, 3.0f).damage = 30;
    manager->groups.back()->damageTotal = 120;
    Group(12, 1.0f);
    manager->groups.back()->shown = 0;  // no longer active
    Update();
    EXPECT_EQ(scale->designated, -1);  // not before the one-second tick
    Tick();
    EXPECT_EQ(DesignatedId(), -1);  // 5 miles away is not inside
    manager->groups[0]->position = {3.0f * kMile, 2.0f * kMile, -300.0f};
    Tick();
    ASSERT_EQ(DesignatedId(), 11);
    const TTWRecord& r = scale->record;
    EXPECT_EQ(r.pictureIndex, 7);
    EXPECT_NEAR(r.distance, 3.6056f, 1e-3);
    EXPECT_EQ(r.elevation, 300.0f);
    EXPECT_FLOAT_EQ(r.damage, 25.0f);
    EXPECT_EQ(r.pointValue, 250);
    EXPECT_EQ(r.airspeed, -1.0f);
    EXPECT_EQ(r.tsdX, 317 + 32);
    EXPECT_EQ(r.tsdY, 299 - 39);
    EXPECT_EQ(r.newTarget, 0);
    // The aircraft's own side, or both sides: no point value.
    for (int32_t side : {0, 2}) {
        manager->groups[0]->side = side;
        EXPECT_EQ(Update().pointValue, -1) << side;
    }
}

TEST_F(Selection, AutoScaleStepsOutAndDropsBeyondTheWidestRange) {
    plane->masterMode = 0;
    plane->tsdScaleIndex = 0;
    scale->lastScale = 0;
    Group(1, 1.0f);
    Tick();
    ASSERT_EQ(DesignatedId(), 1);
    // 1.3 miles at the 2.5-mile scale: index 1 in the same frame.
    manager->groups[0]->position.x = 1.3f * kMile;
    Update();
    EXPECT_EQ(plane->tsdScaleIndex, 1);
    EXPECT_EQ(DesignatedId(), 1);
    // 45 miles at the 80-mile scale: dropped, and a new pick only at the next tick.
    plane->tsdScaleIndex = 5;
    Update();
    manager->groups[0]->position.x = 45.0f * kMile;
    Group(2, 30.0f);
    Update();
    EXPECT_EQ(DesignatedId(), -1);
    EXPECT_EQ(scale->record.pictureIndex, 0);
    Update();
    EXPECT_EQ(DesignatedId(), -1);
    Tick();
    EXPECT_EQ(DesignatedId(), 2);
    // Beyond what the widest range holds from a narrower one: dropped too.
    plane->tsdScaleIndex = 3;
    Update();
    manager->groups[1]->position.x = 41.0f * kMile;
    Update();
    EXPECT_EQ(DesignatedId(), -1);
    EXPECT_EQ(plane->tsdScaleIndex, 3);
}

TEST_F(Selection, CycleFilterAndScaleChanges) {
    plane->masterMode = 0;
    plane->tsdScaleIndex = 3;  // 20 miles: within 10
    Group(1, 2.0f, 0.0f, 1);
    Group(2, 3.0f, 0.0f, 0);
    Group(3, 4.0f, 0.0f, 1);
    Group(4, 15.0f, 0.0f, 1);  // too far
    Tick();
    ASSERT_EQ(DesignatedId(), 1);
    std::vector<int32_t> walked;
    for (int i = 0; i < 4; ++i) {
        plane->ttwCycleRequest = 1;
        Update();
        EXPECT_EQ(plane->ttwCycleRequest, 0);
        EXPECT_EQ(scale->record.newTarget, 1);
        walked.push_back(DesignatedId());
    }
    EXPECT_EQ(walked, (std::vector<int32_t>{2, 3, 1, 2}));
    EXPECT_EQ(Update().newTarget, 0);  // the flag is the frame's only
    // Side 1 only: dropped and the first of side 1 picked in the same frame.
    plane->sideFilter = 1;
    EXPECT_EQ(Update().newTarget, 1);
    EXPECT_EQ(DesignatedId(), 1);
    plane->sideFilter = 2;
    Update();
    EXPECT_EQ(DesignatedId(), 2);
    // A narrower scale that leaves the target outside replaces it by the first candidate.
    plane->sideFilter = 0;
    Update();
    plane->ttwCycleRequest = 1;
    Update();
    plane->ttwCycleRequest = 1;
    Update();
    ASSERT_EQ(DesignatedId(), 3);
    plane->tsdScaleIndex = 2;  // 10 miles: within 5, group 3 at 4 stays
    Update();
    EXPECT_EQ(DesignatedId(), 3);
    plane->tsdScaleIndex = 1;  // 5 miles: within 2.5
    Update();
    EXPECT_EQ(DesignatedId(), 1);
    // A group the manager no longer has is none.
    manager->groups.clear();
    Update();
    EXPECT_EQ(scale->designated, -1);
}

TEST_F(Selection, ThePageChoosesTheTsdWindow) {
    plane->masterMode = 0;
    plane->tsdScaleIndex = 3;
    Group(1, 1.0f, -1.0f);
    Tick();
    EXPECT_EQ(Update(1).tsdY, 70 - 6);
    EXPECT_EQ(Update(0).tsdY, 299 - 6);
    EXPECT_EQ(scale->record.tsdX, 317 - 8);
    // Clamped to each window: at the 2.5-mile scale a mile and a fifth is beyond its edges.
    manager->groups[0]->position = {0.5f * kMile, 0.0f, -300.0f};
    plane->tsdScaleIndex = 0;
    Update();
    struct Case {
        float north, east;
        int32_t page, x, y;
    };
    for (const Case& c : {Case{1.2f, 0, 1, 317, 15 - 3}, {1.2f, 0, 0, 317, 244 - 3}, {-1.2f, 0, 1, 317, 143 - 10},
                          {-1.2f, 0, 0, 317, 372 - 10}, {0, 1.2f, 0, 399 - 10, 299}, {0, -1.2f, 1, 246 - 3, 70}}) {
        manager->groups[0]->position = {c.north * kMile, c.east * kMile, -300.0f};
        const TTWRecord& r = Update(c.page);
        EXPECT_EQ(r.tsdX, c.x) << c.north << " " << c.east << " page " << c.page;
        EXPECT_EQ(r.tsdY, c.y) << c.north << " " << c.east << " page " << c.page;
    }
    EXPECT_EQ(DesignatedId(), 1);
}

}  // namespace
