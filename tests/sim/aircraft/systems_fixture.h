#pragma once
// The player's aircraft in a scene with listeners on the sound and the director's groups, for
// the tests of its systems (gear, flaps, FAD, approach, tracking, visual lock).
#include <vector>

#include "app/kernel/post_office.h"
#include "sim/aircraft/plane_object.h"
#include "tests/sim/scene_fixture.h"

namespace fixtures {

struct PilotSystems : SimScene {
    void SetUp() override {
        SimScene::SetUp();
        sounds = new RecordingProcess(k, kTypeSoundManager, "sounds", nullptr, kGroupSound);
        director = new RecordingProcess(k, kTypeMissionDirector, "director", nullptr, kGroupMissionDirector);
        plane = Plane(0, {0.0f, 0.0f, -5000.0f}, 0);
        plane->human = 1;
    }
    CPlaneObject* Plane(int32_t id, const Vector3& at, int32_t side) {
        auto* p = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 3, 0);
        p->objectId = id;
        p->side = side;
        p->position = at;
        return p;
    }
    // The ids posted to the listener since the last call.
    static std::vector<uint32_t> Drain(RecordingProcess* listener) {
        std::vector<uint32_t> ids;
        for (PostedMessage m{}; listener->GetMessage(m), m.group != 0;) ids.push_back(m.id);
        return ids;
    }
    std::vector<uint32_t> Sounds() { return Drain(sounds); }

    RecordingProcess* sounds = nullptr;
    RecordingProcess* director = nullptr;
    CPlaneObject* plane = nullptr;
};

}  // namespace fixtures
