// Two machines of a two-player peer-session game in one process: each world flies its player's
// aircraft of the sample tree and shows a copy of the other's, its multiplayer process carrying
// the records over a loopback session. The copy follows its owner, the parts follow, and an
// attack after the protection shoots the other down with the kill counted on the shooter's side.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "net/dplay/multiplayer_obj.h"
#include "platform/base/clock.h"
#include "sim/explosion/explosion_object.h"
#include "tests/fixtures/flight_bench.h"
#include "tests/platform/net/peer_node_fixture.h"
#include "tests/sim/test_pilot.h"

namespace {

constexpr uint32_t kFighter = 3;
constexpr float kSpeed = 600.0f;  // ft/s
constexpr float kCruiseDown = -8000.0f;

class SessionSender : public PeerSender {
public:
    explicit SessionSender(platform::PeerSession& session) : session_(session) {}
    bool SendGuaranteed(uint32_t from, uint32_t to, const uint8_t* data, size_t size) override {
        const bool ok = session_.Send(from, to, data, size) == platform::PeerResult::Ok;
        sent += ok;
        return ok;
    }
    uint64_t sent = 0;

private:
    platform::PeerSession& session_;
};

// One machine: the bench's world with a multiplayer process, its own aircraft (index 0) and the
// copy of the other's (index 1).
struct Machine {
    Machine(bool isHost, const platform::FaultSettings& faults) : host(isHost), node(faults), sender(node.session) {}

    void Fly(const Vector3& at, float heading, int32_t slot) {
        std::string error;
        ASSERT_TRUE(bench.Build(error)) << error;
        CGameWorld& w = *bench.World();
        own = bench.MakeAircraft(kFighter, at, kSpeed, heading, fixtures::BenchRole::Player);
        copy = bench.MakeAircraft(kFighter, {-1000000, -1000000, -20000}, 0.0f, 0.0f, fixtures::BenchRole::Computer);
        own->netOwned = 1;
        own->objectId = 0;
        copy->objectId = 1;
        for (CPlaneObject* p : {own, copy}) {
            // Every aircraft of a flight hears the network group, as the mission loading makes them.
            p->PostOffice()->AttachProcess(p, kGroupNetwork);
            p->control = new fixtures::TestPilot(p);
            p->control->Vehicles[0] = own;
            p->control->Vehicles[1] = copy;
            p->creationTime = bench.Clock();
        }
        w.dplayInfo->directPlay = &sender;
        w.dplayInfo->playerId = node.id;
        w.dplayInfo->connected = host ? 1 : 0;
        w.netOwnSlot = slot;
        w.missionMode = 1;
        w.netSlotBase = slot;
        w.netSlotsPerMachine = 1;
        MultiplayerSessionHooks hooks;
        hooks.sessionHost = [](CGameWorld* world) { return world->dplayInfo->connected ? world->dplayInfo->playerId : 0u; };
        mp = new CMultiplayerObj(&w, own->ExecuteList(), own->PostOffice(), hooks);
    }

    // Everything that has arrived from the session into the inbox, as the receive thread would.
    void Receive() {
        std::vector<uint8_t> buffer(4096);
        for (;;) {
            uint32_t from = 0, to = 0;
            size_t size = buffer.size();
            if (node.session.Receive(&from, &to, buffer.data(), &size) != platform::PeerResult::Ok) return;
            if (from == 0) continue;  // the session's own news
            ++received;
            for (DPlayInboxSlot& slot : bench.World()->dplayInbox) {
                if (!slot.free.load()) continue;
                slot.free.store(0);
                slot.data = platform::MemoryBlock(size);
                std::memcpy(slot.data.data(), buffer.data(), size);
                slot.from = from;
                slot.to = to;
                slot.arrival = arrivals++;
                slot.taken.store(1, std::memory_order_release);
                break;
            }
        }
    }
    // Waits for all the other machine sent, then runs one frame.
    bool Frame(const Machine& other) {
        if (!fixtures::WaitUntil(
                [&] {
                    Receive();
                    return received >= other.sender.sent;
                },
                5000))
            return false;
        return bench.Step();
    }
    // The rounds copied from the other machine's player (number 0, the host's): drawn only.
    size_t CopiedRounds() const {
        size_t n = 0;
        for (CWorldObject* o : bench.scene->worldObjects)
            if (const auto* e = dynamic_cast<const CExplosionObject*>(o); e && e->noHitTest && e->shooterId == 0) ++n;
        return n;
    }

