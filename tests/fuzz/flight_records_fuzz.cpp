// The aircraft's peer-session records through its message reader in a small peer-session flight:
// the player's aircraft, the other machine's copy and a carrier, with 100 frames stepped. Each
// input is a run of records {net id pick, sender pick, size, bytes}, a few handed on each frame
// as the multiplayer process hands them on. No aircraft's state may become non-finite or leave
// its tables, and nothing is read past a record.
#include <algorithm>
#include <cmath>
#include <istream>
#include <vector>

#include "app/kernel/address_book.h"
#include "render/model/model.h"
#include "render/model/transform_node.h"
#include "render/scene/scene_object.h"
#include "sim/aircraft/plane_object.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/sim/test_pilot.h"

namespace {

constexpr uint32_t kSenders[] = {0x88, 0x77, 0x99, 0};
constexpr uint32_t kModels[] = {3, 8, 102, 107};
constexpr int kFrames = 100;
constexpr size_t kLargestRecord = 1200;

class NullSender : public PeerSender {
public:
    bool SendGuaranteed(uint32_t, uint32_t, const uint8_t*, size_t) override { return true; }
};

class Instance : public CTransformNode {
public:
    Instance() : CTransformNode(kNodeMotionInstance) {}
    int Draw(const Vector3&, const Vector3&, const Vector3&) override { return 1; }
};

class Model : public CModel {
public:
    explicit Model(uint32_t modelId) { id = modelId; }
    int Load(std::istream&, HarrikFile*) override { return 1; }
    CTransformNode* CreateVisualInstance() override { return new Instance; }
};

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Check(const CPlaneObject& p) {
    fuzz::Require(Finite(p.position) && Finite(p.Velocity) && Finite(p.bodyRates) && Finite(p.bodyVelocity));
    fuzz::Require(Finite(p.forward) && Finite(p.right) && Finite(p.down));
    for (double d : p.positionDouble) fuzz::Require(std::isfinite(d));
    for (double d : p.receivedPosition) fuzz::Require(std::isfinite(d));
    fuzz::Require(std::isfinite(p.damage) && std::isfinite(p.damageLimit) && std::isfinite(p.stateTime));
    fuzz::Require(p.gunStationCount >= 0 && p.gunStationCount <= 8);
    fuzz::Require(p.wingStoreType >= 0 && p.wingStoreType <= 7 && p.centerStoreType >= 0 && p.centerStoreType <= 7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    Kernel k;
    NullSender sender;
    k.world.view3DOn = 1;
    k.world.dplayInfo->directPlay = &sender;
    k.world.dplayInfo->playerId = 0x77;
    k.world.dplayActive = k.world.netGame = 1;
    k.world.netSlotsPerMachine = 1;
    k.world.netSlotBase = in.Byte() % 2;
    auto* scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, nullptr);
    for (uint32_t id : kModels) {
        auto* model = new Model(id);
        model->sceneEntry = scene->models.AddTail(model);
    }
    std::vector<CPlaneObject*> aircraft;
    for (uint32_t type : {3u, 3u, 8u}) {
        auto* p = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, type, 0x40010);
        p->objectId = int32_t(aircraft.size());
        p->control = new fixtures::TestPilot(p);
        p->missionSetupDone = 1;
        p->position = {float(p->objectId) * 1000.0f, 0.0f, -5000.0f};
        for (int a = 0; a < 3; ++a) p->positionDouble[a] = (&p->position.x)[a];
        aircraft.push_back(p);
    }
    aircraft[0]->human = 1;
    aircraft[0]->netOwned = aircraft[2]->netOwned = 1;
    for (CPlaneObject* p : aircraft)
        for (size_t i = 0; i < aircraft.size(); ++i) p->control->Vehicles[i] = aircraft[i];

    for (int frame = 0; frame < kFrames; ++frame) {
        k.executeList.clock += 0.02f;
        k.world.netClockPrevious = k.world.netClock;
        k.world.netClock += 0.02f;
        std::vector<platform::MemoryBlock> records;
        const int count = in.Empty() ? 0 : in.Byte() % 4;
        for (int r = 0; r < count; ++r) {
            const uint32_t netId = in.Byte() % 26;
            const uint32_t from = kSenders[in.Byte() % 4];
            const size_t bytes = std::min<size_t>(size_t(in.Byte()) * 8, kLargestRecord);
            platform::MemoryBlock block(bytes);
            in.Take(block.data(), bytes);
            // The header as the multiplayer process lets it through: its kind and its sender.
            block.SetWord(NetMessageBlock::kNetId, netId);
            block.SetWord(NetMessageBlock::kSender, from);
            records.push_back(std::move(block));
        }
        // Each block is exactly its size on the heap: a read past it is the sanitizer's.
        for (const platform::MemoryBlock& b : records)
            k.postOffice.Deliver(kGroupNetwork, b.Word(NetMessageBlock::kNetId), 0, b.Word(NetMessageBlock::kSender),
                                 PtrWord(&b));
        for (CPlaneObject* p : aircraft) p->Run();
        for (CPlaneObject* p : aircraft) Check(*p);
    }
    return 0;
}
