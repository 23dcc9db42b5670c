// peer_node: one player of a local-network peer session, for tests that need two processes.
//
//   peer_node host|join [--provider lan|serial|modem] [--records N] [--seconds S] [--leave]
//
// The host prints "discovery PORT" once it answers enumerations (on the local network; over a
// line it answers at once, a modem once called); the joiner asks the addresses of
// VZ_LAN_DISCOVERY_TARGETS, or calls over its line, and prints "found after MS ms" and "joined
// as ID". Each sends N counted records to the other, checks that the other's arrive once and in
// order, prints "received N in order" and sends a one-byte end mark. A joiner given --leave
// leaves (and hangs up) once it has both, printing "left". Otherwise both stay until the other
// goes ("player destroyed ID", or "session lost"), the time limit passes or SIGTERM comes. The
// devices come from VZ_SERIAL_DEVICE and VZ_MODEM_DEVICE, the link faults from VZ_NET_FAULTS.
// Exit status: 0 when every record arrived in order, 1 otherwise, 2 for bad arguments.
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
    const char* usage = "usage: peer_node host|join [--provider lan|serial|modem] [--records N] [--seconds S] [--leave]\n";
    if (argc < 2 || (std::strcmp(argv[1], "host") != 0 && std::strcmp(argv[1], "join") != 0)) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    const bool hosting = std::strcmp(argv[1], "host") == 0;
    uint32_t records = 10000, seconds = 120;
    size_t provider = 0;
    bool leave = false;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--leave") {
            leave = true;
            continue;
        }
        ++i;
        if (option == "--records" && !value.empty()) records = uint32_t(std::strtoul(value.c_str(), nullptr, 10));
        else if (option == "--seconds" && !value.empty()) seconds = uint32_t(std::strtoul(value.c_str(), nullptr, 10));
        else if (option == "--provider" && (value == "lan" || value == "serial" || value == "modem"))
            provider = value == "lan" ? 0 : value == "serial" ? 1 : 2;
        else {
            std::fprintf(stderr, "peer_node: bad option %s %s\n%s", option.c_str(), value.c_str(), usage);
            return 2;
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    platform::InstallStopSignals();
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);

    platform::PeerSession session;
    platform::AutoResetEvent arrival;
    PeerResult r = session.Initialize(platform::PeerSession::Providers().at(provider).connection);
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
        if (found.instance.IsNull()) {
            std::printf("%s\n", session.LastError().c_str());
            return Fail("EnumSessions", PeerResult::NoSessions);
        }
        std::printf("found after %lld ms\n",
                    (long long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count());
        r = session.Open(platform::PeerSessionDesc{kApplication, found.instance, 0, 0, ""}, platform::PeerOpenMode::Join);
        if (r != PeerResult::Ok) return Fail("Open", r);
        r = session.CreatePlayer("joiner", &arrival, &me);
        if (r != PeerResult::Ok) return Fail("CreatePlayer", r);
        std::printf("joined as %u\n", me);
    }

    uint32_t other = 0, sent = 0, received = 0;
    bool inOrder = true, printed = false, reported = false, otherDone = false;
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
            if (size == 1) {
                otherDone = true;
                continue;
            }
            const std::vector<uint8_t> expected = Counted(received);
            if (size != expected.size() || std::memcmp(buffer.data(), expected.data(), size) != 0) inOrder = false;
            ++received;
        }
        if (!reported && received >= records && sent >= records) {
            if (!printed) std::printf("received %u %s\n", received, inOrder ? "in order" : "out of order");
            printed = true;
            const uint8_t mark = 1;
            reported = session.Send(me, other, &mark, 1) == PeerResult::Ok;
        }
        if (leave && !hosting && reported && otherDone) {
            session.DestroyPlayer(me);
            std::printf("left\n");
            return received == records && inOrder ? 0 : 1;
        }
    }
    return received == records && inOrder ? 0 : 1;
}
