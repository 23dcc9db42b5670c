/*
 * Gives tests a PeerSession bundled with its player id, its arrival event and what it has
 * received. UseLoopbackSessions and AskHostAt write to the one shared Settings object, so they
 * affect sessions throughout the process: the first belongs before any session opens, the second
 * after the host has opened, when its discovery port is known. Host or Join then fills in the id
 * that SendTo sends from. Saw and RecordsFrom poll through Drain, which moves waiting messages
 * into two lists that are not cleared.
 */
#pragma once
// A player of a peer session for tests: hosts or joins on loopback, and sorts what arrives
// into records and system messages.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/settings.h"
#include "platform/net/peer_session.h"

namespace fixtures {

inline platform::PeerGuid TestApplication(uint8_t tag = 1) {
    platform::PeerGuid g;
    // Byte i is tag + i, so tag 1 gives 1, 2, 3 and so on, and two different tags differ in every
    // byte.
    for (size_t i = 0; i < g.bytes.size(); ++i) g.bytes[i] = uint8_t(tag + i);
    return g;
}

// Loopback ports of the system's choosing, so tests side by side never share one.
inline void UseLoopbackSessions(uint32_t linkTimeoutMs) {
    auto& s = platform::Settings::Get();
    s.Set(platform::kSettingLanPort, "0");
    s.Set(platform::kSettingLanDiscoveryPort, "0");
    s.Set(platform::kSettingNetLinkTimeoutMs, std::to_string(linkTimeoutMs));
}

inline void AskHostAt(uint16_t discoveryPort) {
    platform::Settings::Get().Set(platform::kSettingLanDiscoveryTargets, "127.0.0.1:" + std::to_string(discoveryPort));
}

// Polls `done` every few milliseconds for at most `timeoutMs`.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the clock, so a time-out of 0 still makes one check, and a
    // slow condition can overrun the limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct System {
    platform::PeerSystemKind kind;
    uint32_t player;
    bool operator==(const System&) const = default;
};

struct Record {
    uint32_t from, to;
    std::vector<uint8_t> bytes;
};

class PeerNode {
public:
    // `provider`: the place in the provider list (the local network, the serial cable, the modem).
    explicit PeerNode(const platform::FaultSettings& faults = {}, size_t provider = 0) {
        session.SetFaults(faults);
        // A constructor cannot use ASSERT, so a failure here is recorded and the node is built all
        // the same; a provider index past the list throws from at().
        EXPECT_EQ(session.Initialize(platform::PeerSession::Providers().at(provider).connection), platform::PeerResult::Ok);
    }

    platform::PeerResult Host(uint32_t maxPlayers, uint32_t flags, const std::string& name = "host",
                              platform::PeerGuid app = TestApplication()) {
        platform::PeerSessionDesc desc{app, {}, flags, maxPlayers, name + " - session"};
        const auto r = session.Open(desc, platform::PeerOpenMode::Host);
        if (r != platform::PeerResult::Ok) return r;
        return session.CreatePlayer(name, &arrival, &id);
    }

    // The sessions of `app` heard within `timeoutMs`.
    std::vector<platform::PeerSessionInfo> Find(platform::PeerGuid app = TestApplication(), int timeoutMs = 1000) {
        std::vector<platform::PeerSessionInfo> seen;
        WaitUntil(
            [&] {
                // Each poll lists afresh; without this, sessions from an earlier poll could appear
                // twice.
                seen.clear();
                session.EnumSessions(app, [&](const platform::PeerSessionInfo* s) {
                    if (s) seen.push_back(*s);
                });
                return !seen.empty();
            },
            timeoutMs);
        return seen;
    }

    platform::PeerResult Join(const std::string& name, platform::PeerGuid app = TestApplication(), int findMs = 1000) {
        const auto found = Find(app, findMs);
        if (found.empty()) return platform::PeerResult::NoSessions;
        // Only the application and the instance found identify the session to join; the first one
        // listed is taken.
        const auto r = session.Open(platform::PeerSessionDesc{app, found[0].instance, 0, 0, ""}, platform::PeerOpenMode::Join);
        if (r != platform::PeerResult::Ok) return r;
        return session.CreatePlayer(name, &arrival, &id);
    }

    platform::PeerResult SendTo(uint32_t to, const std::vector<uint8_t>& bytes) {
        return session.Send(id, to, bytes.data(), bytes.size());
    }

    // Takes every message waiting.
    void Drain() {
        std::vector<uint8_t> buffer(4096);
        for (;;) {
            uint32_t from = 0, to = 0;
            // Receive overwrites the size with that of the message, so it must be set back to the
            // full capacity each time round.
            size_t size = buffer.size();
            if (session.Receive(&from, &to, buffer.data(), &size) != platform::PeerResult::Ok) return;
            if (from == 0) {
                EXPECT_EQ(size, platform::kPeerSystemMessageSize);
                uint32_t kind = 0, player = 0;
                // Both numbers are little-endian, kind in bytes 0 to 3 and player in bytes 4 to 7:
                // player bytes 05 01 00 00 give 0x105.
                for (int i = 0; i < 4; ++i) kind |= uint32_t(buffer[size_t(i)]) << (8 * i), player |= uint32_t(buffer[size_t(4 + i)]) << (8 * i);
                systems.push_back({platform::PeerSystemKind(kind), player});
            } else {
                records.push_back({from, to, std::vector<uint8_t>(buffer.begin(), buffer.begin() + long(size))});
            }
        }
    }

    // Messages taken by earlier calls count too, so waiting for the same kind and player a second
    // time succeeds at once.
    bool Saw(platform::PeerSystemKind kind, uint32_t player, int timeoutMs) {
        return WaitUntil(
            [&] {
                Drain();
                for (const System& s : systems)
                    if (s.kind == kind && s.player == player) return true;
                return false;
            },
            timeoutMs);
    }

    // Counts the records of all senders together, including those already collected.
    bool RecordsFrom(size_t count, int timeoutMs) {
        return WaitUntil(
            [&] {
                Drain();
                return records.size() >= count;
            },
            timeoutMs);
    }

    platform::PeerSession session;
    platform::AutoResetEvent arrival;
    uint32_t id = 0;
    std::vector<System> systems;
    std::vector<Record> records;
};

}  // namespace fixtures
