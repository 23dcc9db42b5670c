#pragma once
// One machine of a peer-session game for tests: a world with its own post office, a process that
// hears what the session code posts, and the inbox drained as the multiplayer process drains it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/kernel/game_world.h"
#include "net/dplay/dplay_object.h"
#include "net/dplay/dplay_session.h"
#include "platform/dialog/modal_dialog.h"
#include "tests/app/kernel/kernel_fixture.h"

namespace dplay_test {

struct Received {
    uint32_t from, to;
    std::vector<uint8_t> bytes;
    uint32_t Word(size_t offset) const {
        uint32_t v = 0;
        for (size_t i = 0; i < 4 && offset + i < bytes.size(); ++i) v |= uint32_t(bytes[offset + i]) << (8 * i);
        return v;
    }
};

struct Posted {
    uint32_t id;
    uint32_t code;           // id 17
    std::string text;        // id 17
    uint32_t sender = 0;     // id 0: the block's sender word
    int32_t slot = 0;        // id 0: the block's slot word
};

// Takes the waiting slots in arrival order, by the slot's hand-off. A look over the slots can
// pass a slot just before it is filled and then see a later record in the next, so a second
// look takes everything up to the newest the first one saw: each of those is visible by then.
inline std::vector<std::pair<uint32_t, platform::MemoryBlock>> TakeInbox(CGameWorld& world,
                                                                        std::vector<uint32_t>* receivers = nullptr) {
    bool any = false;
    uint32_t newest = 0;
    for (DPlayInboxSlot& slot : world.dplayInbox)
        if (slot.taken.load(std::memory_order_acquire) && (!any || int32_t(slot.arrival - newest) > 0)) {
            newest = slot.arrival;
            any = true;
        }
    std::vector<DPlayInboxSlot*> waiting;
    for (DPlayInboxSlot& slot : world.dplayInbox)
        if (any && slot.taken.load(std::memory_order_acquire) && int32_t(slot.arrival - newest) <= 0)
            waiting.push_back(&slot);
    std::sort(waiting.begin(), waiting.end(),
              [](const DPlayInboxSlot* a, const DPlayInboxSlot* b) { return int32_t(a->arrival - b->arrival) < 0; });
    std::vector<std::pair<uint32_t, platform::MemoryBlock>> out;
    for (DPlayInboxSlot* slot : waiting) {
        out.emplace_back(slot->from, std::move(slot->data));
        if (receivers) receivers->push_back(slot->to);
        slot->taken.store(0, std::memory_order_relaxed);
        slot->free.store(1, std::memory_order_release);
    }
    return out;
}

class Player {
public:
    Player() : hears(k, kTypeMultiplayer, "network", nullptr, kGroupNetwork) { k.world.postOffice = &k.postOffice; }
    // What is still posted is taken, so that the error texts are freed as their reader frees them.
    ~Player() {
        DPlayShutdown(&k.world);
        Drain();
    }

    CGameWorld* World() { return &k.world; }
    DPlayInfo& Info() { return *k.world.dplayInfo; }
    DPlayObject* Object() { return DPlayObjectOf(&k.world); }

    // What arrived and what was posted since the last look.
    void Drain() {
        std::vector<uint32_t> receivers;
        auto taken = TakeInbox(k.world, &receivers);
        for (size_t i = 0; i < taken.size(); ++i) {
            auto& [from, block] = taken[i];
            if (from == 0) {
                DPlayHandleSystemMessage(&k.world, std::move(block));
                continue;
            }
            records.push_back({from, receivers[i], std::vector<uint8_t>(block.data(), block.data() + block.size())});
        }
        for (const PostedMessage& m : hears.Drain()) {
            Posted p{m.id, uint32_t(m.p1), {}};
            // Both local posts are handed to their reader, as the multiplayer process takes them.
            if (m.id == kNetSessionError) {
                std::unique_ptr<platform::MemoryBlock> text(WordPtr<platform::MemoryBlock>(m.p3));
                p.text.assign(reinterpret_cast<const char*>(text->data()), text->size());
            } else if (m.id == kNetPlayerInfo) {
                std::unique_ptr<platform::MemoryBlock> block(WordPtr<platform::MemoryBlock>(m.p3));
                p.sender = block->Word(8);
                p.slot = int32_t(block->Word(16));
            }
            posts.push_back(p);
        }
    }

    bool Posts(uint32_t id) const {
        return std::any_of(posts.begin(), posts.end(), [&](const Posted& p) { return p.id == id; });
    }
    const Received* RecordOfKind(uint32_t kind) const {
        for (const Received& r : records)
            if (r.Word(0) == kind) return &r;
        return nullptr;
    }

    Kernel k;
    RecordingProcess hears;
    std::vector<Received> records;
    std::vector<Posted> posts;
};

// Answers each dialog as `script` says until the next Answer; the test's own script ends each.
class Answering {
public:
    explicit Answering(std::function<void(platform::Dialog&)> script) { platform::SetDialogResponder(std::move(script)); }
    ~Answering() { platform::SetDialogResponder(nullptr); }
};

// The responder's steps of the two standard dialogs.
inline void ChooseProvider(platform::Dialog& d, int32_t row) {
    d.PickListItem(1006, row);
    d.Click(platform::kIdOk);
}

}  // namespace dplay_test
