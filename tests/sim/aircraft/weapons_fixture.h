/*
 * Stages the weapons' tests: Fighter and Enemy put planes into the scene, and what the weapons
 * then do is read back as rounds in the scene, posted messages or sent records. Messages pass from
 * the listener into `posted`, which grows until ClearPosted empties it. StartPeerGame lends the
 * fixture's own sender to the world, so TearDown takes it back before the base scene goes down.
 */
#pragma once
// A scene with the round and store models for the weapons' tests, a fighter placed and armed
// by hand, a listener of the sounds and the director's events, and a peer sender that keeps
// every record it is handed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "sim/aircraft/plane_object.h"
#include "sim/explosion/explosion_object.h"
#include "tests/sim/scene_fixture.h"

namespace fixtures {

struct CapturingSender : PeerSender {
    bool SendGuaranteed(uint32_t, uint32_t to, const uint8_t* data, size_t size) override {
        records.emplace_back(data, data + size);
        addressees.push_back(to);
        return true;
    }
    // Copied bytewise because `offset` need not suit the alignment of T. A missing record throws
    // from at(), but the caller must keep offset plus the size of T inside the record.
    template <typename T>
    T Field(size_t record, size_t offset) const {
        T value{};
        std::memcpy(&value, records.at(record).data() + offset, sizeof value);
        return value;
    }
    // Entry i here belongs to entry i of `addressees`; both grow by one with each send.
    std::vector<std::vector<uint8_t>> records;
    std::vector<uint32_t> addressees;
};

class WeaponsScene : public SimScene {
protected:
    void SetUp() override {
        SimScene::SetUp();
        for (uint32_t id : {3u, kModelShadow, 102u, 107u}) AddModel(id);
        k.executeList.clock = 100.0f;
        listener = std::make_unique<RecordingProcess>(k, kTypeWorldObject, "listener", nullptr,
                                                      kGroupSound | kGroupMissionDirector);
    }
    void TearDown() override {
        k.world.dplayInfo->directPlay = nullptr;
        listener.reset();
        SimScene::TearDown();
    }

    // A fighter at 5000 ft flying north at 500 ft/s, level, with two fixed guns and a rear turret.
    CPlaneObject* Fighter(bool human, int32_t id = 2) {
        auto* p = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 3, 0);
        p->human = human ? 1 : 0;
        p->objectId = id;
        p->position = {1000, 2000, -5000};
        p->Velocity = {500, 0, 0};
        p->forward = {1, 0, 0};
        p->right = {0, 1, 0};
        p->down = {0, 0, 1};
        p->internalFuel = 300.0f;
        p->fuelMargin = 100.0f;
        p->gunStationCount = 3;
        // Body axes run x forward, y right, z down, so gun 0 sits 7 ft to the left and gun 1 sits
        // 7 ft to the right.
        for (int i = 0; i < 2; ++i) {
            p->gunKind[i] = 1;
            p->gunArmed[i] = 1;
            p->gunPosition[i] = {6, i ? 7.0f : -7.0f, 0.5f};
            p->gunDirection[i] = {1, 0, 0};
            p->gunMuzzleSpeed[i] = 2800.0f;
        }
        p->gunKind[2] = 1;
        p->gunArmed[2] = 1;
        p->gunTurret[2] = 1;
        p->gunPosition[2] = {-8, 0, -2};
        p->gunDirection[2] = {-1, 0, 0};
        p->gunConeCos[2] = 0.5f;
        p->gunMuzzleSpeed[2] = 2600.0f;
        // Each kind gets its own interval and cost, so a mix-up of kinds shows: kind 3 has 0.3 and
        // 1.5, while kind 0 has zero for both.
        for (int kind = 0; kind < kMunitionKinds; ++kind) {
            p->kindInterval[kind] = 0.1f * static_cast<float>(kind);
            p->kindFuelCost[kind] = 0.5f * static_cast<float>(kind);
        }
        return p;
    }
    // An aircraft of the other side at `position` flying north.
    CPlaneObject* Enemy(const Vector3& at, float heading = 0.0f) {
        auto* e = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 3, 0);
        e->side = 1;
        e->objectId = 9;
        e->position = at;
        e->Velocity = {0, 0, 0};
        e->heading = heading;
        return e;
    }
    std::vector<CExplosionObject*> Rounds() const {
        std::vector<CExplosionObject*> out;
        for (CWorldObject* object : scene->worldObjects)
            if (auto* round = dynamic_cast<CExplosionObject*>(object)) out.push_back(round);
        return out;
    }
    void DeleteRounds() {
        // Rounds() returns a separate vector, so a round that leaves the scene's list as it dies
        // cannot upset this loop.
        for (CExplosionObject* round : Rounds()) delete round;
    }
    std::vector<uint32_t> Sounds() {
        std::vector<uint32_t> ids;
        for (const PostedMessage& m : Posted())
            if (m.group == kGroupSound) ids.push_back(m.id);
        return ids;
    }
    std::vector<PostedMessage> Posted() {
        // Drain hands over only what is new, so it is appended and the result covers everything
        // since the last ClearPosted.
        for (const PostedMessage& m : listener->Drain()) posted.push_back(m);
        return posted;
    }
    void ClearPosted() {
        // Messages still waiting in the listener are fetched first; otherwise they would turn up
        // in the next Posted or Sounds.
        Posted();
        posted.clear();
    }
    void StartPeerGame() {
        k.world.dplayActive = 1;
        k.world.dplayInfo->directPlay = &sender;
        k.world.netSlotBase = 4;
        k.world.netClock = 33.5f;
    }

    std::unique_ptr<RecordingProcess> listener;
    std::vector<PostedMessage> posted;
    CapturingSender sender;
};

}  // namespace fixtures
