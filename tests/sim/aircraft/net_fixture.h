#pragma once
// A peer-session game seen from one machine: the player's aircraft (index 0, owned here) and a
// copy of the other machine's aircraft (index 1), both in the player's aircraft list, with the
// session's records kept as they are sent and records from the other machine handed to the
// player's aircraft as the multiplayer process hands them on.
#include <gtest/gtest.h>

#include <cmath>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "sim/aircraft/plane_net_records.h"
#include "tests/sim/aircraft/damage_fixture.h"

namespace fixtures {

class NetScene : public DamageScene {
protected:
    static constexpr uint32_t kOwnPlayer = 0x77, kOtherPlayer = 0x88;

    void SetUp() override {
        DamageScene::SetUp();
        JoinSession(0);
        k.world.netSlotsPerMachine = 1;
        nextId = 0;
        player = Make(true, {1000, 2000, -5000});
        player->netOwned = 1;
        copy = Make(false, {0, 0, -5000});
        for (CPlaneObject* p : {player, copy}) {
            p->damageLimit = 20.0f;
            p->missionSetupDone = 1;
            player->control->Vehicles[p->objectId] = p;
        }
        copy->control->Vehicles[0] = player;
        copy->control->Vehicles[1] = copy;
        player->creationTime = copy->creationTime = 0.0f;
    }

    // The record handed to the player's aircraft as the multiplayer process posts it.
    void Deliver(uint32_t netId, const platform::MemoryBlock& block, CPlaneObject* to = nullptr) {
        const PostedMessage m{kGroupNetwork, netId, block.Word(NetMessageBlock::kAddressee),
                              block.Word(NetMessageBlock::kSender), PtrWord(&block)};
        (to ? to : player)->ReadNetworkRecord(m);
    }

    // The other machine's state record of its aircraft (its number 1), level north at 500 ft/s.
    static StateRecord OtherState(float stateTime = 0.0f) {
        StateRecord r;
        r.objectNumber = 1;
        r.north = 5000.0;
        r.east = 0.0;
        r.down = -5000.0f;
        r.bodyVelocity = {500, 0, 0};
        r.forward = {1, 0, 0};
        r.right = {0, 1, 0};
        r.stateTime = stateTime;
        r.visualType = int32_t(kFighter);
        return r;
    }

    // The records sent of one net id.
    std::vector<const RecordingPeer::Record*> Sent(uint32_t netId) const {
        std::vector<const RecordingPeer::Record*> out;
        for (const auto& r : peer.sent)
            if (r.Word(0) == netId) out.push_back(&r);
        return out;
    }

    static float Float(const RecordingPeer::Record& r, size_t offset) {
        const uint32_t bits = r.Word(offset);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }

    CPlaneObject* player = nullptr;
    CPlaneObject* copy = nullptr;
};

}  // namespace fixtures
