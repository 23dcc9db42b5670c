// The session protocol on the links: admitting newcomers, the mesh handshake, membership as
// the host announces it, departures and the choice of a new host.
#include <algorithm>
#include <cerrno>

#include "platform/net/peer_session_state.h"
#include "platform/net/socket.h"

namespace platform {

using peer_detail::JoinState;

namespace {

// Time since `sinceMs`; a moment stamped after `nowMs` was taken counts as none.
uint32_t Elapsed(uint32_t nowMs, uint32_t sinceMs) { return int32_t(nowMs - sinceMs) > 0 ? nowMs - sinceMs : 0; }

// Two 32-bit values, the kind first and the player second, which together make
// kPeerSystemMessageSize.
std::vector<uint8_t> SystemMessage(PeerSystemKind kind, uint32_t id) {
    std::vector<uint8_t> bytes = EncodeU32(uint32_t(kind));
    const std::vector<uint8_t> player = EncodeU32(id);
    bytes.insert(bytes.end(), player.begin(), player.end());
    return bytes;
}

}  // namespace

// A link still in its handshake (ToMember) counts too: its Hello is already queued, so whatever is
// sent next follows in order. Null means that the member has not connected here yet.
PeerSession::State::Link* PeerSession::State::LinkTo(uint32_t id) {
    for (auto& l : links)
        if (l->peer == id && (l->role == Role::Up || l->role == Role::ToMember)) return l.get();
    return nullptr;
}

// Notices skip the inbox limit, which holds back only what is read from links.
void PeerSession::State::Post(PeerSystemKind kind, uint32_t id) {
    inbox.push_back({0, localId, SystemMessage(kind, id)});
    if (arrival) arrival->Set();
}

// Stamps the frame with the local id, which is still 0 while a joiner waits for its Welcome.
void PeerSession::State::SendTo(Link& l, FrameType type, uint32_t to, std::vector<uint8_t> payload) {
    l.link->Send(PeerFrame{type, 0, 0, localId, to, std::move(payload)});
}

// Reaches links that are up and no others, so a peer in mid-handshake does not get the frame.
void PeerSession::State::Broadcast(FrameType type, const std::vector<uint8_t>& payload) {
    for (auto& l : links)
        if (l->role == Role::Up) SendTo(*l, type, 0, payload);
}

HelloPayload PeerSession::State::OwnHello(uint32_t claimedId) const {
    return HelloPayload{desc.application, desc.instance, claimedId, listenPort, localName};
}

// Passes over 0, the own id and ids in use: with nextId at 7 and members 7 and 8 it returns 9 and
// leaves nextId at 10.
uint32_t PeerSession::State::FreshId() {
    while (nextId == 0 || nextId == localId || members.count(nextId)) ++nextId;
    return nextId++;
}

// Takes at most 16 connections a turn, so a burst cannot keep the existing links waiting. The
// address seen here is the one Admit later announces to the others.
void PeerSession::State::AcceptNewcomers(uint32_t nowMs) {
    if (listener < 0) return;
    for (int i = 0; i < 16; ++i) {
        uint32_t address = 0;
        const int s = AcceptWaiting(listener, &address);
        if (s == kNoSocket) return;
        auto l = std::make_unique<Link>();
        l->link = std::make_unique<PeerLink>(std::make_unique<StreamLink>(s), faults, nowMs, lostAfterMs);
        l->role = Role::Newcomer;
        l->address = address;
        l->sinceMs = nowMs;
        links.push_back(std::move(l));
    }
}

// Used by a newcomer to reach a member the host listed. The Hello is queued before the connection
// is complete and claims the id just assigned, so `localId` must be set first.
void PeerSession::State::ConnectToMember(const PeerMember& m, uint32_t nowMs) {
    const int s = OpenStreamSocket(kInternetFamily);
    const int started = s == kNoSocket ? EIO : StartConnect(s, m.address, m.port);
    auto l = std::make_unique<Link>();
    l->link = std::make_unique<PeerLink>(std::make_unique<StreamLink>(s), faults, nowMs, lostAfterMs);
    l->role = started == 0 || started == EINPROGRESS ? Role::ToMember : Role::Ended;
    l->peer = m.id;
    l->address = m.address;
    l->sinceMs = nowMs;
    SendTo(*l, FrameType::Hello, m.id, EncodeHello(OwnHello(localId)));
    // The reference stays good after the move, because the Link itself lives on the heap and only
    // its pointer changes hands.
    Link& added = *l;
    links.push_back(std::move(l));
    // A connection that could not even start removes the member at once. The ended link is already
    // in the list, and PumpLinks clears it away.
    if (added.role == Role::Ended) MemberGone(m.id);
}

void PeerSession::State::PumpLinks(uint32_t nowMs) {
    // Links made while handling frames join the next turn; indices stay valid meanwhile.
    const size_t count = links.size();
    for (size_t i = 0; i < count; ++i) {
        Link& l = *links[i];
        if (l.role == Role::Ended) continue;
        const bool alive = l.link->Pump(nowMs);
        // A dead link is emptied past the inbox limit, since whatever it had received would be
        // gone with it after this turn.
        TakeFrames(l, !alive, nowMs);
        // A handshake has lostAfterMs from `sinceMs`: stamped at 1000 with a limit of 5000, it
        // ends at 6000. For a joiner on the network that clock starts in Open, not in
        // CreatePlayer.
        const bool handshaking = l.role == Role::Newcomer || l.role == Role::ToMember || l.role == Role::ToHost;
        if (!alive || (handshaking && Elapsed(nowMs, l.sinceMs) >= lostAfterMs) ||
            (l.role == Role::Refused && (l.link->Idle() || Elapsed(nowMs, l.sinceMs) >= lostAfterMs)))
            End(l);
    }
    // Announced members that have not connected in time are given up. The iterator moves on before
    // MemberGone, which erases the very entry it stood on.
    for (auto it = awaitedSinceMs.begin(); it != awaitedSinceMs.end();) {
        const uint32_t id = it->first;
        const bool late = Elapsed(nowMs, it->second) >= lostAfterMs;
        ++it;
        if (late) MemberGone(id);
    }
    // A line's handle closes with its link, and must not be used for a hang-up after that.
    for (const auto& l : links)
        if (l->role == Role::Ended && l->line) lineFd = -1;
    // Ending a link elsewhere only marks it. Removing them here, after all handling, keeps the
    // references held further up the call chain valid.
    std::erase_if(links, [](const std::unique_ptr<Link>& l) { return l->role == Role::Ended; });
}

// Hands over frames until the link ends, is refused, runs dry or the inbox is full; in that last
// case they stay in the link until Receive makes room. The role is tested again each time because
// a frame can change it.
void PeerSession::State::TakeFrames(Link& l, bool all, uint32_t nowMs) {
    PeerFrame f;
    while (l.role != Role::Ended && l.role != Role::Refused) {
        // A Hello put aside is tried again before anything newer is read. It is moved out first,
        // because TryHello may store it again.
        if (l.heldHello) {
            const PeerFrame hello = std::move(*l.heldHello);
            l.heldHello.reset();
            if (!TryHello(l, hello, nowMs)) return;
            continue;
        }
        if (!all && inbox.size() >= peer_detail::kInboxLimit) return;
        if (!l.link->Deliver(&f)) return;
        Handle(l, f, nowMs);
    }
}

// What a frame means depends on how far its link has come: outside Up, only the expected handshake
// frame moves it forward.
void PeerSession::State::Handle(Link& l, const PeerFrame& f, uint32_t nowMs) {
    switch (l.role) {
    case Role::Newcomer:
        if (f.type == FrameType::Hello) TryHello(l, f, nowMs);
        else End(l);
        return;
    case Role::ToHost:
        if (f.type == FrameType::Welcome) OnWelcome(l, f, nowMs);
        else if (f.type == FrameType::Refuse) {
            uint32_t reason = 0;
            if (join == JoinState::Waiting) {
                // A refusal whose reason cannot be read counts as a failed connection, not as an
                // answer from the host.
                join = DecodeU32(f.payload, &reason) ? JoinState::Refused : JoinState::Failed;
                refuse = RefuseReason(reason);
            }
            End(l);
        }
        return;
    case Role::ToMember: {
        HelloPayload h;
        // The answer must carry the id that was dialled and the same session; another program now
        // using that address and port is dropped.
        if (f.type == FrameType::Hello && DecodeHello(f.payload, &h) && h.claimedId == l.peer &&
            h.application == desc.application && h.instance == desc.instance) {
            l.role = Role::Up;
            return;
        }
        End(l);
        return;
    }
    case Role::Up: OnMemberFrame(l, f, nowMs); return;
    case Role::Refused:
    case Role::Ended: return;
    }
}

// Decides on the first frame of an incoming link. False means one thing only: the Hello was put
// aside and should be tried again next turn.
bool PeerSession::State::TryHello(Link& l, const PeerFrame& f, uint32_t nowMs) {
    HelloPayload h;
    if (!DecodeHello(f.payload, &h)) {
        End(l);
        return true;
    }
    if (!open || h.application != desc.application || h.instance != desc.instance) {
        Refuse(l, RefuseReason::NoSuchSession);
        return true;
    }
    if (h.claimedId == 0) {
        // Only the host hands out ids. `members` leaves the host out, hence the 1 added below:
        // with room for 4 and 3 members, 3 + 1 reaches the limit and the newcomer is refused.
        if (localId == 0 || hostId != localId) Refuse(l, RefuseReason::NoSuchSession);
        else if (members.size() + 1 >= desc.maxPlayers) Refuse(l, RefuseReason::Full);
        else Admit(l, h);
        return true;
    }
    // A member's link: only for an id the host announced, and only one.
    if (h.claimedId == localId || LinkTo(h.claimedId)) {
        End(l);
        return true;
    }
    // A newcomer's connection can overtake the host's PlayerAdded, which travels on another link.
    // Its Hello is therefore held until the announcement comes or the time runs out.
    if (!members.count(h.claimedId)) {
        if (Elapsed(nowMs, l.sinceMs) < lostAfterMs) {
            l.heldHello = f;
            return false;
        }
        Refuse(l, RefuseReason::NoSuchSession);
        return true;
    }
    l.role = Role::Up;
    l.peer = h.claimedId;
    // The Hello has to go out before the waiting frames: the other side is in ToMember and ends
    // the link if anything else comes first.
    SendTo(l, FrameType::Hello, l.peer, EncodeHello(OwnHello(localId)));
    awaitedSinceMs.erase(l.peer);
    for (PeerFrame& waitingFrame : waiting[l.peer]) l.link->Send(std::move(waitingFrame));
    waiting.erase(l.peer);
    return true;
}

// Announces the newcomer with the address the host saw and the port it says it listens on.
void PeerSession::State::Admit(Link& l, const HelloPayload& hello) {
    const PeerMember m{FreshId(), l.address, hello.listenPort, hello.name};
    // The host gives its own address as 0; the newcomer fills it in from the link it already has.
    WelcomePayload w{m.id, localId, {PeerMember{localId, 0, listenPort, localName}}};
    for (const auto& [id, member] : members) w.members.push_back(member);
    // Sent before this link becomes Up, so the newcomer is not told of itself; for the same reason
    // it enters `members` only after the Welcome is built.
    Broadcast(FrameType::PlayerAdded, EncodeMember(m));
    l.role = Role::Up;
    l.peer = m.id;
    SendTo(l, FrameType::Welcome, m.id, EncodeWelcome(w));
    members[m.id] = m;
    Post(PeerSystemKind::PlayerCreated, m.id);
}

// The link is not ended here, or the reason might never arrive. PumpLinks ends it once it is idle
// or the time has run out.
void PeerSession::State::Refuse(Link& l, RefuseReason reason) {
    SendTo(l, FrameType::Refuse, 0, EncodeU32(uint32_t(reason)));
    l.role = Role::Refused;
}

void PeerSession::State::OnWelcome(Link& l, const PeerFrame& f, uint32_t nowMs) {
    WelcomePayload w;
    if (join != JoinState::Waiting || !DecodeWelcome(f.payload, &w)) return;
    // Every id non-zero and once, ours among none of them, the host among them.
    std::vector<uint32_t> ids{w.assignedId};
    for (const PeerMember& m : w.members) ids.push_back(m.id);
    std::sort(ids.begin(), ids.end());
    const bool hostListed = std::any_of(w.members.begin(), w.members.end(), [&](const PeerMember& m) { return m.id == w.hostId; });
    // Sorting puts a 0 in front and equal ids side by side. The 1 added to the listed members is
    // this player.
    if (ids.front() == 0 || std::adjacent_find(ids.begin(), ids.end()) != ids.end() || !hostListed ||
        w.members.size() + 1 > desc.maxPlayers) {
        join = JoinState::Failed;
        End(l);
        return;
    }
    localId = w.assignedId;
    hostId = w.hostId;
    // Continues after the highest known id, so this machine gives out no id in use if it becomes
    // host: with 5, 7 and 9 it goes on at 10.
    nextId = ids.back() + 1;
    l.role = Role::Up;
    l.peer = hostId;
    for (PeerMember m : w.members) {
        if (m.id == hostId) m.address = l.address;
        members[m.id] = m;
        if (m.id != hostId) ConnectToMember(m, nowMs);
    }
    if (join == JoinState::Waiting) join = JoinState::Done;
}

// Handles frames from an admitted member. Joining and leaving are believed from the host alone,
// and data only under the sender's own id.
void PeerSession::State::OnMemberFrame(Link& l, const PeerFrame& f, uint32_t nowMs) {
    const bool fromHost = l.peer == hostId;
    uint32_t id = 0;
    switch (f.type) {
    case FrameType::Data:
        if (f.from != l.peer || (f.to != 0 && f.to != localId)) return;
        inbox.push_back({f.from, f.to, f.payload});
        if (arrival) arrival->Set();
        return;
    case FrameType::PlayerAdded: {
        PeerMember m;
        if (!fromHost || !DecodeMember(f.payload, &m) || m.id == 0 || m.id == localId || members.count(m.id)) return;
        members[m.id] = m;
        nextId = std::max(nextId, m.id + 1);
        // Older members do not dial a newcomer; it dials them. This stamp starts the time it has
        // to do so, and TryHello removes it.
        awaitedSinceMs[m.id] = nowMs;
        Post(PeerSystemKind::PlayerCreated, m.id);
        return;
    }
    case FrameType::PlayerRemoved:
        if (fromHost && DecodeU32(f.payload, &id) && id != localId && id != l.peer && members.count(id)) MemberGone(id);
        return;
    case FrameType::HostChanged:
        // Only the new host itself says so, and only a member can be it.
        if (DecodeU32(f.payload, &id) && id == l.peer && members.count(id)) hostId = id;
        return;
    case FrameType::Bye: End(l); return;
    default: return;
    }
}

// The role changes first, so that the goodbye work in MemberGone neither sends on this link nor
// ends it again. A link that never belonged to a member just closes.
void PeerSession::State::End(Link& l) {
    const Role was = l.role;
    l.role = Role::Ended;
    if (was == Role::ToHost && join == JoinState::Waiting) join = JoinState::Failed;
    if ((was == Role::Up || was == Role::ToMember) && members.count(l.peer)) MemberGone(l.peer);
}

// The erase doubles as a guard: whichever of a lost link, a Bye, a time-out or the host's word
// comes first does the work, and the rest return here.
void PeerSession::State::MemberGone(uint32_t id) {
    if (!members.erase(id)) return;
    waiting.erase(id);
    awaitedSinceMs.erase(id);
    for (auto& l : links)
        if (l->peer == id && l->role != Role::Ended && l->role != Role::Refused) l->role = Role::Ended;
    Post(PeerSystemKind::PlayerDestroyed, id);
    // Tells those who may still have a working link to the departed player.
    if (localId != 0 && hostId == localId) Broadcast(FrameType::PlayerRemoved, EncodeU32(id));
    if (id != hostId) return;
    // A line joins two players only: nobody is left to take over.
    if (!(desc.flags & kSessionMigrateHost) || OnLine()) {
        // From here on Send fails, while the notice posted next can still be read.
        lost = true;
        Post(PeerSystemKind::SessionLost, 0);
        for (auto& l : links) l->role = Role::Ended;
        members.clear();
        return;
    }
    // Every survivor reaches the same answer on its own: the lowest id.
    hostId = localId;
    for (const auto& [memberId, member] : members) hostId = std::min(hostId, memberId);
    // Survivors 7, 9 and 12 all arrive at 7. Machines 9 and 12 stop here, and 7 goes on to
    // announce itself and open discovery so that the session can be found again.
    if (hostId != localId) return;
    Post(PeerSystemKind::BecameHost, localId);
    Broadcast(FrameType::HostChanged, EncodeU32(localId));
    OpenDiscovery();
}

}  // namespace platform
