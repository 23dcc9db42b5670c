#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

#include "app/kernel/address_book.h"
#include "app/kernel/posted_message.h"
#include "platform/base/memory_block.h"

class CProcess;
class CGameWorld;
namespace platform {
class AutoResetEvent;
}  // namespace platform

// The network record's frame: net id, addressee, sender, then the payload of the net id.
namespace NetMessageBlock {
inline constexpr size_t kNetId = 0;
inline constexpr size_t kAddressee = 4;
inline constexpr size_t kSender = 8;
inline constexpr size_t kPayload = 12;
}  // namespace NetMessageBlock

// What the post office needs of a peer session: a guaranteed send from one player to another
// (player 0 = every player). The peer-session layer implements it.
class PeerSender {
public:
    virtual bool SendGuaranteed(uint32_t fromPlayer, uint32_t toPlayer, const uint8_t* data, size_t size) = 0;

protected:
    ~PeerSender() = default;
};

// The peer-session holder kept in the world.
struct DPlayInfo {
    PeerSender* directPlay = nullptr;
    platform::AutoResetEvent* receiveEvent = nullptr;  // raised by the session for every arrival
    uint32_t playerId = 0;
    uint32_t connected = 0;  // the host flag: this machine opened the session or took it over
    uint32_t playerNumber = 0;  // this machine's place in a two-player game, 0 or 1
};

// The message switch: one subscriber list per group bit. A message reaches only the
// subscribers of its lowest set bit, in subscription order.
class CPostOffice {
public:
    CPostOffice() = default;
    ~CPostOffice();
    CPostOffice(const CPostOffice&) = delete;
    CPostOffice& operator=(const CPostOffice&) = delete;

    int AttachProcess(CProcess* process, uint32_t mask);
    int DetachProcess(CProcess* process);
    int Deliver(uint32_t group, uint32_t id, MsgWord p1, MsgWord p2, MsgWord p3);

    // Deliveries may come from the peer session's receive thread: every queue access of the
    // kernel holds this lock, so they are serialised with the main thread.
    std::recursive_mutex& QueueLock() { return lock_; }

    bool Subscribed(int bit, const CProcess* process) const;
    // True when a process subscribes to the group's lowest set bit, so a delivery reaches one.
    bool HasSubscriber(uint32_t group);

private:
    struct Node {
        CProcess* process;
        Node* next;
    };
    Node* lists_[32] = {};
    std::recursive_mutex lock_;
};

// Delivers a record made for the receivers as p3: they take it over. Deliver answers 1 whether
// or not anyone subscribes, so without a subscriber the record is freed here instead of leaking.
template <class Record>
int DeliverRecord(CPostOffice& office, uint32_t group, uint32_t id, MsgWord p1, MsgWord p2,
                  std::unique_ptr<Record> record) {
    if (!office.HasSubscriber(group)) return 1;
    return office.Deliver(group, id, p1, p2, PtrWord(record.release()));
}

// Sends a network record to one player or, with destination 0, to all; the join handshake's
// ids go to the block's addressee word. Only group 0x40000 with a session is sent. The block is consumed
// whether or not it could be sent.
int NetSendMessage(uint32_t group, uint32_t id, uint32_t size, uint32_t destination, platform::MemoryBlock block,
                   CGameWorld* world);
