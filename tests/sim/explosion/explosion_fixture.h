#pragma once
// A scene with the effect models, in the 3-D view, with a listener on the launcher and sound
// groups, and world objects that stand in for the aircraft, boats and ground targets a
// munition tests: each records its hit tests and answers them as told.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/kernel/game_world.h"
#include "app/kernel/mission_launcher.h"
#include "render/scene/view_camera.h"
#include "render/target/defender_aircraft.h"
#include "sim/explosion/explosion_object.h"
#include "sim/explosion/smoke_effect_object.h"
#include "tests/sim/scene_fixture.h"

namespace fixtures {

struct HitTest {
    Vector3 end, start;
    float radius;
    int32_t shooter, damage;
};

class StandIn : public CWorldObject, public DefenderAircraft {
public:
    StandIn(Kernel& k, CSceneObject* inScene, uint32_t category, Vector3 at, int32_t side = 0, bool human = false)
        : CWorldObject(&k.world, &k.executeList, &k.postOffice, inScene, category, 1, kListWorldObjects, 0),
          side_(side),
          human_(human) {
        position = at;
    }
    int CheckHit(const float* end, float radius, int32_t shooter, const float* start, int32_t damage, float*) override {
        tests.push_back({{end[0], end[1], end[2]}, {start[0], start[1], start[2]}, radius, shooter, damage});
        return hits;
    }
    int32_t DefenderVehicleIndex() const override { return 0; }
    bool DefenderIsHuman() const override { return human_; }
    int32_t DefenderSide() const override { return side_; }
    float DefenderDamage() const override { return 0.0f; }
    float DefenderDamageLimit() const override { return 1.0f; }
    void EngageShooter(CWorldObject*) override {}

    int hits = 1;
    std::vector<HitTest> tests;

private:
    int32_t side_;
    bool human_;
};

class Munitions : public SimScene {
protected:
    void SetUp() override {
        SimScene::SetUp();
        for (uint32_t id : {kModelOrdnance, kModelSmoke, kModelExternalStores, kModelAircraftFire}) AddModel(id);
        k.world.view3DOn = 1;
        listener = new RecordingProcess(k, kTypeWorldObject, "listener", nullptr, kGroupLauncher | kGroupSound);
        launcher = new CMissionLauncherObj(&k.world, &k.executeList, &k.postOffice);
        // The camera far from everything unless a test brings it near.
        scene->camera1->eye = {0.0f, 0.0f, -100000.0f};
    }

    CExplosionObject* Make(int32_t kind, Vector3 at = {}, Vector3 velocity = {}, uint32_t model = kModelOrdnance) {
        auto* m = new CExplosionObject(&k.world, &k.executeList, &k.postOffice, scene, model, kind);
        m->position = at;
        m->Velocity = velocity;
        return m;
    }
    StandIn* Place(uint32_t category, Vector3 at, int32_t side = 0, bool human = false) {
        return new StandIn(k, scene, category, at, side, human);
    }

    // Runs the object at clock `t` and keeps what it posted.
    void StepAt(CProcess* object, float t) {
        k.executeList.clock = t;
        ASSERT_EQ(object->Run(), 1);
        Collect();
    }
    void Collect() {
        for (const PostedMessage& m : listener->Drain()) {
            if (m.group == kGroupSound) sounds.push_back(m.id);
            if (m.group == kGroupLauncher && m.id == kLauncherDelete) deletions.push_back(WordPtr<CProcess>(m.p3));
        }
    }
    // One frame at clock `t` as the execute list runs it (without the scene, which would draw):
    // the launcher deletes what was asked for last frame, then every effect object steps.
    void Frame(float t) {
        k.executeList.clock = t;
        launcher->Run();
        std::vector<CWorldObject*> objects;
        for (CWorldObject* o : scene->worldObjects)
            if (o->categoryFlags & (kCategoryMunitions | kCategorySmoke)) objects.push_back(o);
        for (CWorldObject* o : objects) ASSERT_EQ(o->Run(), 1);
        Collect();
    }
    int32_t Live() const {
        int32_t n = 0;
        for (CWorldObject* o : scene->worldObjects) n += dynamic_cast<CExplosionObject*>(o) ? 1 : 0;
        return n;
    }
    bool DeletionAsked(const CProcess* object) const {
        return std::find(deletions.begin(), deletions.end(), object) != deletions.end();
    }

    RecordingProcess* listener = nullptr;
    CMissionLauncherObj* launcher = nullptr;
    std::vector<uint32_t> sounds;
    std::vector<CProcess*> deletions;
};

}  // namespace fixtures
