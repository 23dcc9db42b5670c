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

}  // namespace fixtures
