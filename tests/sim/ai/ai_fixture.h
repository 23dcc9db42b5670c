#pragma once
// Aircraft on a scene for the AI's tests: each made by hand as the mission set-up would leave
// a computer-flown one (a vehicle index, a side, level at 10000 ft flying north at 400 ft/s),
// entered in the vehicle table of every pilot made here, and a listener on the groups the AI
// posts to.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/aircraft/plane_object.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/sim/scene_fixture.h"
#include "tests/sim/test_pilot.h"

namespace fixtures {

class AiScene : public SimScene {
protected:
    static constexpr uint32_t kVisualType = 3;

    void SetUp() override {
        SimScene::SetUp();
        for (uint32_t id : {kVisualType, kModelShadow, 107u}) AddModel(id);
        listener = new RecordingProcess(k, kTypeWorldObject, "listener", nullptr, 0xFFFFFFFFu);
    }

    // An aircraft of vehicle `index` on `side` at (north, east, down), flying north.
    CPlaneObject* Plane(int32_t index, int32_t side, Vector3 at = {0.0f, 0.0f, -10000.0f}) {
        auto* p = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, kVisualType, 0);
        p->objectId = index;
        p->side = side;
        p->pilotInputLevel = 0.0f;
        p->position = at;
        p->altitude = -at.z;
        p->Velocity = {400.0f, 0.0f, 0.0f};
        p->speed = 400.0f;
        p->groundProximity = 30.0f;
        p->internalFuel = 2000.0f;
        p->fuelMargin = 500.0f;
        if (index >= 0 && index < kMissionVehicles) vehicles[index] = p;
        return p;
    }
    // A pilot that flies nothing, for the decision step and the manoeuvres called directly.
    TestPilot* Pilot(CPlaneObject* plane) {
        auto* pilot = new TestPilot(plane);
        plane->control = pilot;
        Link(pilot);
        return pilot;
    }
    void Link(CControl* pilot) {
        for (int i = 0; i < kMissionVehicles; ++i) pilot->Vehicles[i] = vehicles[i];
    }
    std::vector<PostedMessage> Posted() { return listener->Drain(); }

    CMovingObject* vehicles[kMissionVehicles] = {};
    RecordingProcess* listener = nullptr;
};

}  // namespace fixtures
