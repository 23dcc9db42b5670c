#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/base/thread.h"

// A scripted peer for the online client's tests: a listener on 127.0.0.1 at a port the
// system picks, whose thread takes the first connection, plays its script (wait for bytes or
// frames, send raw bytes, sleep without reading, close), then reads until the peer closes.
// It records everything it received and stops by itself once its lifetime is over.
namespace nettest {

struct ServerStep {
    enum Kind { kAwaitBytes, kAwaitFrames, kSend, kSleep, kClose };
    Kind kind;
    std::vector<uint8_t> bytes;
    size_t count = 0;
    int ms = 0;
};

ServerStep AwaitBytes(size_t count);
ServerStep AwaitFrames(size_t count);
ServerStep Send(std::vector<uint8_t> bytes);
// Does nothing for a while, reading nothing either: a slow reader.
ServerStep Sleep(int ms);
ServerStep Close();

class TestServer {
public:
    explicit TestServer(std::vector<ServerStep> script, int lifetimeMs = 5000);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool listening() const { return listener_ >= 0; }
    uint16_t port() const { return port_; }
    std::vector<uint8_t> Received() const;
    // Waits at most `timeoutMs` for the script to end and the connection to close.
    bool WaitDone(int timeoutMs) const;

    // A loopback port nothing listens on, so that a connect is refused.
    static uint16_t RefusingPort();

private:
    void Run();
    // One wait for bytes of at most `ms`: false once the peer closed or failed.
    bool ReadFor(int ms);
    size_t ReceivedCount() const;
    bool Expired() const;

    std::vector<ServerStep> script_;
    int lifetimeMs_;
    int listener_ = -1;
    int connection_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    mutable std::mutex mutex_;
    std::vector<uint8_t> received_;
    std::chrono::steady_clock::time_point start_;
    platform::WorkerThread thread_;
};

}  // namespace nettest
