#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/thread.h"
#include "platform/net/fault_hook.h"
#include "platform/net/peer_payloads.h"
#include "platform/net/peer_result.h"

namespace platform {

// A service that carries sessions: its name for the provider list and the data that selects it.
struct PeerProvider {
    std::string name;
    std::vector<uint8_t> connection;
};

inline constexpr uint32_t kSessionKeepAlive = 1;
inline constexpr uint32_t kSessionMigrateHost = 2;

struct PeerSessionDesc {
    PeerGuid application;
    PeerGuid instance;  // the session to join; a host gets a new one
    uint32_t flags = 0;
    uint32_t maxPlayers = 0;  // 1 to 8
    std::string name;
};

struct PeerSessionInfo {
    PeerGuid instance;
    std::string name;
    uint32_t maxPlayers = 0, players = 0, flags = 0;
};

enum class PeerOpenMode { Host, Join };

// System messages come from player 0 as {kind u32, player id u32}.
enum class PeerSystemKind : uint32_t { PlayerCreated = 1, PlayerDestroyed = 2, SessionLost = 3, BecameHost = 4 };
inline constexpr size_t kPeerSystemMessageSize = 8;

// One machine's peer session. On the local network every player listens on TCP and keeps a
// link to every other (a full mesh, so a new host needs no new connections); the host answers
// enumerations on UDP and admits newcomers. Over a serial cable or a modem two players share
// one line: the side that answers hosts, the side that calls enumerates over the line and
// joins; a modem dials and waits for calls off the caller's thread. All links run the reliable
// layer, with the fault hook under it when one is set. A network thread does all reading,
// writing and timing; the calls below only take a lock, so the receive side never blocks the
// caller.
class PeerSession {
public:
    PeerSession();
    ~PeerSession();
    PeerSession(const PeerSession&) = delete;
    PeerSession& operator=(const PeerSession&) = delete;

    static std::vector<PeerProvider> Providers();

    // Faults for every link made after this (tests); by default those of VZ_NET_FAULTS.
    void SetFaults(const FaultSettings& faults);
    // Asks the player for the number to call when the modem_number setting is empty: true with
    // the number, false when the player cancelled. It runs on the thread that enumerates.
    void SetNumberPrompt(std::function<bool(std::string* number)> prompt);
    // The text of the last failure of a serial line or a modem (which device, which result).
    std::string LastError() const;

    PeerResult Initialize(const std::vector<uint8_t>& connection);
    // Asks for the sessions of `application` and reports those heard of so far, then nullptr
    // as the time-out notice. The asking goes on in the background for a few seconds, so a
    // caller that enumerates again (a dialog's timer) sees the answers. Over a modem the first
    // call dials in the background; a failed call comes back from a later one (with LastError).
    PeerResult EnumSessions(const PeerGuid& application, const std::function<void(const PeerSessionInfo*)>& each);
    PeerResult Open(const PeerSessionDesc& desc, PeerOpenMode mode);
    // The local player; `arrival` is raised for every message that arrives for it.
    PeerResult CreatePlayer(const std::string& shortName, Event* arrival, uint32_t* id);
    PeerResult Send(uint32_t from, uint32_t to, const void* data, size_t size);
    // The oldest message: Ok, BufferTooSmall with the size needed in `size` (the message stays),
    // or NoMessages.
    PeerResult Receive(uint32_t* from, uint32_t* to, void* buffer, size_t* size);
    PeerResult DestroyPlayer(uint32_t id);
    PeerResult Close();

    // What the session knows now.
    std::vector<uint32_t> Players() const;  // every member, this machine's player included
    uint32_t HostId() const;
    uint16_t ListenPort() const;
    uint16_t DiscoveryPort() const;  // 0 while this machine is not the host

private:
    PeerResult OpenOnLine(const PeerSessionDesc& desc, PeerOpenMode mode);
    struct State;
    std::unique_ptr<State> state_;
    WorkerThread thread_;
};

}  // namespace platform
