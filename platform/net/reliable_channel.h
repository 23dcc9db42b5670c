#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "platform/net/peer_frame.h"

namespace platform {

// Delivery once and in order over one link that may lose, double or reorder frames. Sequenced
// frames are numbered from 1 and kept until the other side's cumulative ack covers them, sent
// again after 200 ms, then after twice as long each time up to 2 s. The receiving side acks
// what arrived in order, drops doubles, and holds frames that came early within a window of 64
// past what the session has taken, so a session that stops taking stops the sender without a
// frame being lost. A PING goes out after a second of silence; a link silent for the link
// time-out is lost. Time is given by the caller, so the channel runs on any clock.
class ReliableChannel {
public:
    static constexpr uint32_t kWindow = 64;
    static constexpr uint32_t kFirstRetryMs = 200;
    static constexpr uint32_t kLongestRetryMs = 2000;
    static constexpr uint32_t kPingAfterMs = 1000;
    // Frames waiting for room in the send window; a session that keeps sending to a peer that
    // takes nothing is told so instead of growing without end.
    static constexpr size_t kMaxQueued = 1024;

    ReliableChannel(uint32_t nowMs, uint32_t lostAfterMs) : lastHeardMs_(nowMs), lastSentMs_(nowMs), lostAfterMs_(lostAfterMs) {}

    bool HasRoom(size_t frames = 1) const { return queued_.size() + frames <= kMaxQueued; }
    // Queues a frame; a sequenced one gets its number. The first transmission is made by Poll.
    void Send(PeerFrame frame);
    // A frame that came off the link, already checked.
    void Receive(const PeerFrame& frame, uint32_t nowMs);
    // The next sequenced frame in order, or false.
    bool Deliver(PeerFrame* frame);
    // The next frame that is neither sequenced nor the channel's own (an enumeration on a
    // serial line), or false. Only the latest few are kept.
    bool TakeUnsequenced(PeerFrame* frame);
    // Encodes what is due at `nowMs`: first transmissions, repeats, an ack, a ping or a pong.
    void Poll(uint32_t nowMs, std::vector<std::vector<uint8_t>>* wire);

    bool Lost(uint32_t nowMs) const { return nowMs - lastHeardMs_ >= lostAfterMs_; }
    // Nothing waits to be sent or acknowledged.
    bool Idle() const { return queued_.empty() && inFlight_.empty(); }

private:
    struct Outgoing {
        PeerFrame frame;
        uint32_t dueMs = 0;
        uint32_t retryMs = kFirstRetryMs;
    };
    void Emit(PeerFrame& frame, uint32_t nowMs, std::vector<std::vector<uint8_t>>* wire);

    uint32_t lastHeardMs_, lastSentMs_;
    uint32_t lostAfterMs_;
    uint32_t nextSequence_ = 1;
    std::deque<Outgoing> inFlight_;  // sent, not yet acknowledged, in sequence order
    std::deque<PeerFrame> queued_;   // waiting for room in the window
    std::deque<PeerFrame> control_;  // unsequenced frames to send once
    uint32_t receivedInOrder_ = 0;   // every sequence up to here has arrived
    uint32_t taken_ = 0;             // every sequence up to here has been delivered
    std::map<uint32_t, PeerFrame> early_;
    std::deque<PeerFrame> ready_;
    std::deque<PeerFrame> unsequenced_;
    bool ackDue_ = false;
};

}  // namespace platform
