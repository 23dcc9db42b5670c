#pragma once
// The inside of a PeerSession, shared by the files that implement it.
#include <array>
#include <condition_variable>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/net/at_modem.h"
#include "platform/net/peer_link.h"
#include "platform/net/peer_session.h"
#include "platform/net/peer_sockets.h"

namespace platform::peer_detail {

// Messages waiting to be received; while it is full the links are not read further, so the
// senders' windows fill instead of a record being dropped.
inline constexpr size_t kInboxLimit = 256;
// How long an enumeration keeps asking, and how old an answer may be to be listed.
inline constexpr uint32_t kEnumLifeMs = 3000;
inline constexpr uint32_t kEnumRepeatMs = 250;
// The longest a leaving player waits for its goodbyes to be acknowledged.
inline constexpr uint32_t kByeWaitMs = 1000;

uint32_t NowMs();

enum class Role {
    Newcomer,  // accepted, waiting for its HELLO
    ToHost,    // our link to the host, waiting for WELCOME
    ToMember,  // our link to a member the host announced, waiting for its HELLO
    Up,
    Refused,   // a REFUSE is on its way; the link ends once it is acknowledged
    Ended,
};

struct Link {
    std::unique_ptr<PeerLink> link;
    Role role;
    uint32_t peer = 0;     // the player at the other end, once known
    uint32_t address = 0;  // its IPv4 address
    uint32_t sinceMs = 0;
    std::optional<PeerFrame> heldHello;  // a member's HELLO that came before the host announced it
    bool line = false;                   // the serial line of a two-player provider
};

struct Message {
    uint32_t from, to;
    std::vector<uint8_t> bytes;
};

// Where an enumeration asks.
struct DiscoveryTarget {
    uint32_t address;
    uint16_t port;
};

struct Found {
    PeerGuid application;
    PeerSessionInfo info;
    uint32_t address = 0;
    uint16_t port = 0;
    uint32_t heardMs = 0;
};

enum class JoinState { None, Waiting, Done, Refused, Failed };

// The byte that selects each provider in its connection data.
enum class Provider : uint8_t { LocalNetwork = 1, SerialCable = 2, Modem = 3 };

// Where a modem call stands, made in the background.
enum class CallState { Idle, Busy, Connected, Failed };

}  // namespace platform::peer_detail

namespace platform {

struct PeerSession::State {
    using Link = peer_detail::Link;
    using Role = peer_detail::Role;

    std::mutex lock;
    std::condition_variable changed;
    bool stop = false;
    WakeSignal wake;
    FaultSettings faults = FaultSettingsFromEnvironment();
    uint32_t lostAfterMs = 10000;

    bool initialized = false;
    bool open = false;
    bool lost = false;
    PeerOpenMode mode = PeerOpenMode::Host;
    PeerSessionDesc desc;
    uint32_t localId = 0, hostId = 0, nextId = 0;
    std::string localName;
    Event* arrival = nullptr;
    std::map<uint32_t, PeerMember> members;  // everyone but this machine's player
    // Records for announced members whose link has not come yet, and since when it is awaited.
    std::map<uint32_t, std::deque<PeerFrame>> waiting;
    std::map<uint32_t, uint32_t> awaitedSinceMs;
    std::vector<std::unique_ptr<Link>> links;
    std::deque<peer_detail::Message> inbox;
    peer_detail::JoinState join = peer_detail::JoinState::None;
    RefuseReason refuse = RefuseReason::NoSuchSession;

    int listener = -1;
    uint16_t listenPort = 0;
    int discovery = -1;
    uint16_t discoveryPort = 0;
    int enumSocket = -1;
    PeerGuid enumApplication;
    // Read from the settings by the caller of EnumSessions: the network thread that repeats the
    // asking never reads the settings, which the caller's thread may change.
    std::vector<peer_detail::DiscoveryTarget> enumTargets;
    uint32_t enumUntilMs = 0, enumNextMs = 0;
    std::map<std::array<uint8_t, 16>, peer_detail::Found> found;

    // The two-player providers' line: one serial link, the modem that made it, and the call or
    // the wait for one that runs off the caller's thread.
    peer_detail::Provider provider = peer_detail::Provider::LocalNetwork;
    std::string lastError;
    std::function<bool(std::string*)> numberPrompt;
    int lineFd = -1;
    uint32_t lineRetryMs = 0;
    peer_detail::CallState call = peer_detail::CallState::Idle;
    PeerResult callResult = PeerResult::Ok;
    std::unique_ptr<AtModem> modem;
    WorkerThread modemThread;

    ~State();
    // One turn of the network thread, under the lock.
    void Step(uint32_t nowMs);
    void CloseEverything();

    // peer_session_links.cpp
    void AcceptNewcomers(uint32_t nowMs);
    void PumpLinks(uint32_t nowMs);
    void TakeFrames(Link& l, bool all, uint32_t nowMs);
    void Handle(Link& l, const PeerFrame& f, uint32_t nowMs);
    bool TryHello(Link& l, const PeerFrame& f, uint32_t nowMs);
    void Admit(Link& l, const HelloPayload& hello);
    void Refuse(Link& l, RefuseReason reason);
    void OnWelcome(Link& l, const PeerFrame& f, uint32_t nowMs);
    void OnMemberFrame(Link& l, const PeerFrame& f, uint32_t nowMs);
    void End(Link& l);
    void MemberGone(uint32_t id);
    void Post(PeerSystemKind kind, uint32_t id);
    void SendTo(Link& l, FrameType type, uint32_t to, std::vector<uint8_t> payload);
    void Broadcast(FrameType type, const std::vector<uint8_t>& payload);
    Link* LinkTo(uint32_t id);
    void ConnectToMember(const PeerMember& m, uint32_t nowMs);
    uint32_t FreshId();
    HelloPayload OwnHello(uint32_t claimedId) const;

    // point_provider.cpp
    bool OnLine() const { return provider != peer_detail::Provider::LocalNetwork; }
    bool OpenLine(std::string* error);
    void AddLineLink(int fd, Role role, uint32_t nowMs);
    bool LineLinkAlive() const;
    void ServeLine(uint32_t nowMs);
    PeerResult StartCall(std::unique_lock<std::mutex>& hold);
    void StartAnswering();
    // Hangs the modem up after the links have ended; the lock is let go meanwhile.
    void HangUpLine(std::unique_lock<std::mutex>& hold);

    // lan_discovery.cpp
    void ReadDiscoveryTargets();
    void AskForSessions(uint32_t nowMs);
    void ServeEnumerations();
    void CollectReplies(uint32_t nowMs);
    bool OpenDiscovery();
};

}  // namespace platform
