#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/thread.h"
#include "tools/nettest/wire_codec.h"

// A server of the online protocol for the login's tests: a listener on 127.0.0.1 at a port the
// system picks, whose thread takes any number of connections, decodes every frame by the
// protocol's tables (online_tables.h), records it and answers it by the test's rules. It stops
// by itself once its lifetime is over.
namespace nettest {

// One message the server received.
struct Heard {
    int connection = 0;  // the server's count of accepted connections, from 0
    uint8_t group = 0;
    uint8_t id = 0;
    std::vector<WireValue> fields;  // empty for a message outside the tables
};

// A message to send or a hang-up, after a delay counted from the answer before it.
struct Answer {
    std::vector<uint8_t> frame;
    bool hangUp = false;
    int delayMs = 0;
};

// A message coded by the tables; a message or values they do not describe end the test
// program with the reason, as a broken script should.
Answer Reply(uint8_t group, uint8_t id, const std::vector<WireValue>& fields, int delayMs = 0);
Answer HangUp(int delayMs = 0);

using Rule = std::function<std::vector<Answer>(const Heard& heard)>;
using ConnectRule = std::function<std::vector<Answer>(int connection)>;

class ProtocolServer {
public:
    explicit ProtocolServer(int lifetimeMs = 10000);
    ~ProtocolServer();
    ProtocolServer(const ProtocolServer&) = delete;
    ProtocolServer& operator=(const ProtocolServer&) = delete;

    // The answers to every message of group and id (the last rule set wins); a message without
    // a rule gets none, and an empty rule removes one. Rules run on the server's thread.
    void On(uint8_t group, uint8_t id, Rule rule);
    // The answers a connection gets as soon as it is accepted.
    void OnConnect(ConnectRule rule);
    // Answers sent from the test's side to one connection.
    void Push(int connection, std::vector<Answer> answers);

    bool listening() const { return listener_ >= 0; }
    uint16_t port() const { return port_; }
    std::vector<Heard> Messages() const;
    std::vector<Heard> MessagesOf(uint8_t group, uint8_t id) const;
    int Accepted() const;
    int OpenConnections() const;
    // Waits at most `timeoutMs` until `done` holds.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) const;

private:
    struct Peer {
        int socket = -1;
        std::vector<uint8_t> pending;
    };
    struct Queued {
        int connection;
        Answer answer;
        std::chrono::steady_clock::time_point due;
    };
    void Run();
    void Accept();
    void Read(int connection);
    void Schedule(int connection, std::vector<Answer> answers);
    void SendDue();
    void Drop(int connection);
    bool Expired() const;

    int lifetimeMs_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<int, Rule> rules_;
    ConnectRule onConnect_;
    std::vector<Peer> peers_;
    std::vector<Queued> queue_;
    std::vector<Heard> heard_;
    platform::WorkerThread thread_;
};

}  // namespace nettest
