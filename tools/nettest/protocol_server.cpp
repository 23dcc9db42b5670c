/*
 * Runs a scripted message server on a loopback port, with one thread accepting clients, reading
 * their frames and sending answers. An incoming frame is recorded, matched to a rule by group and
 * id, and the rule's answers are queued with due times that SendDue later honours. Tests call in
 * from other threads, so peers, rules, queue and record are shared under mutex_. A connection's
 * number is its index in peers_, which stays valid after it closes.
 */
#include "tools/nettest/protocol_server.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/net/socket.h"
#include "tools/nettest/online_tables.h"

namespace nettest {
namespace {

constexpr int kSliceMs = 5;

// Group and id are one byte each, so keys cannot collide: group 10, id 1 gives 2561.
int RuleKey(uint8_t group, uint8_t id) { return group << 8 | id; }

}  // namespace

// A message that cannot be coded is a mistake in the test's script, so it ends the program rather
// than sending something malformed.
Answer Reply(uint8_t group, uint8_t id, const std::vector<WireValue>& fields, int delayMs) {
    const OnlineMessage* message = FindOnlineMessage(group, id);
    std::vector<uint8_t> bytes;
    std::string error = "no such message";
    if (!message || !EncodeFields(message->format, fields, &bytes, &error)) {
        std::fprintf(stderr, "nettest: cannot code message %d/%d: %s\n", group, id, error.c_str());
        std::abort();
    }
    return Answer{Frame(group, id, bytes), false, delayMs};
}

Answer HangUp(int delayMs) { return Answer{{}, true, delayMs}; }

ProtocolServer::ProtocolServer(int lifetimeMs) : lifetimeMs_(lifetimeMs), start_(std::chrono::steady_clock::now()) {
    listener_ = platform::ListenLoopback(&port_);
    if (listener_ >= 0) thread_ = platform::WorkerThread([this] { Run(); });
}

// The thread must have ended before the sockets are closed, since it uses them without the lock
// while waiting.
ProtocolServer::~ProtocolServer() {
    stop_ = true;
    thread_.Join();
    for (Peer& peer : peers_) platform::CloseSocket(peer.socket);
    platform::CloseSocket(listener_);
}

// An empty rule removes the existing one. Rules run on the server thread with mutex_ held, so a
// slow one holds up the other callers.
void ProtocolServer::On(uint8_t group, uint8_t id, Rule rule) {
    std::lock_guard lock(mutex_);
    if (rule)
        rules_[RuleKey(group, id)] = std::move(rule);
    else
        rules_.erase(RuleKey(group, id));
}

void ProtocolServer::OnConnect(ConnectRule rule) {
    std::lock_guard lock(mutex_);
    onConnect_ = std::move(rule);
}

void ProtocolServer::Push(int connection, std::vector<Answer> answers) {
    std::lock_guard lock(mutex_);
    Schedule(connection, std::move(answers));
}

std::vector<Heard> ProtocolServer::Messages() const {
    std::lock_guard lock(mutex_);
    return heard_;
}

// Messages() returns a copy, so moving elements out of it leaves the record intact.
std::vector<Heard> ProtocolServer::MessagesOf(uint8_t group, uint8_t id) const {
    std::vector<Heard> of;
    for (Heard& h : Messages())
        if (h.group == group && h.id == id) of.push_back(std::move(h));
    return of;
}

int ProtocolServer::Accepted() const {
    std::lock_guard lock(mutex_);
    return int(peers_.size());
}

int ProtocolServer::OpenConnections() const {
    std::lock_guard lock(mutex_);
    int open = 0;
    for (const Peer& peer : peers_) open += peer.socket >= 0;
    return open;
}

// `done` is called without the lock, so it may use the locking accessors. The last check counts a
// condition met just at the deadline, and gives a timeout of 0 one look.
bool ProtocolServer::WaitFor(const std::function<bool()>& done, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
    return done();
}

// Once the lifetime is over the thread ends, but open connections are closed only by the
// destructor.
bool ProtocolServer::Expired() const {
    return stop_ || std::chrono::steady_clock::now() - start_ >= std::chrono::milliseconds(lifetimeMs_);
}

// Called with the lock held; the delays run one after the other.
void ProtocolServer::Schedule(int connection, std::vector<Answer> answers) {
    // Delays of 100 and 50 ms make the answers due after 100 and 150 ms. Separate calls each start
    // from the present, so their answers may interleave.
    auto due = std::chrono::steady_clock::now();
    for (Answer& answer : answers) {
        due += std::chrono::milliseconds(answer.delayMs);
        queue_.push_back(Queued{connection, std::move(answer), due});
    }
}

// Needs the lock held. The slot is kept with socket -1 rather than erased, which would renumber
// later connections.
void ProtocolServer::Drop(int connection) {
    platform::CloseSocket(peers_[size_t(connection)].socket);
    peers_[size_t(connection)].socket = -1;
}

void ProtocolServer::Accept() {
    const int socket = platform::AcceptConnection(listener_, 0);
    if (socket < 0) return;
    std::lock_guard lock(mutex_);
    peers_.push_back(Peer{socket, {}});
    if (onConnect_) Schedule(int(peers_.size()) - 1, onConnect_(int(peers_.size()) - 1));
}

void ProtocolServer::Read(int connection) {
    uint8_t chunk[4096];
    std::lock_guard lock(mutex_);
    Peer& peer = peers_[size_t(connection)];
    if (peer.socket < 0) return;
    const int n = platform::ReceiveSome(peer.socket, chunk, sizeof chunk);
    // A closed connection and a failed read are treated alike.
    if (n <= 0) {
        Drop(connection);
        return;
    }
    peer.pending.insert(peer.pending.end(), chunk, chunk + n);
    // A read may end inside a frame; the unused tail stays in pending until more bytes complete
    // it.
    size_t used = 0;
    const std::vector<WireFrame> frames = SplitFrames(peer.pending, &used);
    peer.pending.erase(peer.pending.begin(), peer.pending.begin() + std::ptrdiff_t(used));
    for (const WireFrame& frame : frames) {
        Heard heard{connection, frame.group, frame.id, {}};
        const OnlineMessage* message = FindOnlineMessage(frame.group, frame.id);
        std::string error;
        // A frame that does not decode is still recorded and still triggers its rule, only without
        // fields.
        if (message && !DecodeFields(message->format, frame.fields, &heard.fields, &error)) heard.fields.clear();
        heard_.push_back(heard);
        const auto rule = rules_.find(RuleKey(frame.group, frame.id));
        if (rule != rules_.end()) Schedule(connection, rule->second(heard));
    }
}

void ProtocolServer::SendDue() {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    // Answers not yet due are stepped over and do not hold back later ones. Erasing moves the next
    // entry into slot i, so i advances only when an entry is kept.
    for (size_t i = 0; i < queue_.size();) {
        Queued& q = queue_[i];
        if (q.due > now) {
            ++i;
            continue;
        }
        // Answers for a connection that has closed, or a number not yet accepted, are discarded.
        const int socket = size_t(q.connection) < peers_.size() ? peers_[size_t(q.connection)].socket : -1;
        if (socket >= 0 && q.answer.hangUp) Drop(q.connection);
        if (socket >= 0 && !q.answer.hangUp &&
            platform::SendAll(socket, q.answer.frame.data(), q.answer.frame.size(), lifetimeMs_) < 0)
            Drop(q.connection);
        queue_.erase(queue_.begin() + std::ptrdiff_t(i));
    }
}

void ProtocolServer::Run() {
    while (!Expired()) {
        Accept();
        SendDue();
        std::vector<int> sockets, connections;
        {
            // The sockets are copied so that the wait below runs without the lock. The copies stay
            // valid because only this thread closes sockets while it runs.
            std::lock_guard lock(mutex_);
            for (size_t c = 0; c < peers_.size(); ++c)
                if (peers_[c].socket >= 0) {
                    sockets.push_back(peers_[c].socket);
                    connections.push_back(int(c));
                }
        }
        if (sockets.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        std::vector<uint16_t> ready(sockets.size());
        // The wait is just 1 ms so that new connections and answers falling due are soon noticed.
        if (platform::WaitSockets(sockets.data(), ready.data(), int(sockets.size()), 1) <= 0) continue;
        for (size_t i = 0; i < sockets.size(); ++i)
            if (ready[i]) Read(connections[i]);
    }
}

}  // namespace nettest
