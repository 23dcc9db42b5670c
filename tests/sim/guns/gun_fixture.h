#pragma once
// A gun manager in a scene of plain models, with aircraft to shoot at, a listener of the sound
// group for the player's warnings, and the manager's clock stepped by hand.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/base/runtime.h"
#include "render/model/model.h"
#include "render/scene/object_node_list.h"
#include "sim/aircraft/plane_object.h"
#include "sim/explosion/explosion_object.h"
#include "sim/guns/stationary_gun_mgr.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/sim/scene_fixture.h"

namespace fixtures {

class GunScene : public SimScene {
protected:
    void SetUp() override {
        SimScene::SetUp();
        AddModel(0);
        AddModel(kModelOrdnance);
        k.world.view3DOn = 1;
        sounds = std::make_unique<RecordingProcess>(k, kTypeSoundManager, "sounds", nullptr, kGroupSound);
        manager = new StationaryGunMgr(&k.world, &k.executeList, &k.postOffice, scene);
        platform::SRand(1);
    }
    void TearDown() override {
        sounds.reset();
        SimScene::TearDown();
    }

    // A gun of side 1 at `at` whose every shot waits only for the rate (no turret turn, no
    // scatter, unlimited rounds).
    CStationaryGun& AddGun(const Vector3& at = {}, int32_t kind = kGunKindGun) {
        auto gun = std::make_unique<CStationaryGun>();
        gun->position = at;
        gun->side = 1;
        gun->kind = kind;
        gun->accuracy = 1.0f;
        gun->unlimited = 1;
        gun->turnRate = 1000.0f;
        gun->id = kGunIdBase + int32_t(manager->guns.size());
        if (kind == kGunKindMissileSite) gun->muzzleSpeed = 1000.0f;
        manager->guns.push_back(std::move(gun));
        return *manager->guns.back();
    }
    // An aircraft of `side` at `at` flying east at 300 ft/s.
    CPlaneObject* AddAircraft(const Vector3& at, int32_t side = 0, bool player = false) {
        auto* plane = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 0, 0);
        plane->position = at;
        plane->Velocity = {0, 300, 0};
        plane->side = side;
        plane->human = player ? 1 : 0;
        return plane;
    }
    // The manager's step at clock time `t`.
    void Step(float t) {
        k.executeList.clock = t;
        manager->ReadMsgs();
    }
    std::vector<CExplosionObject*> Rounds() const {
        std::vector<CExplosionObject*> out;
        ObjectNode* list = scene->CollectObjectsByMask(kCategoryMunitions);
        for (ObjectNode* n = list; n; n = n->next) out.push_back(dynamic_cast<CExplosionObject*>(n->object));
        FreePtrNodeList(&list);
        return out;
    }

    StationaryGunMgr* manager = nullptr;
    std::unique_ptr<RecordingProcess> sounds;
};

}  // namespace fixtures
