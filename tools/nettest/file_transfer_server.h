#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/thread.h"
#include "tools/nettest/wire_codec.h"

// The game server's side of the file transfers (message group 6) for the client's tests: a
// listener on 127.0.0.1 whose thread takes the first connection and plays its plans in
// order, pushing files to the client and fetching files from it as the service does, then
// reads until the client closes. Every wait ends once its lifetime is over.
namespace nettest {

inline constexpr uint8_t kFileTransferGroup = 6;
// The formats of the group's twelve messages, by id.
const char* FileTransferFormat(uint8_t id);
// A frame of the group: its fields coded by the message's format (empty when they do not fit).
std::vector<uint8_t> FileTransferFrame(uint8_t id, const std::vector<WireValue>& values);

// Pushes `bytes` to the client as `destination`, with window five; the client's start
// request says from which block.
struct PushPlan {
    std::string source = "source.dat";
    std::string destination;
    std::vector<uint8_t> bytes;
    int32_t time = 1700000000;
    int32_t interval = 1;
    int32_t blockSize = 768;
    uint8_t uploadId = 1;
    // The server reports the file as missing at its end.
    bool missing = false;
    // The connection is closed once this many blocks were acknowledged; -1 pushes it whole.
    int cutAfterBlocks = -1;
};

struct PushResult {
    int refused = -1;  // the status of a ftUPLOAD_RESPONCE, -1 when none came
    int downloadId = 0;
    std::vector<size_t> blockBytes;  // each block's bytes, as sent
    bool complete = false;           // the last block was acknowledged
};

// Fetches `name` from the client from `firstBlock` on, acknowledging the oldest block only
// while five are unacknowledged (or the file has arrived) and the client has gone quiet, so
// that a client that keeps more in flight shows it.
struct FetchPlan {
    std::string name;
    int32_t firstBlock = 0;
    int32_t blockSize = 768;
    int interval = 1;
    uint8_t downloadId = 1;
};

struct FetchResult {
    int status = -1;  // of the client's ftDNLOAD_RESPONCE
    int32_t time = 0;
    int32_t size = 0;
    std::vector<int64_t> blocks;  // the numbers of the blocks, in the order they came
    std::vector<uint8_t> bytes;   // their data
    int maxInFlight = 0;          // blocks sent and not yet acknowledged, at most
    bool complete = false;        // every byte from the first block on arrived
};

using TransferPlan = std::variant<PushPlan, FetchPlan>;
using TransferResult = std::variant<PushResult, FetchResult>;

class FileTransferServer {
public:
    explicit FileTransferServer(std::vector<TransferPlan> plans, int lifetimeMs = 20000);
    ~FileTransferServer();
    FileTransferServer(const FileTransferServer&) = delete;
    FileTransferServer& operator=(const FileTransferServer&) = delete;

    uint16_t port() const { return port_; }
    // Waits at most `timeoutMs` for every plan to end.
    bool WaitDone(int timeoutMs) const;
    // The results of the plans played so far, in order.
    std::vector<TransferResult> Results() const;
    // Every frame of group 6 the client sent.
    std::vector<WireFrame> Frames() const;

private:
    void Run();
    void Push(const PushPlan& plan, PushResult* result);
    void Fetch(const FetchPlan& plan, FetchResult* result);
    // The next frame of group 6, waiting at most `ms`; false when none came or the peer closed.
    bool NextFrame(WireFrame* frame, int ms);
    void Send(uint8_t id, const std::vector<WireValue>& values);
    void Flush();
    bool Expired() const;

    std::vector<TransferPlan> plans_;
    int lifetimeMs_;
    int listener_ = -1;
    int connection_ = -1;
    uint16_t port_ = 0;
    bool open_ = false;
    std::vector<uint8_t> pending_;
    std::deque<WireFrame> queue_;
    std::vector<uint8_t> outbox_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    mutable std::mutex mutex_;
    std::vector<TransferResult> results_;
    std::vector<WireFrame> frames_;
    std::chrono::steady_clock::time_point start_;
    platform::WorkerThread thread_;
};

}  // namespace nettest
