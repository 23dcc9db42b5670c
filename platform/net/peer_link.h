#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/net/byte_link.h"
#include "platform/net/fault_hook.h"
#include "platform/net/peer_frame.h"
#include "platform/net/reliable_channel.h"

namespace platform {

// A byte link with everything above it: frames split from the stream and checked, the fault
// hook if one is set, and reliable delivery. A malformed frame is dropped; on a stream that
// cannot garble bytes a broken header ends the link instead, and on a serial line a modem's
// "NO CARRIER" between frames ends it.
class PeerLink {
public:
    PeerLink(std::unique_ptr<ByteLink> link, const FaultSettings& faults, uint32_t nowMs, uint32_t lostAfterMs);

    // Reads what has arrived, sends what is due; false once the link has ended (the stream
    // ended or failed, a broken header on a reliable stream, or silence past the time-out).
    bool Pump(uint32_t nowMs);
    void Send(PeerFrame frame) { channel_.Send(std::move(frame)); }
    bool Deliver(PeerFrame* frame) { return channel_.Deliver(frame); }
    bool TakeUnsequenced(PeerFrame* frame) { return channel_.TakeUnsequenced(frame); }
    bool HasRoom(size_t frames = 1) const { return channel_.HasRoom(frames); }
    bool Idle() const { return channel_.Idle(); }
    int WaitHandle() const { return link_->WaitHandle(); }

private:
    void Take(const std::vector<uint8_t>& bytes, uint32_t nowMs);

    std::unique_ptr<ByteLink> link_;
    FrameSplitter splitter_;
    std::optional<FaultHook> faults_;
    ReliableChannel channel_;
};

}  // namespace platform
