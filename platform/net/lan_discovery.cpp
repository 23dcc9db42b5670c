// Finding sessions on the local network: ENUM_REQUEST datagrams to the discovery targets, the
// host's ENUM_REPLY, and the list of what was heard.
#include <sstream>

#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/net/peer_session_state.h"
#include "platform/net/socket.h"

namespace platform {
namespace {

uint16_t DiscoveryPortSetting() {
    uint64_t port = 0;
    Settings::Get().Number(kSettingLanDiscoveryPort, &port, nullptr);
    return uint16_t(port);
}

// Hands each waiting datagram that holds a well-formed frame of `type` to `take`, at most 64 a
// turn so that a flood cannot hold the network thread.
template <typename Take>
void DrainFrames(int socket, FrameType type, Take take) {
    // Room for the largest valid frame: 22 header bytes, 4096 of payload and 4 of CRC make 4122.
    uint8_t buffer[kMaxFrameSize];
    for (int i = 0; i < 64; ++i) {
        uint32_t address = 0;
        uint16_t port = 0;
        const int n = ReceiveDatagram(socket, buffer, sizeof buffer, &address, &port);
        if (n < 0) return;
        PeerFrame f;
        // A malformed datagram or one of another type is dropped, but still uses up one of the 64
        // turns.
        if (DecodeFrame(buffer, size_t(n), &f) && f.type == type) take(f, address, port);
    }
}

// "a.b.c.d" or "a.b.c.d:port", separated by commas or blanks; names are not looked up, so an
// enumeration never waits for a name server. Entries that are neither are skipped with a log line.
std::vector<peer_detail::DiscoveryTarget> DiscoveryTargets() {
    const uint16_t defaultPort = DiscoveryPortSetting();
    std::string text = Settings::Get().Value(kSettingLanDiscoveryTargets);
    // With commas turned into blanks, the stream extraction below splits on both and skips empty
    // entries such as the one in "a,,b".
    for (char& c : text)
        if (c == ',') c = ' ';
    std::vector<peer_detail::DiscoveryTarget> out;
    std::stringstream words(text);
    std::string word;
    while (words >> word) {
        const size_t colon = word.find(':');
        const std::string host = word.substr(0, colon);
        uint32_t port = defaultPort;
        if (colon != std::string::npos) {
            const std::string digits = word.substr(colon + 1);
            // Port 0 marks a bad port for the check below. The five-digit cap keeps std::stoul far
            // from overflow: "70000" converts and is then refused for exceeding 65535, while
            // "123456" is never converted.
            port = digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos
                       ? 0
                       : uint32_t(std::stoul(digits));
        }
        // The dotted test comes first because ResolveHostAddress would otherwise start a name
        // look-up and wait for it.
        const uint32_t address = IsDottedHost(host) ? ResolveHostAddress(host) : 0;
        if (address == 0 || port == 0 || port > 65535) {
            LogLine("Skipped the discovery target \"%s\" of %s: an IPv4 address with an optional :port is expected",
                    word.c_str(), kSettingLanDiscoveryTargets);
            continue;
        }
        out.push_back({address, uint16_t(port)});
    }
    // Broadcasting is the fallback for a setting that holds nothing but blanks and commas. If
    // entries were given and all were skipped, the list stays empty.
    if (text.find_first_not_of(' ') == std::string::npos)
        for (uint32_t broadcast : LocalBroadcastAddresses()) out.push_back({broadcast, defaultPort});
    return out;
}

}  // namespace

// May be called repeatedly: a socket that is already open is kept, and after a failure the next
// call tries again.
bool PeerSession::State::OpenDiscovery() {
    if (discovery < 0) discovery = OpenDatagramSocket(DiscoveryPortSetting(), &discoveryPort);
    if (discovery < 0) {
        LogLine("Could not open the session discovery port %u (%s)", unsigned(DiscoveryPortSetting()),
                kSettingLanDiscoveryPort);
        return false;
    }
    return true;
}

void PeerSession::State::ReadDiscoveryTargets() { enumTargets = DiscoveryTargets(); }

// The asking socket is opened on first use and kept, since hosts answer to the address and port a
// request came from and CollectReplies reads there. If opening fails, enumNextMs keeps its old
// value.
void PeerSession::State::AskForSessions(uint32_t nowMs) {
    if (enumSocket < 0) {
        uint16_t bound = 0;
        enumSocket = OpenDatagramSocket(0, &bound);
        if (enumSocket < 0) return;
    }
    enumNextMs = nowMs + peer_detail::kEnumRepeatMs;
    // The sequence must be 0 here, because DecodeFrame refuses an unsequenced frame type that
    // carries a number.
    const std::vector<uint8_t> request = EncodeFrame(PeerFrame{FrameType::EnumRequest, 0, 0, 0, 0, EncodeGuid(enumApplication)});
    for (const peer_detail::DiscoveryTarget& t : enumTargets) SendDatagram(enumSocket, t.address, t.port, request.data(), request.size());
}

void PeerSession::State::ServeEnumerations() {
    if (discovery < 0) return;
    DrainFrames(discovery, FrameType::EnumRequest, [&](const PeerFrame& f, uint32_t address, uint16_t port) {
        PeerGuid application;
        // Only the host of an open session that is not lost answers, and only for its own
        // application. Other requests get no reply at all.
        if (!DecodeGuid(f.payload, &application) || !open || lost || localId == 0 || hostId != localId ||
            application != desc.application)
            return;
        // The player count is one more than the member list, so three members are announced as
        // four players.
        const EnumReplyPayload reply{desc.application, desc.instance, uint8_t(desc.maxPlayers), uint8_t(members.size() + 1),
                                     desc.flags, listenPort, desc.name};
        const std::vector<uint8_t> bytes = EncodeFrame(PeerFrame{FrameType::EnumReply, 0, 0, localId, 0, EncodeEnumReply(reply)});
        SendDatagram(discovery, address, port, bytes.data(), bytes.size());
    });
}

void PeerSession::State::CollectReplies(uint32_t nowMs) {
    if (enumSocket < 0) return;
    DrainFrames(enumSocket, FrameType::EnumReply, [&](const PeerFrame& f, uint32_t address, uint16_t) {
        EnumReplyPayload reply;
        if (!DecodeEnumReply(f.payload, &reply) || reply.application != enumApplication || reply.instance.IsNull() || reply.port == 0)
            return;
        // Keyed by session instance, so a repeated reply replaces the entry and renews its time
        // instead of adding a second one. The address is the datagram's sender, but the port is
        // the listening port from the payload, not the port the datagram came from.
        found[reply.instance.bytes] = {reply.application,
                                       {reply.instance, reply.name, reply.maxPlayers, reply.players, reply.flags},
                                       address,
                                       reply.port,
                                       nowMs};
    });
}

}  // namespace platform
