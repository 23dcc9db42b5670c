/*
 * Runs a peer session as one State shared by the caller's thread and a network thread under a
 * single mutex. The network thread polls the open handles, advances timers and links in Step and
 * signals `changed`; callers queue frames, take messages from the inbox and raise `wake` so that
 * their work goes out at once. The order is Initialize, then EnumSessions for a joiner, Open,
 * CreatePlayer, Send and Receive, and finally Close. A joiner needs the enumeration because Open
 * looks the session up among those already heard of. CreatePlayer and DestroyPlayer wait on
 * `changed`, which gives the lock up meanwhile so that the network thread can answer them.
 */
#include "platform/net/peer_session.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

#include "platform/base/settings.h"
#include "platform/base/stop_signal.h"
#include "platform/net/peer_session_state.h"
#include "platform/net/socket.h"

namespace platform {

using peer_detail::JoinState;

namespace {

using peer_detail::Provider;
// The network thread's longest sleep: the finest step of its timers.
constexpr int kTurnMs = 10;

// The value starts at 0, so a setting for which Number stores nothing reads as 0.
uint64_t SettingNumber(const char* name) {
    uint64_t value = 0;
    Settings::Get().Number(name, &value, nullptr);
    return value;
}

// Each of the 16 bytes keeps the low 8 bits of its own draw from the random device.
PeerGuid RandomGuid() {
    std::random_device device;
    PeerGuid g;
    for (uint8_t& b : g.bytes) b = uint8_t(device());
    return g;
}

}  // namespace

// The steady clock cut to 32 bits wraps to 0 after about 49.7 days. Times are therefore compared
// by their difference and never by which number is larger.
uint32_t peer_detail::NowMs() {
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

PeerSession::State::~State() { CloseEverything(); }

// Puts the session back to unopened but leaves `initialized`, the provider and the found sessions,
// so the object can enumerate and open again without a second Initialize. Links go first, because
// they own their streams; `lineFd` is merely forgotten here, as a line's handle closes with its
// link.
void PeerSession::State::CloseEverything() {
    links.clear();
    for (int* s : {&listener, &discovery, &enumSocket}) {
        CloseSocket(*s);
        *s = -1;
    }
    listenPort = discoveryPort = 0;
    open = lost = false;
    localId = hostId = 0;
    members.clear();
    waiting.clear();
    awaitedSinceMs.clear();
    inbox.clear();
    join = JoinState::None;
    arrival = nullptr;
    // Its thread has been joined by now (Close, or the session's end).
    modem.reset();
    call = peer_detail::CallState::Idle;
    lineFd = -1;
}

// One turn of the network thread, run with the lock held. Newcomers are accepted before the links
// are pumped, so a fresh connection is read in the same turn.
void PeerSession::State::Step(uint32_t nowMs) {
    if (OnLine()) ServeLine(nowMs);
    AcceptNewcomers(nowMs);
    ServeEnumerations();
    CollectReplies(nowMs);
    // Signed differences keep both tests right across the clock's wrap: with enumUntilMs at 5 and
    // nowMs at 0xFFFFFFFB the difference is 10, so asking goes on, though 5 is the smaller number.
    if (int32_t(enumUntilMs - nowMs) > 0 && int32_t(nowMs - enumNextMs) >= 0) AskForSessions(nowMs);
    PumpLinks(nowMs);
}

// The thread holds a bare pointer to State, which works because the destructor joins it before
// `state_` is released.
PeerSession::PeerSession() : state_(std::make_unique<State>()) {
    thread_ = WorkerThread([s = state_.get()] {
        std::vector<pollfd> fds;
        for (;;) {
            {
                // The handles are gathered under the lock, but the poll below runs without it;
                // otherwise callers would be held up for the length of each sleep.
                std::lock_guard<std::mutex> hold(s->lock);
                if (s->stop) return;
                fds.assign(1, pollfd{s->wake.Handle(), POLLIN, 0});
                for (int h : {s->listener, s->discovery, s->enumSocket})
                    if (h >= 0) fds.push_back({h, POLLIN, 0});
                for (const auto& l : s->links)
                    if (l->link->WaitHandle() >= 0) fds.push_back({l->link->WaitHandle(), POLLIN, 0});
            }
            // The result is not needed: Step looks at everything on each turn, and a plain
            // time-out still has to drive the timers.
            poll(fds.data(), fds.size(), kTurnMs);
            // Cleared before the lock is taken. Work queued before this point is seen by the Step
            // below, and a Raise that comes later stays set and ends the next poll at once.
            s->wake.Clear();
            {
                std::lock_guard<std::mutex> hold(s->lock);
                s->Step(peer_detail::NowMs());
            }
            s->changed.notify_all();
        }
    });
}

// Close comes first, while the network thread still runs, because the goodbyes need it to be sent
// and acknowledged. Only then is the thread told to stop, woken from its poll and joined.
PeerSession::~PeerSession() {
    Close();
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        state_->stop = true;
    }
    state_->wake.Raise();
    thread_.Join();
}

// The connection data is a single byte holding the Provider value, which Initialize checks and
// casts back.
std::vector<PeerProvider> PeerSession::Providers() {
    return {{"Local network (TCP/IP)", {uint8_t(Provider::LocalNetwork)}},
            {"Serial cable", {uint8_t(Provider::SerialCable)}},
            {"Modem", {uint8_t(Provider::Modem)}}};
}

void PeerSession::SetNumberPrompt(std::function<bool(std::string*)> prompt) {
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->numberPrompt = std::move(prompt);
}

std::string PeerSession::LastError() const {
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->lastError;
}

void PeerSession::SetFaults(const FaultSettings& faults) {
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->faults = faults;
}

// Takes exactly one byte between LocalNetwork and Modem. The link time-out is read here once, so a
// later change of the setting does not reach this session. Close does not clear `initialized`, so
// a second call is refused even after it.
PeerResult PeerSession::Initialize(const std::vector<uint8_t>& connection) {
    std::lock_guard<std::mutex> hold(state_->lock);
    if (state_->initialized) return PeerResult::AlreadyInitialized;
    if (connection.size() != 1 || connection[0] < uint8_t(Provider::LocalNetwork) || connection[0] > uint8_t(Provider::Modem))
        return PeerResult::InvalidParams;
    state_->provider = Provider(connection[0]);
    state_->lostAfterMs = uint32_t(SettingNumber(kSettingNetLinkTimeoutMs));
    state_->initialized = true;
    return PeerResult::Ok;
}

// Starts or prolongs the asking and lists what has been heard so far, without waiting for answers.
// An early error return calls `each` for nothing, not even the closing nullptr.
PeerResult PeerSession::EnumSessions(const PeerGuid& application, const std::function<void(const PeerSessionInfo*)>& each) {
    std::vector<PeerSessionInfo> list;
    {
        std::unique_lock<std::mutex> hold(state_->lock);
        State& s = *state_;
        if (!s.initialized) return PeerResult::Uninitialized;
        // Sessions found for another application are dropped when the question changes.
        if (s.enumApplication != application) s.found.clear();
        s.enumApplication = application;
        // The line is opened on the first enumeration and kept: later calls find its link alive
        // and reuse it, and a join goes over that same link.
        if (s.provider == Provider::SerialCable && !s.open && !s.LineLinkAlive()) {
            if (!s.OpenLine(&s.lastError)) return PeerResult::NoConnection;
            s.AddLineLink(s.lineFd, State::Role::ToHost, peer_detail::NowMs());
        }
        if (s.provider == Provider::Modem && !s.open) {
            const PeerResult r = s.StartCall(hold);
            if (r != PeerResult::Ok) return r;
        }
        const uint32_t now = peer_detail::NowMs();
        // Every call moves the end of the asking forward, and Step repeats the question until
        // then.
        s.enumUntilMs = now + peer_detail::kEnumLifeMs;
        if (!s.OnLine()) {
            s.ReadDiscoveryTargets();
            s.AskForSessions(now);
            // AskForSessions has just had its chance to open the socket; if there is still none,
            // nothing can be asked on the network.
            if (s.enumSocket < 0) return PeerResult::NoConnection;
        }
        // An entry counts while its last answer is younger than kEnumLifeMs, so a host that falls
        // silent drops out of the list by itself.
        for (const auto& [key, f] : s.found)
            if (f.application == application && now - f.heardMs < peer_detail::kEnumLifeMs) list.push_back(f.info);
    }
    // The callbacks run on a copy after the lock is released, so they may call back into this
    // session; under the lock such a call would deadlock.
    for (const PeerSessionInfo& info : list) each(&info);
    each(nullptr);
    return PeerResult::Ok;
}

// Prepares the listener and, for a joiner, a connection to the host. It does not wait for that
// connection, and no player exists until CreatePlayer.
PeerResult PeerSession::Open(const PeerSessionDesc& desc, PeerOpenMode mode) {
    std::lock_guard<std::mutex> hold(state_->lock);
    State& s = *state_;
    if (!s.initialized) return PeerResult::Uninitialized;
    if (s.open) return PeerResult::AlreadyInitialized;
    if (desc.application.IsNull()) return PeerResult::InvalidParams;
    const uint32_t now = peer_detail::NowMs();
    if (s.OnLine()) return OpenOnLine(desc, mode);
    int hostLink = kNoSocket;
    if (mode == PeerOpenMode::Join) {
        const auto found = s.found.find(desc.instance.bytes);
        if (found == s.found.end() || found->second.application != desc.application) return PeerResult::NoSessions;
        // A joiner takes flags, size and name from the host's answer, not from the caller's
        // description. The flags matter later: they decide whether the session survives its host.
        s.desc = PeerSessionDesc{desc.application, desc.instance, found->second.info.flags, found->second.info.maxPlayers,
                                 found->second.info.name};
        hostLink = OpenStreamSocket(kInternetFamily);
        // EINPROGRESS is the normal start of a non-blocking connect. EIO merely marks a socket
        // that could not be made, so that one test covers both failures.
        const int started = hostLink == kNoSocket ? EIO : StartConnect(hostLink, found->second.address, found->second.port);
        if (started != 0 && started != EINPROGRESS) {
            CloseSocket(hostLink);
            return PeerResult::NoConnection;
        }
    } else {
        if (desc.maxPlayers < 1 || desc.maxPlayers > kMaxSessionPlayers) return PeerResult::InvalidParams;
        s.desc = desc;
        s.desc.instance = RandomGuid();
        s.desc.name.resize(std::min(s.desc.name.size(), kMaxSessionNameLength));
    }
    // A joiner listens too, since players who join after it will connect to it. Only a host must
    // also have its discovery socket.
    s.listener = ListenStream(uint16_t(SettingNumber(kSettingLanPort)), &s.listenPort);
    if (s.listener < 0 || (mode == PeerOpenMode::Host && !s.OpenDiscovery())) {
        // No link owns the host connection yet, so CloseEverything would not reach it.
        CloseSocket(hostLink);
        s.CloseEverything();
        return PeerResult::CannotCreateServer;
    }
    if (hostLink != kNoSocket) {
        const auto& found = s.found[desc.instance.bytes];
        auto l = std::make_unique<State::Link>();
        l->link = std::make_unique<PeerLink>(std::make_unique<StreamLink>(hostLink), s.faults, now, s.lostAfterMs);
        l->role = State::Role::ToHost;
        l->address = found.address;
        l->sinceMs = now;
        s.links.push_back(std::move(l));
    }
    // Ids start at a random point, so that players of an earlier session are not mistaken for new ones.
    s.nextId = 1 + uint32_t(std::random_device{}() % 0x40000000u);
    s.mode = mode;
    s.open = true;
    return PeerResult::Ok;
}

// Open's branch for a cable or modem, entered with the lock held and the common checks done.
// Joining reuses the link that enumeration set up, so it must still be alive; hosting opens the
// line itself and admits at most two players.
PeerResult PeerSession::OpenOnLine(const PeerSessionDesc& desc, PeerOpenMode mode) {
    State& s = *state_;
    if (mode == PeerOpenMode::Join) {
        const auto found = s.found.find(desc.instance.bytes);
        if (found == s.found.end() || found->second.application != desc.application || !s.LineLinkAlive())
            return PeerResult::NoSessions;
        s.desc = PeerSessionDesc{desc.application, desc.instance, found->second.info.flags, found->second.info.maxPlayers,
                                 found->second.info.name};
    } else {
        if (desc.maxPlayers < 1 || desc.maxPlayers > 2) return PeerResult::InvalidParams;
        if (!s.OpenLine(&s.lastError)) return PeerResult::NoConnection;
        s.desc = desc;
        s.desc.instance = RandomGuid();
        s.desc.name.resize(std::min(s.desc.name.size(), kMaxSessionNameLength));
        // A cable is open as soon as the port is; a modem waits for a call in the background.
        if (s.provider == Provider::SerialCable) s.AddLineLink(s.lineFd, State::Role::Newcomer, peer_detail::NowMs());
        else s.StartAnswering();
    }
    s.nextId = 1 + uint32_t(std::random_device{}() % 0x40000000u);
    s.mode = mode;
    s.open = true;
    return PeerResult::Ok;
}

// A host names itself at once. A joiner sends a Hello with id 0 and waits until OnWelcome, a
// refusal, a lost link, the time-out or a stop request settles it; `id` is written only on
// success.
PeerResult PeerSession::CreatePlayer(const std::string& shortName, Event* arrival, uint32_t* id) {
    std::unique_lock<std::mutex> hold(state_->lock);
    State& s = *state_;
    if (!s.open) return PeerResult::InvalidObject;
    if (s.lost) return PeerResult::SessionLost;
    if (s.localId != 0 || s.join != JoinState::None) return PeerResult::CantCreatePlayer;
    // Cuts at the first NUL or at 40 bytes, whichever comes first: "Ann\0xyz" becomes "Ann". The
    // limit counts bytes, not characters.
    s.localName = shortName.substr(0, std::min({shortName.size(), kMaxShortNameLength, strnlen(shortName.c_str(), shortName.size())}));
    s.arrival = arrival;
    if (s.mode == PeerOpenMode::Host) {
        s.localId = s.hostId = s.FreshId();
        *id = s.localId;
        return PeerResult::Ok;
    }
    State::Link* toHost = nullptr;
    for (auto& l : s.links)
        if (l->role == State::Role::ToHost) toHost = l.get();
    if (!toHost) return PeerResult::NoConnection;
    s.SendTo(*toHost, FrameType::Hello, 0, EncodeHello(s.OwnHello(0)));
    // Still under the lock, so no answer can be handled before the state says that one is awaited.
    s.join = JoinState::Waiting;
    s.wake.Raise();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(s.lostAfterMs);
    // The 50 ms slices bound how long a stop request goes unnoticed when nothing signals
    // `changed`.
    while (s.join == JoinState::Waiting && !StopRequested() && std::chrono::steady_clock::now() < deadline)
        s.changed.wait_for(hold, std::chrono::milliseconds(50));
    PeerResult result = PeerResult::Ok;
    switch (s.join) {
    case JoinState::Done: *id = s.localId; return PeerResult::Ok;
    case JoinState::Refused: result = s.refuse == RefuseReason::Full ? PeerResult::NoNewPlayers : PeerResult::NoSessions; break;
    case JoinState::Failed: result = PeerResult::NoConnection; break;
    default: result = StopRequested() ? PeerResult::UserCancel : PeerResult::Timeout; break;
    }
    // A failed join ends the links, the one to the host included, so another try has to go through
    // Close and Open.
    for (auto& l : s.links) l->role = State::Role::Ended;
    s.join = JoinState::None;
    s.arrival = nullptr;
    return result;
}

// Queues a frame for one member, or for all others when `to` is 0; the sender gets no copy. With
// nobody else in the session a send to everyone succeeds and does nothing.
PeerResult PeerSession::Send(uint32_t from, uint32_t to, const void* data, size_t size) {
    std::lock_guard<std::mutex> hold(state_->lock);
    State& s = *state_;
    if (!s.open) return PeerResult::InvalidObject;
    if (s.lost) return PeerResult::SessionLost;
    if (from == 0 || from != s.localId || (to != 0 && !s.members.count(to))) return PeerResult::InvalidPlayer;
    if (size > kMaxFramePayload) return PeerResult::SendTooBig;
    if (!data && size) return PeerResult::InvalidParams;
    std::vector<uint32_t> targets;
    if (to != 0) targets.push_back(to);
    else
        for (const auto& [id, member] : s.members) targets.push_back(id);
    // All or none: a send to everyone is not done for some and refused for the rest.
    for (uint32_t id : targets) {
        // A member whose link is not up yet has its frames kept in `waiting`, under the same limit
        // as a link's queue. TryHello sends them once that member connects.
        State::Link* l = s.LinkTo(id);
        if (l ? !l->link->HasRoom() : s.waiting[id].size() >= ReliableChannel::kMaxQueued) return PeerResult::Busy;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t id : targets) {
        // Each target gets its own copy, but `to` stays as the caller gave it, so a receiver can
        // tell a message to everyone (0) from one to itself.
        PeerFrame f{FrameType::Data, 0, 0, from, to, std::vector<uint8_t>(bytes, bytes + size)};
        if (State::Link* l = s.LinkTo(id)) l->link->Send(std::move(f));
        else s.waiting[id].push_back(std::move(f));
    }
    s.wake.Raise();
    return PeerResult::Ok;
}

// `lost` is deliberately not tested: the messages still queued, the SessionLost notice among them,
// can be read after the session has ended.
PeerResult PeerSession::Receive(uint32_t* from, uint32_t* to, void* buffer, size_t* size) {
    std::lock_guard<std::mutex> hold(state_->lock);
    State& s = *state_;
    if (!s.open) return PeerResult::InvalidObject;
    if (s.inbox.empty()) return PeerResult::NoMessages;
    const peer_detail::Message& m = s.inbox.front();
    // A null buffer asks for the size, and gets BufferTooSmall even when the message is empty.
    if (!buffer || *size < m.bytes.size()) {
        *size = m.bytes.size();
        return PeerResult::BufferTooSmall;
    }
    if (!m.bytes.empty()) std::memcpy(buffer, m.bytes.data(), m.bytes.size());
    *size = m.bytes.size();
    *from = m.from;
    *to = m.to;
    // `m` refers into the queue, so everything is copied out before the message is removed.
    s.inbox.pop_front();
    // Room in the inbox lets the links be read again.
    s.wake.Raise();
    return PeerResult::Ok;
}

// Says goodbye on the links that are up, waits a limited time for the acknowledgements and then
// forgets the other members. The session stays open and unread messages stay in the inbox.
PeerResult PeerSession::DestroyPlayer(uint32_t id) {
    std::unique_lock<std::mutex> hold(state_->lock);
    State& s = *state_;
    if (!s.open) return PeerResult::InvalidObject;
    if (id == 0 || id != s.localId) return PeerResult::InvalidPlayer;
    for (auto& l : s.links)
        if (l->role == State::Role::Up) s.SendTo(*l, FrameType::Bye, 0, {});
    s.wake.Raise();
    // The goodbyes and every record before them are acknowledged, or the wait runs out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(peer_detail::kByeWaitMs);
    auto acknowledged = [&] {
        return std::all_of(s.links.begin(), s.links.end(),
                           [](const auto& l) { return l->role != State::Role::Up || l->link->Idle(); });
    };
    while (!acknowledged() && !StopRequested() && std::chrono::steady_clock::now() < deadline)
        s.changed.wait_for(hold, std::chrono::milliseconds(20));
    for (auto& l : s.links) l->role = State::Role::Ended;
    s.HangUpLine(hold);
    s.members.clear();
    s.waiting.clear();
    s.awaitedSinceMs.clear();
    s.localId = s.hostId = 0;
    s.arrival = nullptr;
    return PeerResult::Ok;
}

// Can be called on a session that was never opened: the player is then 0 and there is nobody to
// say goodbye to.
PeerResult PeerSession::Close() {
    uint32_t player = 0;
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        player = state_->open ? state_->localId : 0;
        // A call being made or awaited ends at its next look at the line.
        if (state_->modem) state_->modem->Cancel();
    }
    // Joined without the lock, so that the modem thread can still take it on its way out.
    // DestroyPlayer below locks for itself and must not be called with the mutex held either.
    state_->modemThread.Join();
    if (player != 0) DestroyPlayer(player);
    std::unique_lock<std::mutex> hold(state_->lock);
    for (auto& l : state_->links) l->role = State::Role::Ended;
    state_->HangUpLine(hold);
    state_->CloseEverything();
    return PeerResult::Ok;
}

// `members` leaves out the local player, so its id is added here before sorting.
std::vector<uint32_t> PeerSession::Players() const {
    std::lock_guard<std::mutex> hold(state_->lock);
    std::vector<uint32_t> ids;
    if (state_->localId) ids.push_back(state_->localId);
    for (const auto& [id, member] : state_->members) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

uint32_t PeerSession::HostId() const {
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->hostId;
}

uint16_t PeerSession::ListenPort() const {
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->listenPort;
}

// The port counts only while this machine hosts; the test for 0 keeps two unset ids from passing
// as equal.
uint16_t PeerSession::DiscoveryPort() const {
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->hostId != 0 && state_->hostId == state_->localId ? state_->discoveryPort : 0;
}

}  // namespace platform
