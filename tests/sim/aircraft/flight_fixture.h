#pragma once
// Aircraft flown by the real force models in a scene without terrain: a small fighter's aero
// data of the test's own, set by name and written with the kit's writer, and a runway whose
// surface lies at sea level around the origin.
#include <gtest/gtest.h>

#include <string>

#include "app/kernel/airbase_record.h"
#include "sim/aircraft/aero_force.h"
#include "sim/aircraft/plane_object.h"
#include "tests/sim/scene_fixture.h"
#include "tools/kit/aero/aero_data_writer.h"

namespace fixtures {

inline constexpr uint32_t kFlightModel = 3;

inline KitAeroData TestFighterAero() {
    KitAeroData d;
    const std::pair<const char*, float> values[] = {
        {"emptyMass", 300},       {"pushLoadGain", 2},         {"pullLoadGain", 5},       {"wingArea", 250},
        {"extraDragArea", 1},     {"extraDragFactor", 2},      {"seaLevelPower", 1500},   {"powerLapse", 0.02f},
        {"ratedAltitude", 15000}, {"zeroLiftDrag", 0.02f},     {"inducedDragDivisor", 1}, {"sideForceGain", 10},
        {"rollGain", 5},          {"rollPressureLow", 50},     {"rollRateLow", 1},        {"rollPressureHigh", 150},
        {"rollRateHigh", 3},      {"sideslipRollGain", 0.01f}, {"liftAtZeroAlpha", 0.1f}, {"baseMaxLift", 1.2f},
        {"brakeDragFactor", 20},  {"topSpeed", 660},
    };
    for (const auto& [name, value] : values) EXPECT_TRUE(SetAeroValue(d, name, value)) << name;
    return d;
}

class FlightScene : public SimScene {
protected:
    void SetUp() override {
        SimScene::SetUp();
        AddModel(kFlightModel);
        AddModel(kModelShadow);
    }

    // Writes `data` as the only aero member, "Test_apd.txt".
    void WriteAero(const KitAeroData& data) {
        std::string text, error;
        ASSERT_TRUE(BuildAeroDataText(data, text, error)) << error;
        WriteArchive("SkyrendData/AeroData.hrk", {{"Test_apd.txt", text}});
    }
    // An aircraft of the model `model` flown by a CAeroForce of `data`.
    CPlaneObject* MakeAircraft(const KitAeroData& data = TestFighterAero(), uint32_t model = kFlightModel) {
        WriteAero(data);
        auto* plane = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, model, 0);
        plane->force = new CAeroForce(plane, "Test_apd.txt");
        return plane;
    }
    // Level and heading north at `speed` ft/s and `down` ft, its atmosphere brought up to date.
    static void Fly(CPlaneObject* p, float speed, float down) {
        p->forward = {1, 0, 0};
        p->right = {0, 1, 0};
        p->down = {0, 0, 1};
        p->Velocity = p->bodyVelocity = {speed, 0, 0};
        p->position = {0, 0, down};
        p->positionDouble[0] = p->positionDouble[1] = 0.0;
        p->positionDouble[2] = down;
        p->altitude = -down;
        p->UpdateAtmosphere();
    }
    // A runway of id 1 at sea level, 10,000 ft square around the origin; `approach` its
    // approach word (the carrier word of the ground contact).
    void AddRunway(int32_t approach = 0) {
        auto* r = new AirbaseRecord;
        r->baseId = 1;
        r->hasApproach = approach;
        r->xMin = r->yMin = -5000.0f;
        r->xMax = r->yMax = 5000.0f;
        k.world.airbases.AddTail(r);
    }
    CAeroForce& Aero(CPlaneObject* p) { return *static_cast<CAeroForce*>(p->force); }
    // One computation of the model, as ApplyForces makes it.
    static void Compute(CPlaneObject* p, Vector3& force, Vector3& moment) {
        float status = -1.0f;
        Vector3 scale{};
        p->force->ComputeForces(&force, &moment, &status, &scale);
        EXPECT_EQ(status, 0.0f);
        EXPECT_EQ(scale.x + scale.y + scale.z, 3.0f);
    }
};

}  // namespace fixtures
