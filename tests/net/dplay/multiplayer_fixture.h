#pragma once
// A multiplayer process on the kernel with a fake session: what it sends is recorded, records
// go into the world's inbox by the receive thread's protocol, and a listener on group 0x40000
// sees what it re-posts.
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/kernel/address_book.h"
#include "net/dplay/multiplayer_obj.h"
#include "net/dplay/multiplayer_records.h"
#include "tests/app/kernel/kernel_fixture.h"

namespace mp_test {

inline constexpr uint32_t kHost = 0x1111, kJoiner = 0x2222, kThird = 0x3333;

struct Sent {
    uint32_t from, to;
    platform::MemoryBlock block;
    uint32_t Kind() const { return block.Word(0); }
    float Float(int word) const { return mp_record::Float(block, mp_record::Word(word)); }
    int32_t Int(int word) const { return int32_t(block.Word(mp_record::Word(word))); }
};

class FakeSender : public PeerSender {
public:
    bool SendGuaranteed(uint32_t from, uint32_t to, const uint8_t* data, size_t size) override {
        platform::MemoryBlock b(size);
        if (size) std::memcpy(b.data(), data, size);
        sent.push_back({from, to, std::move(b)});
        return true;
    }
    std::vector<const Sent*> OfKind(uint32_t kind) const {
        std::vector<const Sent*> out;
        for (const Sent& s : sent)
            if (s.Kind() == kind) out.push_back(&s);
        return out;
    }
    std::vector<Sent> sent;
};

// What the hooks were asked, for the one fixture alive at a time.
struct HookLog {
    uint32_t sessionHost = kHost;
    std::vector<std::vector<uint8_t>> systemMessages;
    std::vector<uint32_t> reportedErrors;
};
inline HookLog* hookLog = nullptr;

inline MultiplayerSessionHooks FakeHooks() {
    MultiplayerSessionHooks h;
    h.handleSystemMessage = [](CGameWorld*, const uint8_t* data, size_t size) {
        hookLog->systemMessages.emplace_back(data, data + size);
    };
    h.sessionHost = [](CGameWorld*) { return hookLog->sessionHost; };
    h.reportError = [](uint32_t code) { hookLog->reportedErrors.push_back(code); };
    return h;
}

// A record of `kind` from `sender` with its words 3 onward; floats are given by their bits.
inline platform::MemoryBlock Record(uint32_t kind, size_t size, uint32_t sender, uint32_t addressee = 0,
                                    std::initializer_list<std::pair<int, uint32_t>> words = {}) {
    platform::MemoryBlock b(size);
    b.SetWord(0, kind);
    b.SetWord(4, addressee);
    b.SetWord(8, sender);
    for (const auto& [word, value] : words) b.SetWord(mp_record::Word(word), value);
    return b;
}
inline uint32_t Bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

struct MultiplayerFixture : ::testing::Test {
    Kernel k;
    FakeSender sender;
    HookLog hooks;
    CMultiplayerObj* mp = nullptr;
    RecordingProcess* listener = nullptr;
    uint32_t arrival = 100;

    void SetUp() override {
        hookLog = &hooks;
        mp = new CMultiplayerObj(&k.world, &k.executeList, &k.postOffice, FakeHooks());
        listener = new RecordingProcess(k, kTypeWorldObject, "listener", nullptr, kGroupNetwork);
    }
    void TearDown() override { hookLog = nullptr; }

    // This machine in a session: the host or a joiner.
    void Join(uint32_t self, bool host) {
        k.world.dplayInfo->directPlay = &sender;
        k.world.dplayInfo->playerId = self;
        k.world.dplayInfo->connected = host ? 1 : 0;
    }
    // Fills the first free slot, as the receive thread does.
    void Arrive(platform::MemoryBlock block, uint32_t from, uint32_t to = 0) {
        for (DPlayInboxSlot& slot : k.world.dplayInbox) {
            if (!slot.free.load()) continue;
            slot.free.store(0);
            slot.data = std::move(block);
            slot.from = from;
            slot.to = to;
            slot.arrival = arrival++;
            slot.taken.store(1, std::memory_order_release);
            return;
        }
        FAIL() << "inbox full";
    }
    void Arrive(platform::MemoryBlock block) {
        const uint32_t from = block.Word(8);
        Arrive(std::move(block), from);
    }
    // One run at execute-list time `t`.
    void RunAt(float t) {
        k.executeList.clock = t;
        ASSERT_EQ(mp->Run(), 1);
    }
    std::vector<PostedMessage> Posted() {
        std::vector<PostedMessage> out;
        for (const PostedMessage& m : listener->Drain())
            if (m.group == kGroupNetwork) out.push_back(m);
        return out;
    }
};

}  // namespace mp_test
