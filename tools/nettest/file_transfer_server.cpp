/*
 * Plays the server's end of file transfers from a list of plans, over a single loopback connection
 * served by a worker thread. A push offers a file and sends its blocks as the client acknowledges
 * them; a fetch asks the client for a file and collects its blocks. Both queue frames with Send
 * and wait in NextFrame, which first writes out what is queued. Results and received frames are
 * shared with other threads under the mutex; the connection and its buffers are the worker's until
 * it is joined.
 */
#include "tools/nettest/file_transfer_server.h"

#include <algorithm>
#include <deque>
#include <thread>

#include "platform/net/socket.h"
#include "tools/nettest/online_tables.h"

namespace nettest {
namespace {

// The longest single wait for a connection or for input, and so roughly how late a stop request is
// noticed.
constexpr int kSliceMs = 20;
// A fetch acknowledges once the client has been quiet this long with a full window (or the
// whole file) unacknowledged, and gives up after this many quiet slices short of that.
constexpr int kQuietMs = 30;
// At least 100 * 30 ms = 3 seconds; each block that arrives starts the count again.
constexpr int kGiveUpSlices = 100;
// Used both ways: a push has at most this many blocks unacknowledged, and a fetch holds its
// answers back until this many have come.
constexpr int kWindow = 5;

enum : uint8_t {
    kDnloadRequest = 0,
    kDnloadResponse = 1,
    kStartDnload = 2,
    kUploadRequest = 3,
    kUploadResponse = 4,
    kFileData = 5,
    kDataAck = 6,
};

// Empty when the fields do not decode, so callers test for that before they index.
std::vector<WireValue> Values(const WireFrame& frame) {
    std::vector<WireValue> values;
    std::string error;
    if (!DecodeFields(FileTransferFormat(frame.id), frame.fields, &values, &error)) values.clear();
    return values;
}

}  // namespace

const char* FileTransferFormat(uint8_t id) {
    const OnlineMessage* message = FindOnlineMessage(kFileTransferGroup, id);
    return message ? message->format : "";
}

// Empty when the values do not fit the format; Send then queues nothing.
std::vector<uint8_t> FileTransferFrame(uint8_t id, const std::vector<WireValue>& values) {
    std::vector<uint8_t> fields;
    std::string error;
    if (!EncodeFields(FileTransferFormat(id), values, &fields, &error)) return {};
    return Frame(kFileTransferGroup, id, fields);
}

// The lifetime counts from here, not from the client's connection. Without a listener no worker
// starts and no plan runs.
FileTransferServer::FileTransferServer(std::vector<TransferPlan> plans, int lifetimeMs)
    : plans_(std::move(plans)), lifetimeMs_(lifetimeMs), start_(std::chrono::steady_clock::now()) {
    listener_ = platform::ListenLoopback(&port_);
    if (listener_ >= 0) thread_ = platform::WorkerThread([this] { Run(); });
}

FileTransferServer::~FileTransferServer() {
    stop_ = true;
    // The worker uses both sockets, so they are closed only after it has ended.
    thread_.Join();
    platform::CloseSocket(connection_);
    platform::CloseSocket(listener_);
}

// True once the plans are over, whether they succeeded or not; the connection may still be open
// then. False when the timeout comes first.
bool FileTransferServer::WaitDone(int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done_ && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
    return done_;
}

std::vector<TransferResult> FileTransferServer::Results() const {
    std::lock_guard lock(mutex_);
    return results_;
}

std::vector<WireFrame> FileTransferServer::Frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

bool FileTransferServer::Expired() const {
    return stop_ || std::chrono::steady_clock::now() - start_ >= std::chrono::milliseconds(lifetimeMs_);
}

// Only queues the frame. It leaves with the next NextFrame or Flush, so a Send that no wait
// follows needs a Flush.
void FileTransferServer::Send(uint8_t id, const std::vector<WireValue>& values) {
    const std::vector<uint8_t> frame = FileTransferFrame(id, values);
    outbox_.insert(outbox_.end(), frame.begin(), frame.end());
}

// What was sent since the last wait goes in one write, so that a frame which is not answered
// does not hold the next one back until the peer's delayed acknowledgement.
void FileTransferServer::Flush() {
    // Once the connection has failed nothing more is written, and what is queued is thrown away.
    open_ = open_ && platform::SendAll(connection_, outbox_.data(), outbox_.size(), lifetimeMs_) >= 0;
    outbox_.clear();
}

// False on a timeout, a closed connection or the end of the lifetime, and `frame` then keeps its
// old contents. Frames already queued are still handed out after the connection closes.
bool FileTransferServer::NextFrame(WireFrame* frame, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    Flush();
    while (queue_.empty()) {
        if (!open_ || Expired() || std::chrono::steady_clock::now() >= until) return false;
        uint16_t ready = 0;
        if (platform::WaitSockets(&connection_, &ready, 1, kSliceMs) <= 0) continue;
        uint8_t chunk[4096];
        const int n = platform::ReceiveSome(connection_, chunk, sizeof chunk);
        if (n <= 0) {
            open_ = false;
            return false;
        }
        pending_.insert(pending_.end(), chunk, chunk + n);
        size_t used = 0;
        std::lock_guard lock(mutex_);
        for (WireFrame& f : SplitFrames(pending_, &used)) {
            if (f.group != kFileTransferGroup) continue;
            // The log takes its copy before the frame is moved into the queue; the other way round
            // it would record an emptied frame.
            frames_.push_back(f);
            queue_.push_back(std::move(f));
        }
        // A frame cut off at the end of a read stays in `pending_` until later bytes complete it.
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(used));
    }
    *frame = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

// Offers the file, then waits for the client either to ask for it or to refuse. After the client's
// start message it sends blocks until the last one is acknowledged. Frames of other kinds are
// skipped while it waits.
void FileTransferServer::Push(const PushPlan& plan, PushResult* result) {
    Send(kUploadRequest, {Number(plan.uploadId), Text(plan.source), Text(plan.destination), Number(plan.interval),
                          Number(plan.blockSize)});
    WireFrame frame;
    while (NextFrame(&frame, lifetimeMs_) && frame.id != kDnloadRequest && frame.id != kUploadResponse) {
    }
    std::vector<WireValue> values = Values(frame);
    if (!open_ || values.empty()) return;
    if (frame.id == kUploadResponse) {
        result->refused = int(values[0].number);
        return;
    }
    result->downloadId = int(values[0].number);
    const int64_t size = int64_t(plan.bytes.size());
    if (plan.missing) {
        Send(kDnloadResponse, {Number(result->downloadId), Number(1), Number(0), Number(0)});
        return;
    }
    Send(kDnloadResponse, {Number(result->downloadId), Number(0), Number(plan.time), Number(size)});
    while (NextFrame(&frame, lifetimeMs_) && frame.id != kStartDnload) {
    }
    values = Values(frame);
    // A block size below 1 from the client would divide by zero further down.
    if (!open_ || values.empty() || values[3].number < 1) return;
    // The client's block size counts from here on, not the one offered in the plan.
    const int64_t blockSize = values[3].number;
    // Rounds up: 2000 bytes in blocks of 768 make 3, the last of 464 bytes. An empty file still
    // has one empty block, as only an acknowledged last block completes the push.
    const int64_t blocks = std::max<int64_t>(1, (size + blockSize - 1) / blockSize);
    // The client names the first block it wants, so a broken transfer can resume.
    int64_t next = values[4].number;
    int inFlight = 0;
    int acknowledged = 0;
    while (open_ && !result->complete) {
        for (; inFlight < kWindow && next < blocks; ++next, ++inFlight) {
            const size_t from = size_t(std::min(size, next * blockSize));
            const size_t to = size_t(std::min(size, (next + 1) * blockSize));
            Send(kFileData, {Number(result->downloadId), Number(plan.uploadId), Number(next),
                             Text(std::string(plan.bytes.begin() + std::ptrdiff_t(from),
                                              plan.bytes.begin() + std::ptrdiff_t(to)))});
            result->blockBytes.push_back(to - from);
        }
        if (!NextFrame(&frame, lifetimeMs_)) return;
        values = Values(frame);
        if (frame.id != kDataAck || values.empty()) continue;
        // One acknowledgement frees one place in the window, whichever block it names.
        --inFlight;
        result->complete = values[1].number == blocks - 1;
        // A plan can break the connection after a set number of acknowledgements; 0 never matches.
        // With `open_` false the remaining plans are not run.
        if (++acknowledged == plan.cutAfterBlocks) {
            Flush();
            platform::CloseSocket(connection_);
            connection_ = -1;
            open_ = false;
        }
    }
}

// Asks the client for a file and holds back acknowledgements on purpose, so that `maxInFlight`
// shows how many blocks the client sends without one.
void FileTransferServer::Fetch(const FetchPlan& plan, FetchResult* result) {
    Send(kDnloadRequest, {Number(plan.downloadId), Text(plan.name)});
    WireFrame frame;
    while (NextFrame(&frame, lifetimeMs_) && frame.id != kDnloadResponse) {
    }
    std::vector<WireValue> values = Values(frame);
    if (!open_ || values.empty()) return;
    result->status = int(values[1].number);
    result->time = int32_t(values[2].number);
    result->size = int32_t(values[3].number);
    if (result->status != 0) return;
    Send(kStartDnload, {Number(plan.downloadId), Number(0), Number(plan.interval), Number(plan.blockSize),
                        Number(plan.firstBlock), Text(plan.name)});
    // The bytes still to come when starting past block 0: size 2000 from block 1 of 768 leaves
    // 1232. The product is taken in 64 bits so that it cannot overflow an int.
    const int64_t expected = int64_t(result->size) - int64_t(plan.firstBlock) * plan.blockSize;
    std::deque<std::pair<int64_t, int64_t>> unacknowledged;  // upload id, block
    int quiet = 0;
    while (open_ && quiet < kGiveUpSlices) {
        if (NextFrame(&frame, kQuietMs)) {
            values = Values(frame);
            if (frame.id != kFileData || values.empty()) continue;
            quiet = 0;
            result->blocks.push_back(values[2].number);
            result->bytes.insert(result->bytes.end(), values[3].bytes.begin(), values[3].bytes.end());
            unacknowledged.emplace_back(values[1].number, values[2].number);
            result->maxInFlight = std::max(result->maxInFlight, int(unacknowledged.size()));
            // Judged by the byte count alone, and only when a block arrives, so an empty file
            // needs its one empty block. Blocks are kept in order of arrival.
            result->complete = int64_t(result->bytes.size()) == expected;
        } else if (!unacknowledged.empty() && (unacknowledged.size() >= size_t(kWindow) || result->complete)) {
            // Answers the oldest block only, one for each quiet wait. With five waiting, the first
            // answer leaves four, and the next one needs another block or the end of the file.
            Send(kDataAck, {Number(unacknowledged.front().first), Number(unacknowledged.front().second)});
            unacknowledged.pop_front();
        } else if (result->complete) {
            return;
        } else {
            ++quiet;
        }
    }
}

// Accepts one client and runs the plans in order. A plan that fails still stores its result, so
// results line up with the plans that were started.
void FileTransferServer::Run() {
    while (connection_ < 0 && !Expired()) connection_ = platform::AcceptConnection(listener_, kSliceMs);
    open_ = connection_ >= 0;
    for (const TransferPlan& plan : plans_) {
        if (!open_ || Expired()) break;
        TransferResult result;
        if (const PushPlan* push = std::get_if<PushPlan>(&plan)) {
            PushResult r;
            Push(*push, &r);
            result = r;
        } else {
            FetchResult r;
            Fetch(std::get<FetchPlan>(plan), &r);
            result = r;
        }
        std::lock_guard lock(mutex_);
        results_.push_back(std::move(result));
    }
    // A last plan for a missing file ends on a queued response that no wait has sent yet. It goes
    // out before `done_` tells others that the plans are over.
    Flush();
    done_ = true;
    // Reading goes on after the plans, so the client's later frames are still recorded and the
    // connection stays up until the client closes it or the lifetime ends.
    WireFrame ignored;
    while (open_ && !Expired()) NextFrame(&ignored, lifetimeMs_);
}

}  // namespace nettest
