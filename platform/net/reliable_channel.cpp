/*
 * Turns a lossy frame carrier into ordered delivery without duplicates for sequenced frames. Send
 * numbers and queues them, and Poll moves them into a limited window and repeats them until
 * Receive sees their ack. On the other side Receive sorts arrivals and Deliver hands them out in
 * order. Frames without a sequence are sent once and never repeated.
 */
#include "platform/net/reliable_channel.h"

#include <algorithm>

namespace platform {

void ReliableChannel::Send(PeerFrame frame) {
    if (!IsSequencedFrame(frame.type)) {
        control_.push_back(std::move(frame));
        return;
    }
    frame.sequence = nextSequence_++;
    queued_.push_back(std::move(frame));
}

void ReliableChannel::Receive(const PeerFrame& frame, uint32_t nowMs) {
    lastHeardMs_ = nowMs;
    // An ack of frames never sent is a broken peer's; it acknowledges nothing.
    if (frame.ack < nextSequence_)
        while (!inFlight_.empty() && inFlight_.front().frame.sequence <= frame.ack) inFlight_.pop_front();
    if (frame.type == FrameType::Ping) {
        control_.push_back(PeerFrame{FrameType::Pong, 0, 0, 0, 0, {}});
        return;
    }
    if (frame.type == FrameType::EnumRequest || frame.type == FrameType::EnumReply) {
        // Keeps the newest eight; an unread older one gives way.
        if (unsequenced_.size() >= 8) unsequenced_.pop_front();
        unsequenced_.push_back(frame);
    }
    if (!IsSequencedFrame(frame.type)) return;
    // Due even for a duplicate: the sender may be repeating because the earlier ack was lost.
    ackDue_ = true;
    const uint32_t s = frame.sequence;
    // The window counts from what Deliver has handed out, not from what has arrived, so a slow
    // reader holds the sender back.
    if (s <= receivedInOrder_ || s > taken_ + kWindow || early_.count(s)) return;
    early_.emplace(s, frame);
    // With receivedInOrder_ at 4 and frames 6 and 7 held early, the arrival of 5 releases all
    // three and leaves it at 7.
    for (auto it = early_.begin(); it != early_.end() && it->first == receivedInOrder_ + 1; it = early_.erase(it)) {
        ready_.push_back(std::move(it->second));
        ++receivedInOrder_;
    }
}

bool ReliableChannel::Deliver(PeerFrame* frame) {
    if (ready_.empty()) return false;
    *frame = std::move(ready_.front());
    ready_.pop_front();
    ++taken_;
    // Taking a frame opens the window; the sender hears of it at once.
    ackDue_ = true;
    return true;
}

bool ReliableChannel::TakeUnsequenced(PeerFrame* frame) {
    if (unsequenced_.empty()) return false;
    *frame = std::move(unsequenced_.front());
    unsequenced_.pop_front();
    return true;
}

void ReliableChannel::Emit(PeerFrame& frame, uint32_t nowMs, std::vector<std::vector<uint8_t>>* wire) {
    // Filled in at each sending, so a repeated frame carries the current ack too and no separate
    // Ack is needed.
    frame.ack = receivedInOrder_;
    wire->push_back(EncodeFrame(frame));
    lastSentMs_ = nowMs;
    ackDue_ = false;
}

void ReliableChannel::Poll(uint32_t nowMs, std::vector<std::vector<uint8_t>>* wire) {
    for (PeerFrame& f : control_) Emit(f, nowMs, wire);
    control_.clear();
    for (Outgoing& o : inFlight_) {
        if (int32_t(nowMs - o.dueMs) < 0) continue;
        Emit(o.frame, nowMs, wire);
        // With a first wait of F, the repeats come F after the first sending, then 2F later, then
        // 4F, up to kLongestRetryMs.
        o.dueMs = nowMs + o.retryMs;
        o.retryMs = std::min(o.retryMs * 2, kLongestRetryMs);
    }
    // The window counts from the oldest frame not yet acknowledged.
    while (!queued_.empty() && (inFlight_.empty() || queued_.front().sequence - inFlight_.front().frame.sequence < kWindow)) {
        Outgoing o{std::move(queued_.front()), nowMs + kFirstRetryMs, kFirstRetryMs * 2};
        queued_.pop_front();
        Emit(o.frame, nowMs, wire);
        inFlight_.push_back(std::move(o));
    }
    // Anything emitted above has already cleared ackDue_ and reset lastSentMs_, so this frame goes
    // out only when nothing else could carry the ack or show life.
    if (ackDue_ || nowMs - lastSentMs_ >= kPingAfterMs) {
        PeerFrame f{ackDue_ ? FrameType::Ack : FrameType::Ping, 0, 0, 0, 0, {}};
        Emit(f, nowMs, wire);
    }
}

}  // namespace platform
