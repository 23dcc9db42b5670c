#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "tests/platform/net/peer_node_fixture.h"

namespace {

using fixtures::PeerNode;
using platform::PeerResult;

constexpr uint32_t kLan = platform::kSessionKeepAlive | platform::kSessionMigrateHost;

// A record of `sender`'s `n`th send: 12 to 1,116 bytes, every one of them derived from both.
std::vector<uint8_t> Counted(uint32_t sender, uint32_t n) {
    std::vector<uint8_t> r(12 + (n * 389u + sender) % 1105);
    for (int i = 0; i < 4; ++i) r[size_t(i)] = uint8_t(sender >> (8 * i)), r[size_t(4 + i)] = uint8_t(n >> (8 * i));
    for (size_t i = 8; i < r.size(); ++i) r[i] = uint8_t(sender * 31 + n * 7 + i);
    return r;
}

uint32_t CountOf(const std::vector<uint8_t>& r) {
    return r.size() < 8 ? UINT32_MAX : uint32_t(r[4]) | uint32_t(r[5]) << 8 | uint32_t(r[6]) << 16 | uint32_t(r[7]) << 24;
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return 0;
}

// One player of the soak: what it sent, and from each sender the next count it expects.
struct Player {
    std::unique_ptr<PeerNode> node;
    uint32_t sent = 0;
    std::map<uint32_t, uint32_t> next;
    bool joinedLate = false;
};

// Every record a player takes must be the next of its sender: none twice, none skipped, none
// out of order. A late joiner starts with whatever count reaches it first.
void Take(Player& p) {
    const size_t before = p.node->records.size();
    p.node->Drain();
    for (size_t i = before; i < p.node->records.size(); ++i) {
        const auto& r = p.node->records[i];
        const uint32_t n = CountOf(r.bytes);
        auto expected = p.next.find(r.from);
        if (expected == p.next.end()) expected = p.next.emplace(r.from, p.joinedLate ? n : 0).first;
        ASSERT_EQ(n, expected->second) << "from " << r.from << " at " << p.node->id;
        ASSERT_EQ(r.bytes, Counted(r.from, n));
        ++expected->second;
    }
    p.node->records.clear();
}

// Eight players on loopback with faults on every link, each sending 20 records a second to
// everyone; the host leaves a third of the way in and a newcomer joins half-way.
TEST(PeerSoak, EightPlayersThroughFaultsWithMigrationAndANewcomer) {
    const char* seconds = std::getenv("VZ_NET_SOAK_SECONDS");
    const int total = seconds ? std::max(9, std::atoi(seconds)) : 180;
    fixtures::UseLoopbackSessions(10000);
    platform::FaultSettings faults;
    faults.loss = 0.10;
    faults.duplicate = 0.05;
    faults.reorder = 4;
    faults.corrupt = 0.01;

    std::vector<Player> players(8);
    for (size_t i = 0; i < players.size(); ++i) {
        faults.seed = 100 + i;
        players[i].node = std::make_unique<PeerNode>(faults);
        if (i == 0) {
            ASSERT_EQ(players[0].node->Host(8, kLan), PeerResult::Ok);
            fixtures::AskHostAt(players[0].node->session.DiscoveryPort());
        } else {
            ASSERT_EQ(players[i].node->Join("p" + std::to_string(i)), PeerResult::Ok);
        }
    }
    const auto everyone = players[0].node->session.Players();
    for (auto& p : players) ASSERT_TRUE(fixtures::WaitUntil([&] { return p.node->session.Players() == everyone; }, 10000));

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    bool hostLeft = false, newcomerIn = false;
    long rssThird = 0;
    for (int tick = 0; elapsed() < total; ++tick) {
        if (!hostLeft && elapsed() >= total / 3.0) {
            ASSERT_EQ(players[0].node->session.DestroyPlayer(players[0].node->id), PeerResult::Ok);
            players.erase(players.begin());
            hostLeft = true;
            rssThird = ResidentKb();
        }
        if (hostLeft && !newcomerIn && elapsed() >= total / 2.0) {
            for (auto& p : players)
                if (p.node->session.DiscoveryPort()) fixtures::AskHostAt(p.node->session.DiscoveryPort());
            Player late;
            faults.seed = 200;
            late.node = std::make_unique<PeerNode>(faults);
            late.joinedLate = true;
            ASSERT_EQ(late.node->Join("late"), PeerResult::Ok);
            players.push_back(std::move(late));
            newcomerIn = true;
        }
        for (auto& p : players) {
            const auto r = p.node->SendTo(0, Counted(p.node->id, p.sent));
            ASSERT_EQ(r, PeerResult::Ok) << platform::PeerResultName(r);
            ++p.sent;
            Take(p);
            if (HasFatalFailure()) return;
        }
        std::this_thread::sleep_until(start + std::chrono::milliseconds(50 * (tick + 1)));
    }

    // Every record of every survivor reaches every other survivor.
    auto complete = [&] {
        for (auto& p : players) {
            Take(p);
            for (auto& q : players)
                if (&p != &q && p.next[q.node->id] != q.sent) return false;
        }
        return true;
    };
    EXPECT_TRUE(fixtures::WaitUntil(complete, 30000));
    const auto members = players[0].node->session.Players();
    EXPECT_EQ(members.size(), 8u);
    for (auto& p : players) EXPECT_EQ(p.node->session.Players(), members);
    const long rssEnd = ResidentKb();
    RecordProperty("resident_kb_at_a_third", std::to_string(rssThird));
    RecordProperty("resident_kb_at_the_end", std::to_string(rssEnd));
    // The sanitizers' own bookkeeping grows with the run; only a plain build measures ours.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LT(rssEnd - rssThird, 64 * 1024) << "kB more resident than a third of the way in";
#endif
}

}  // namespace
