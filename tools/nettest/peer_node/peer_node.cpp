// peer_node: one player of a local-network peer session, for tests that need two processes.
//
//   peer_node host [--records N] [--seconds S]
//   peer_node join [--records N] [--seconds S]
//
// The host prints "discovery PORT" once it answers enumerations; the joiner asks the addresses
// of VZ_LAN_DISCOVERY_TARGETS and prints "found after MS ms" and "joined as ID". Each sends N
// counted records to the other, checks that the other's arrive once and in order, and prints
// "received N in order"; then both stay in the session until the other goes ("player destroyed
// ID", or "session lost"), the time limit passes or SIGTERM comes. The link faults come from
// VZ_NET_FAULTS. Exit status: 0 when every record arrived in order, 1 otherwise, 2 for bad
// arguments.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/stop_signal.h"
#include "platform/net/peer_frame.h"
#include "platform/net/peer_session.h"

namespace {

using platform::PeerResult;
using Clock = std::chrono::steady_clock;

const platform::PeerGuid kApplication{{0x76, 0x7A, 0x70, 0x65, 0x65, 0x72, 0x6E, 0x6F, 0x64, 0x65, 1, 2, 3, 4, 5, 6}};

std::vector<uint8_t> Counted(uint32_t n) {
    std::vector<uint8_t> r(12 + n % 1105);
    for (int i = 0; i < 4; ++i) r[size_t(i)] = uint8_t(n >> (8 * i));
    for (size_t i = 4; i < r.size(); ++i) r[i] = uint8_t(n + i);
    return r;
}

uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

int Fail(const char* what, PeerResult r) {
    std::printf("%s failed: %s\n", what, platform::PeerResultName(r));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "host") != 0 && std::strcmp(argv[1], "join") != 0)) {
        std::fprintf(stderr, "usage: peer_node host|join [--records N] [--seconds S]\n");
        return 2;
    }
    const bool hosting = std::strcmp(argv[1], "host") == 0;
    uint32_t records = 10000, seconds = 120;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const unsigned long value = std::strtoul(argv[i + 1], nullptr, 10);
        if (option == "--records") records = uint32_t(value);
        else if (option == "--seconds") seconds = uint32_t(value);
        else {
            std::fprintf(stderr, "peer_node: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    platform::InstallStopSignals();
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);

    platform::PeerSession session;
    platform::AutoResetEvent arrival;
    PeerResult r = session.Initialize(platform::PeerSession::Providers().at(0).connection);
    if (r != PeerResult::Ok) return Fail("Initialize", r);
    uint32_t me = 0;
    if (hosting) {
        r = session.Open(platform::PeerSessionDesc{kApplication, {}, platform::kSessionKeepAlive, 2, "peer_node"},
                         platform::PeerOpenMode::Host);
        if (r != PeerResult::Ok) return Fail("Open", r);
        r = session.CreatePlayer("host", &arrival, &me);
        if (r != PeerResult::Ok) return Fail("CreatePlayer", r);
        std::printf("discovery %u\n", unsigned(session.DiscoveryPort()));
    } else {
        const auto asked = Clock::now();
        platform::PeerSessionInfo found;
        while (found.instance.IsNull() && Clock::now() < deadline && !platform::StopRequested()) {
            session.EnumSessions(kApplication, [&](const platform::PeerSessionInfo* s) {
                if (s) found = *s;
            });
            if (found.instance.IsNull()) platform::WaitForEvent(arrival, 20);
        }
        if (found.instance.IsNull()) return Fail("EnumSessions", PeerResult::NoSessions);
        std::printf("found after %lld ms\n",
                    (long long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count());
        r = session.Open(platform::PeerSessionDesc{kApplication, found.instance, 0, 0, ""}, platform::PeerOpenMode::Join);
        if (r != PeerResult::Ok) return Fail("Open", r);
        r = session.CreatePlayer("joiner", &arrival, &me);
        if (r != PeerResult::Ok) return Fail("CreatePlayer", r);
        std::printf("joined as %u\n", me);
    }

    uint32_t other = 0, sent = 0, received = 0;
    bool inOrder = true, reported = false;
    std::vector<uint8_t> buffer(platform::kMaxFramePayload);
    while (Clock::now() < deadline && !platform::StopRequested()) {
        if (other == 0) {
            for (uint32_t id : session.Players())
                if (id != me) other = id;
        }
        // A few records each turn, so that both directions run at once.
        for (int i = 0; i < 20 && other != 0 && sent < records; ++i) {
            const std::vector<uint8_t> record = Counted(sent);
            if (session.Send(me, other, record.data(), record.size()) != PeerResult::Ok) break;
            ++sent;
        }
        platform::WaitForEvent(arrival, 5);
        for (;;) {
            uint32_t from = 0, to = 0;
            size_t size = buffer.size();
            if (session.Receive(&from, &to, buffer.data(), &size) != PeerResult::Ok) break;
            if (from == 0 && size == platform::kPeerSystemMessageSize) {
                const auto kind = platform::PeerSystemKind(Read32(buffer.data()));
                if (kind == platform::PeerSystemKind::PlayerDestroyed) std::printf("player destroyed %u\n", Read32(buffer.data() + 4));
                if (kind == platform::PeerSystemKind::SessionLost) std::printf("session lost\n");
                if (kind == platform::PeerSystemKind::PlayerDestroyed || kind == platform::PeerSystemKind::SessionLost)
                    return received == records && inOrder ? 0 : 1;
                continue;
            }
            const std::vector<uint8_t> expected = Counted(received);
            if (size != expected.size() || std::memcmp(buffer.data(), expected.data(), size) != 0) inOrder = false;
            ++received;
        }
        if (!reported && received >= records) {
            std::printf("received %u %s\n", received, inOrder ? "in order" : "out of order");
            reported = true;
        }
    }
    return received == records && inOrder ? 0 : 1;
}
