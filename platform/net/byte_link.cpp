/*
 * Carries bytes between two players without waiting, either through queues in memory or over a TCP
 * socket. Reads return what is there, and writes to a socket are queued and sent as far as it
 * takes them. Once a socket link fails it stays failed, so callers need to check only the latest
 * result.
 */
#include "platform/net/byte_link.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <mutex>

#include "platform/net/peer_sockets.h"
#include "platform/net/socket.h"

namespace platform {

struct MemoryLink::Shared {
    std::mutex lock;
    // Indexed by the reading side: side 0 writes into toSide[1] and reads from toSide[0].
    std::deque<uint8_t> toSide[2];
    bool cut = false;
};

std::pair<std::unique_ptr<MemoryLink>, std::unique_ptr<MemoryLink>> MemoryLink::Pair(bool lossy) {
    auto shared = std::make_shared<Shared>();
    return {std::unique_ptr<MemoryLink>(new MemoryLink(shared, 0, lossy)),
            std::unique_ptr<MemoryLink>(new MemoryLink(shared, 1, lossy))};
}

// The other end sees the cut, but the queues are shared and outlive this end.
MemoryLink::~MemoryLink() { Cut(); }

void MemoryLink::Cut() {
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->cut = true;
}

int MemoryLink::Read(uint8_t* buffer, size_t capacity) {
    std::lock_guard<std::mutex> hold(shared_->lock);
    auto& in = shared_->toSide[side_];
    // Bytes written before the cut are still delivered; -1 comes only once they are used up.
    if (in.empty()) return shared_->cut ? -1 : 0;
    const size_t n = std::min(capacity, in.size());
    std::copy_n(in.begin(), n, buffer);
    in.erase(in.begin(), in.begin() + long(n));
    return int(n);
}

bool MemoryLink::Write(const uint8_t* bytes, size_t size) {
    std::lock_guard<std::mutex> hold(shared_->lock);
    if (shared_->cut) return false;
    shared_->toSide[1 - side_].insert(shared_->toSide[1 - side_].end(), bytes, bytes + size);
    return true;
}

bool MemoryLink::Flush() {
    std::lock_guard<std::mutex> hold(shared_->lock);
    return !shared_->cut;
}

StreamLink::~StreamLink() { CloseSocket(socket_); }

int StreamLink::Read(uint8_t* buffer, size_t capacity) {
    if (failed_) return -1;
    if (!connected_) {
        const int progress = ConnectProgress(socket_);
        if (progress == EINPROGRESS) return 0;
        if (progress != 0) return failed_ = true, -1;
        connected_ = true;
    }
    const int n = ReceiveSome(socket_, buffer, capacity);
    if (n > 0) return n;
    // Nothing has arrived yet; a return of 0 is not caught here and ends the link.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    failed_ = true;
    return -1;
}

bool StreamLink::Write(const uint8_t* bytes, size_t size) {
    out_.insert(out_.end(), bytes, bytes + size);
    return Flush();
}

bool StreamLink::Flush() {
    if (failed_) return false;
    if (!connected_) {
        const int progress = ConnectProgress(socket_);
        // Still connecting counts as success: the bytes stay queued for a later Flush.
        if (progress == EINPROGRESS) return true;
        if (progress != 0) return failed_ = true, false;
        connected_ = true;
    }
    if (out_.empty()) return true;
    const int n = SendSome(socket_, out_.data(), out_.size());
    if (n < 0) return failed_ = true, false;
    // The socket may take only part, so the rest keeps its order and callers must go on calling
    // Flush.
    out_.erase(out_.begin(), out_.begin() + n);
    return true;
}

}  // namespace platform
