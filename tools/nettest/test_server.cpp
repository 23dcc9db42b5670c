/*
 * Plays a list of steps against one loopback connection on its own thread and keeps the bytes that
 * arrive. The constructor opens the listener and starts the thread; the test then connects to the
 * port and polls the results. Every loop on the thread works in short slices, so a stop or the end
 * of the lifetime is noticed soon. The mutex guards the received bytes, while two atomic flags
 * carry the stop and the completion between the threads.
 */
#include "tools/nettest/test_server.h"

#include <thread>

#include "platform/net/socket.h"
#include "tools/nettest/wire_codec.h"

namespace nettest {
namespace {

constexpr int kSliceMs = 20;

}  // namespace

// The count is a total since the connection began, not since this step: two AwaitBytes(10) in a
// row are both met by the same ten bytes.
ServerStep AwaitBytes(size_t count) { return ServerStep{ServerStep::kAwaitBytes, {}, count}; }
ServerStep AwaitFrames(size_t count) { return ServerStep{ServerStep::kAwaitFrames, {}, count}; }
ServerStep Send(std::vector<uint8_t> bytes) { return ServerStep{ServerStep::kSend, std::move(bytes)}; }
ServerStep Sleep(int ms) { return ServerStep{ServerStep::kSleep, {}, 0, ms}; }
ServerStep Close() { return ServerStep{ServerStep::kClose}; }

TestServer::TestServer(std::vector<ServerStep> script, int lifetimeMs)
    : script_(std::move(script)), lifetimeMs_(lifetimeMs), start_(std::chrono::steady_clock::now()) {
    listener_ = platform::ListenLoopback(&port_);
    // Without a listener no thread starts, so done_ stays false and WaitDone runs to its timeout.
    if (listener_ >= 0) thread_ = platform::WorkerThread([this] { Run(); });
}

TestServer::~TestServer() {
    // The flag comes first to end the thread's loops; the sockets are closed only after the join,
    // when Run no longer uses them.
    stop_ = true;
    thread_.Join();
    platform::CloseSocket(connection_);
    platform::CloseSocket(listener_);
}

uint16_t TestServer::RefusingPort() {
    uint16_t port = 0;
    platform::CloseSocket(platform::ListenLoopback(&port));
    return port;
}

std::vector<uint8_t> TestServer::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

size_t TestServer::ReceivedCount() const {
    std::lock_guard lock(mutex_);
    return received_.size();
}

bool TestServer::WaitDone(int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done_ && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
    return done_;
}

bool TestServer::Expired() const {
    return stop_ || std::chrono::steady_clock::now() - start_ >= std::chrono::milliseconds(lifetimeMs_);
}

bool TestServer::ReadFor(int ms) {
    uint16_t ready = 0;
    // A wait that brings nothing still counts as open, so the caller's loop can test its own
    // condition again.
    if (platform::WaitSockets(&connection_, &ready, 1, ms) <= 0) return true;
    uint8_t chunk[4096];
    const int n = platform::ReceiveSome(connection_, chunk, sizeof chunk);
    if (n <= 0) return false;
    std::lock_guard lock(mutex_);
    received_.insert(received_.end(), chunk, chunk + n);
    return true;
}

void TestServer::Run() {
    while (connection_ < 0 && !Expired()) connection_ = platform::AcceptConnection(listener_, kSliceMs);
    bool open = connection_ >= 0;
    for (const ServerStep& step : script_) {
        if (!open || Expired()) break;
        switch (step.kind) {
        case ServerStep::kAwaitBytes:
            while (open && ReceivedCount() < step.count && !Expired()) open = ReadFor(kSliceMs);
            break;
        case ServerStep::kAwaitFrames:
            while (open && SplitFrames(Received()).size() < step.count && !Expired()) open = ReadFor(kSliceMs);
            break;
        case ServerStep::kSend:
            open = platform::SendAll(connection_, step.bytes.data(), step.bytes.size(), lifetimeMs_) >= 0;
            break;
        case ServerStep::kSleep: {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(step.ms);
            // Time is checked between slices, so Sleep(50) lasts three of them, about 60 ms,
            // unless the lifetime ends first.
            while (std::chrono::steady_clock::now() < until && !Expired())
                std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
            break;
        }
        case ServerStep::kClose:
            open = false;
            break;
        }
    }
    while (open && !Expired()) open = ReadFor(kSliceMs);
    std::lock_guard lock(mutex_);
    platform::CloseSocket(connection_);
    connection_ = -1;
    // Set last, so whoever sees it finds the connection closed and the received bytes final.
    done_ = true;
}

}  // namespace nettest