    bool host;
    fixtures::PeerNode node;
    SessionSender sender;
    fixtures::FlightBench bench;
    CMultiplayerObj* mp = nullptr;
    CPlaneObject* own = nullptr;
    CPlaneObject* copy = nullptr;
    uint64_t received = 0;
    uint32_t arrivals = 0;
};

// On a clean link and on one that loses, doubles, reorders and corrupts datagrams.
class TwoWorldDuel : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        fixtures::UseLoopbackSessions(3000);
        platform::FaultSettings faults;
        std::string error;
        ASSERT_TRUE(platform::ParseFaultSettings(GetParam(), &faults, &error)) << error;
        a = std::make_unique<Machine>(true, faults);
        b = std::make_unique<Machine>(false, faults);
        ASSERT_EQ(a->node.Host(2, platform::kSessionKeepAlive, "Alpha"), platform::PeerResult::Ok);
        fixtures::AskHostAt(a->node.session.DiscoveryPort());
        ASSERT_EQ(b->node.Join("Bravo"), platform::PeerResult::Ok);
        // B flies 800 ft ahead of A, both north.
        a->Fly({100000, 0, kCruiseDown}, 0.0f, 0);
        b->Fly({100800, 0, kCruiseDown}, 0.0f, 1);
    }
    void TearDown() override {
        b.reset();
        a.reset();
    }
    void Round() {
        ASSERT_TRUE(a->Frame(*b));
        ASSERT_TRUE(b->Frame(*a));
    }
    std::unique_ptr<Machine> a, b;
};

TEST_P(TwoWorldDuel, TheCopiesFollowAndAnAttackAfterTheProtectionKillsWithItsRecord) {
    float worstGap = 0.0f;
    bool gearFollowed = false;
    size_t roundsOnB = 0;
    const int frames = fixtures::FlightBench::FramesFor(45.0f) / 2;
    for (int frame = 0; frame < frames && !HasFatalFailure(); ++frame) {
        Round();
        const float t = a->bench.Clock() - a->own->creationTime;
        if (t > 3.0f) {
            // Each copy against its owner, one frame of the other machine apart.
            worstGap = std::max(worstGap, VecDistance(b->copy->position, a->own->position));
            worstGap = std::max(worstGap, VecDistance(a->copy->position, b->own->position));
        }
        if (frame == 100) a->own->gearCommand = a->own->flapCommand = 1.0f;
        roundsOnB = std::max(roundsOnB, b->CopiedRounds());
        if (frame > 100 && b->copy->gearCommand == 1.0f && b->copy->flapCommand == 1.0f) gearFollowed = true;
        // After the 30-s protection A holds the trigger on B, which flies on ahead.
        if (t > 31.0f && b->own->damage < b->own->damageLimit) {
            for (int i = 0; i < a->own->gunStationCount; ++i) a->own->gunArmed[i] = 1;
            a->own->triggerPulled = 1;
            a->own->triggerHeld = 1;
        } else {
            a->own->triggerPulled = a->own->triggerHeld = 0;
        }
    }
    EXPECT_LT(worstGap, 200.0f);
    RecordProperty("worst_gap_ft", std::to_string(worstGap));
    EXPECT_TRUE(gearFollowed);
    EXPECT_EQ(b->copy->modelId, kFighter);
    EXPECT_EQ(b->copy->shownVisualType, int32_t(kFighter));
    EXPECT_EQ(b->copy->removed, 0);
    EXPECT_GE(b->own->damage, b->own->damageLimit) << "B shot down";
    EXPECT_EQ(a->bench.World()->killedRemoteCount, 1u);
    EXPECT_EQ(a->bench.World()->netScore, 1);
    EXPECT_EQ(b->bench.World()->killedRemoteCount, 0u);
    EXPECT_GT(roundsOnB, 0u) << "A's rounds on B";
    EXPECT_EQ(a->mp->DroppedRecords(), 0u);
    EXPECT_EQ(b->mp->DroppedRecords(), 0u);
    EXPECT_EQ(a->own->refusedRecords + b->own->refusedRecords, 0u);
}

INSTANTIATE_TEST_SUITE_P(Links, TwoWorldDuel,
                         ::testing::Values("", "loss=0.1,dup=0.05,reorder=3,corrupt=0.02,delay=5,seed=11"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.index == 0 ? "Clean" : "Faulty");
                         });

}  // namespace
