#pragma once
// Aircraft in a scene of plain models, with a listener that keeps every sound, tint, stick,
// director and network message they post and a peer session that keeps every record sent.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/kernel/address_book.h"
#include "app/kernel/mission_event.h"
#include "app/kernel/post_office.h"
#include "platform/base/runtime.h"
#include "sim/aircraft/plane_object.h"
#include "sim/explosion/explosion_object.h"
#include "tests/sim/scene_fixture.h"
#include "tests/sim/test_pilot.h"

namespace fixtures {

// A message as the listener kept it; the director's records are copied out and freed.
struct Heard {
    uint32_t group, id;
    MsgWord p1, p2;
    bool hasEvent;
    MissionEvent event;
};

inline std::vector<uint32_t> Ids(const std::vector<Heard>& heard) {
    std::vector<uint32_t> ids;
    for (const Heard& h : heard) ids.push_back(h.id);
    return ids;
}

class Listener : public CProcess {
public:
    static constexpr uint32_t kMask =
        kGroupSound | kGroupMissionDirector | kGroupScreenTint | kGroupStickEffects | kGroupLauncher;
    Listener(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
        : CProcess(world, executeList, postOffice, kTypeEmptySlot, 0, kMask) {}
    explicit Listener(Kernel& k) : Listener(&k.world, &k.executeList, &k.postOffice) {}
    // What nobody took still frees the director's records.
    ~Listener() override { Take(); }
    int Run() override { return 1; }

    // Everything posted since the last call.
    std::vector<Heard> Take() {
        std::vector<Heard> out;
        for (PostedMessage m; GetMessage(m), m.group != 0;) {
            Heard h{m.group, m.id, m.p1, m.p2, false, {}};
            if (m.group == kGroupMissionDirector && m.id == kDirectorDestroyed && m.p3) {
                std::unique_ptr<MissionEvent> event(WordPtr<MissionEvent>(m.p3));
                h.hasEvent = true;
                h.event = *event;
            }
            out.push_back(h);
        }
        return out;
    }
    // The messages of one group since the last call; the others are dropped.
    std::vector<Heard> Take(uint32_t group) {
        std::vector<Heard> out;
        for (const Heard& h : Take())
            if (h.group == group) out.push_back(h);
        return out;
    }
};

struct RecordingPeer : PeerSender {
    struct Record {
        uint32_t from, to;
        std::vector<uint8_t> bytes;
        uint32_t Word(size_t offset) const {
            uint32_t v = 0;
            if (offset + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + offset, 4);
            return v;
        }
    };
    bool SendGuaranteed(uint32_t from, uint32_t to, const uint8_t* data, size_t size) override {
        sent.push_back({from, to, std::vector<uint8_t>(data, data + size)});
        return true;
    }
    std::vector<Record> sent;
};

class DamageScene : public SimScene {
protected:
    static constexpr uint32_t kFighter = 3;
    static constexpr uint32_t kStores = 107;

    void SetUp() override {
        SimScene::SetUp();
        for (uint32_t id : {kFighter, kModelShadow, kStores, uint32_t(kModelOrdnance), uint32_t(kModelAircraftFire)})
            AddModel(id);
        listener = new Listener(k);
        k.executeList.clock = 100.0f;
        platform::SRand(7);
    }

    // A level aircraft heading north at `at`, with a pilot; `human` for the player's.
    CPlaneObject* Make(bool human = false, Vector3 at = {0, 0, -1000}, uint32_t type = kFighter) {
        auto* plane = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, type, 0);
        plane->human = human ? 1 : 0;
        plane->control = new TestPilot(plane);
        plane->position = at;
        plane->positionDouble[0] = at.x;
        plane->positionDouble[1] = at.y;
        plane->positionDouble[2] = at.z;
        plane->objectId = nextId++;
        return plane;
    }

    // Joins a peer session: this machine's copies are `owned`, the slot base is `base`.
    void JoinSession(int32_t base = 0) {
        k.world.dplayInfo->directPlay = &peer;
        k.world.dplayInfo->playerId = 0x77;
        k.world.dplayActive = 1;
        k.world.netGame = 1;
        k.world.netSlotBase = base;
    }

    // A round of `damage` flying east through the aircraft's centre.
    static int Shoot(CPlaneObject* plane, int32_t shooter, int32_t damage = 5, float* hitPoint = nullptr) {
        const Vector3& p = plane->position;
        const float start[3] = {p.x, p.y - 100.0f, p.z};
        const float end[3] = {p.x, p.y + 100.0f, p.z};
        return plane->CheckHit(end, 20.0f, shooter, start, damage, hitPoint);
    }

    // The explosion objects made so far, in the order they were made.
    std::vector<CExplosionObject*> Explosions() const {
        std::vector<CExplosionObject*> out;
        for (CWorldObject* o : scene->worldObjects)
            if (auto* e = dynamic_cast<CExplosionObject*>(o)) out.push_back(e);
        return out;
    }

    Listener* listener = nullptr;
    RecordingPeer peer;
    int32_t nextId = 1;
};

}  // namespace fixtures
