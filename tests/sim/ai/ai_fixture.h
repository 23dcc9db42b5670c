#pragma once
// A computer-flown aircraft in a scene of plain models, flying level north at 400 ft/s from
// the origin, with a pilot whose Update runs one manoeuvre and then hands the part commands
// it left to the aircraft's part motions.
#include <functional>
#include <vector>

#include "sim/ai/manoeuvre_math.h"
#include "sim/aircraft/plane_object.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/sim/scene_fixture.h"

namespace fixtures {

struct ManoeuvrePilot : CControl {
    using CControl::CControl;
    void Update() override {
        if (manoeuvre) manoeuvre(*this);
        static_cast<CPlaneObject*>(owner)->RequestPartMotions();
    }
    std::function<void(CControl&)> manoeuvre;
};

class AiAircraft : public SimScene {
protected:
    static constexpr uint32_t kAircraftModel = 3;

    void SetUp() override {
        SimScene::SetUp();
        AddModel(kAircraftModel);
        AddModel(kModelShadow);
        plane = Make();
        pilot = new ManoeuvrePilot(plane);
        plane->control = pilot;
        plane->pilotInputLevel = 0.0f;
        plane->skillLevel = 3.0f;
        plane->position = {};
        plane->Velocity = {400.0f, 0.0f, 0.0f};
        plane->bodyVelocity = plane->Velocity;
        plane->speed = 400.0f;
        plane->throttle = 0.5f;
        plane->rudderInput = 0.0f;
        plane->elevatorInput = 0.0f;
    }
    CPlaneObject* Make() { return new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, kAircraftModel, 0); }
    // Sets the aircraft's steering constants, by their index among its FAD coefficients.
    void SetSteering(std::initializer_list<std::pair<int, float>> values) {
        for (auto [index, value] : values) plane->fadCoefficients[index] = value;
    }

    CPlaneObject* plane = nullptr;
    ManoeuvrePilot* pilot = nullptr;
};

// Records the messages of one group, on a kernel or on that of `near`, as a process of a type
// that no process of the game has, so that the execute list runs the others beside it.
class MessageCatcher : public CProcess {
public:
    static constexpr int32_t kType = 20;
    MessageCatcher(const CProcess& near, uint32_t group)
        : CProcess(near.World(), near.ExecuteList(), near.PostOffice(), kType, 0, group) {}
    MessageCatcher(Kernel& k, uint32_t group) : CProcess(&k.world, &k.executeList, &k.postOffice, kType, 0, group) {}
    // Keeps its messages for Drain while the execute list runs.
    int Run() override { return 1; }
    std::vector<PostedMessage> Drain() {
        std::vector<PostedMessage> out;
        for (PostedMessage m{}; GetMessage(m), m.group != 0;) out.push_back(m);
        return out;
    }
};

// Aircraft of a mission made by hand as the mission set-up leaves computer-flown ones (a
// vehicle index, a side, level at 10000 ft flying north at 400 ft/s), entered in the vehicle
// table of every pilot made here, and a listener on every group the AI posts to.
class AiScene : public SimScene {
protected:
    static constexpr uint32_t kVisualType = 3;

    void SetUp() override {
        SimScene::SetUp();
        for (uint32_t id : {kVisualType, kModelShadow, 102u, 107u}) AddModel(id);  // 102 the rounds
        listener = new MessageCatcher(k, 0xFFFFFFFFu);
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
    ManoeuvrePilot* Pilot(CPlaneObject* plane) {
        auto* pilot = new ManoeuvrePilot(plane);
        plane->control = pilot;
        Link(pilot);
        return pilot;
    }
    void Link(CControl* pilot) {
        for (int i = 0; i < kMissionVehicles; ++i) pilot->Vehicles[i] = vehicles[i];
    }
    std::vector<PostedMessage> Posted() { return listener->Drain(); }
    // One fixed gun straight ahead (station 0) and a turret of a 60-degree cone (station 1),
    // both ready to fire every 0.1 s.
    static void ArmGuns(CPlaneObject* p) {
        p->gunStationCount = 2;
        p->kindInterval[1] = 0.1f;
        for (int i = 0; i < 2; ++i) {
            p->gunKind[i] = 1;
            p->gunDirection[i] = {1.0f, 0.0f, 0.0f};
            p->gunMuzzleSpeed[i] = 2800.0f;
            p->gunLastShot[i] = -1.0f;
        }
        p->gunTurret[1] = 1;
        p->gunConeCos[1] = 0.5f;
    }
    // Whether station `i` fired at the clock's present time.
    bool Fired(const CPlaneObject* p, int i) const { return p->gunLastShot[i] == k.executeList.clock; }

    CMovingObject* vehicles[kMissionVehicles] = {};
    MessageCatcher* listener = nullptr;
};

}  // namespace fixtures
