/*
 * Carries frames between a byte link and its reliable channel, one Pump at a time. Each pump takes
 * in what has arrived, through the fault hook if there is one, before it polls the channel for
 * output, so that what is sent can reflect what was just received.
 */
#include "platform/net/peer_link.h"

namespace platform {
namespace {

// What one pump reads at most, so that one busy link cannot starve the others.
constexpr size_t kReadPerPump = 64 * 1024;

}  // namespace

PeerLink::PeerLink(std::unique_ptr<ByteLink> link, const FaultSettings& faults, uint32_t nowMs, uint32_t lostAfterMs)
    : link_(std::move(link)),
      splitter_(link_->Lossy() ? FrameSplitter::Mode::Resync : FrameSplitter::Mode::Strict),
      channel_(nowMs, lostAfterMs) {
    if (faults.Active()) faults_.emplace(faults);
}

void PeerLink::Take(const std::vector<uint8_t>& bytes, uint32_t nowMs) {
    PeerFrame frame;
    if (DecodeFrame(bytes.data(), bytes.size(), &frame)) channel_.Receive(frame, nowMs);
}

bool PeerLink::Pump(uint32_t nowMs) {
    uint8_t buffer[4096];
    bool ended = false;
    for (size_t total = 0; total < kReadPerPump;) {
        const int n = link_->Read(buffer, sizeof buffer);
        // The end is only noted here, so that frames already read still reach the channel before
        // Pump returns false.
        if (n < 0) ended = true;
        if (n <= 0) break;
        splitter_.Feed(buffer, size_t(n));
        total += size_t(n);
    }
    std::vector<uint8_t> bytes;
    while (splitter_.Next(&bytes)) {
        if (faults_) faults_->Push(std::move(bytes), nowMs);
        else Take(bytes, nowMs);
    }
    // Runs even when nothing arrived, since held frames can fall due by time alone.
    if (faults_)
        while (faults_->Pop(nowMs, &bytes)) Take(bytes, nowMs);
    if (splitter_.Failed() || splitter_.SkippedNoCarrier() || ended) return false;
    std::vector<std::vector<uint8_t>> wire;
    channel_.Poll(nowMs, &wire);
    for (const auto& w : wire)
        if (!link_->Write(w.data(), w.size())) return false;
    return link_->Flush() && !channel_.Lost(nowMs);
}

}  // namespace platform
