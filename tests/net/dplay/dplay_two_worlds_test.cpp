// Two or three worlds in one process, each with its own post office, play a local-network game
// through the scripted dialogs on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "tests/net/dplay/dplay_player.h"
#include "tests/platform/net/peer_node_fixture.h"

using namespace dplay_test;

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kLinkTimeoutMs = 2000;
constexpr int kWaitMs = 3000;

class DPlayTwoWorlds : public ::testing::Test {
protected:
    // An enumeration asks the discovery ports of A and of C, which the system found free.
    void SetUp() override {
        fixtures::UseLoopbackSessions(kLinkTimeoutMs);
        {
            fixtures::PeerNode first, second;
            ASSERT_EQ(first.Host(1, 0), platform::PeerResult::Ok);
            ASSERT_EQ(second.Host(1, 0), platform::PeerResult::Ok);
            portA = first.session.DiscoveryPort();
            portC = second.session.DiscoveryPort();
        }
        platform::Settings::Get().Set(platform::kSettingLanDiscoveryTargets,
                                      "127.0.0.1:" + std::to_string(portA) + ",127.0.0.1:" + std::to_string(portC));
        HostOn(portA);
    }
    static void HostOn(uint16_t port) {
        platform::Settings::Get().Set(platform::kSettingLanDiscoveryPort, std::to_string(port));
    }
    uint16_t portA = 0, portC = 0;

    // A picks the local network and is the server of the session it names.
    static void Host(Player& a) {
        Answering answer([](platform::Dialog& d) {
            if (d.TemplateId() == 125) ChooseProvider(d, 0);
            if (d.TemplateId() == 124) d.Click(1004);
            if (d.TemplateId() == 122) {
                EXPECT_NE(d.Text(1010).find(" - Vavezurodu Multi-Player"), std::string::npos);
                d.Click(platform::kIdOk);
            }
        });
        ASSERT_EQ(DPlayStartConnection(a.World()), 0);
        ASSERT_EQ(DPlayLanSessionDialog(a.World()), 0);
    }

    // B's dialog lists the sessions it hears of; `choose` picks a row once it sees what it wants.
    static int32_t Join(Player& b, const std::function<bool(platform::Dialog&)>& choose) {
        Answering answer([&](platform::Dialog& d) {
            if (d.TemplateId() == 125) ChooseProvider(d, 0);
            if (d.TemplateId() == 124 && choose(d)) d.Click(1003);
        });
        if (DPlayStartConnection(b.World()) != 0) return -1;
        return DPlayLanSessionDialog(b.World());
    }

    static int32_t JoinFirst(Player& b) {
        return Join(b, [](platform::Dialog& d) { return d.ListItemCount(1005) > 0; });
    }

    // The two-player game: A answers and hosts, B calls and joins through dialog 123.
    static void TwoPlayers(Player& a, Player& b) {
        Answering answer([](platform::Dialog& d) {
            if (d.TemplateId() == 136) d.Click(1096);
            if (d.TemplateId() == 125) ChooseProvider(d, 0);
        });
        EXPECT_EQ(DPlayModemChoiceDialog(a.World()), 0);
        EXPECT_EQ(a.World()->dplayModemCaller, 0u);
        ASSERT_EQ(DPlayStartConnection(a.World()), 0);
        ASSERT_EQ(DPlayHostModemSession(a.World()), 0);
        Answering call([](platform::Dialog& d) {
            if (d.TemplateId() == 136) d.Click(1095);
            if (d.TemplateId() == 125) ChooseProvider(d, 0);
            if (d.TemplateId() == 123 && d.ListItemCount(1008) > 0) d.Click(platform::kIdOk);
        });
        EXPECT_EQ(DPlayModemChoiceDialog(b.World()), 0);
        EXPECT_EQ(b.World()->dplayModemCaller, 1u);
        ASSERT_EQ(DPlayStartConnection(b.World()), 0);
        ASSERT_EQ(DPlayModemSessionDialog(b.World()), 0);
    }

    static int32_t RowNamed(platform::Dialog& d, const std::string& part) {
        for (int32_t i = 0; i < d.ListItemCount(1005); ++i)
            if (d.ListItemText(1005, i).find(part) != std::string::npos) return i;
        return -1;
    }

    // Every machine drains its inbox once a frame, as its multiplayer process would.
    static bool Until(std::initializer_list<Player*> players, const std::function<bool()>& done) {
        return fixtures::WaitUntil(
            [&] {
                for (Player* p : players) p->Drain();
                return done();
            },
            kWaitMs);
    }

    static void Send(Player& from, uint32_t id, size_t size, uint32_t to = 0) {
        platform::MemoryBlock block(size);
        block.SetWord(NetMessageBlock::kSender, from.Info().playerId);
        ASSERT_EQ(NetSendMessage(kGroupNetwork, id, uint32_t(size), to, std::move(block), from.World()), 1);
    }
};

TEST_F(DPlayTwoWorlds, HostJoinRecordsAndLeaving) {
    const auto start = Clock::now();
    Player a, b;
    std::strcpy(a.World()->dplaySessionName, "unused");
    Host(a);
    EXPECT_EQ(a.Info().connected, 1u);
    EXPECT_EQ(a.World()->dplayHost, 1u);
    EXPECT_EQ(a.World()->dplayLocalNetwork, 1u);
    EXPECT_EQ(a.World()->netPlayers.inUse[0], 1u);
    EXPECT_EQ(a.World()->netPlayers.ids[0], a.Info().playerId);
    EXPECT_NE(std::string(a.World()->dplaySessionName).find("Multi-Player"), std::string::npos);
    EXPECT_EQ(a.Object()->session.DiscoveryPort(), portA);

    // B sees A's session, chooses it, and keeps it chosen when another session comes: C's,
    // opened once B has chosen.
    Player c;
    std::strcpy(c.World()->dplaySessionName, "Other game");
    {
        Answering answer([](platform::Dialog& d) { ChooseProvider(d, 0); });
        ASSERT_EQ(DPlayStartConnection(c.World()), 0);
    }
    bool another = false;
    Clock::time_point opened{}, seen{};
    const int32_t joined = Join(b, [&](platform::Dialog& d) {
        if (opened == Clock::time_point{}) opened = Clock::now();
        const int32_t rowA = RowNamed(d, "Multi-Player");
        if (rowA < 0) return false;
        if (!another) {
            seen = Clock::now();
            d.PickListItem(1005, rowA);
            EXPECT_TRUE(d.IsEnabled(1003));
            HostOn(portC);
            EXPECT_EQ(DPlayHostSession(c.World()), 0);
            another = true;
            return false;
        }
        if (d.ListItemCount(1005) < 2) return false;
        EXPECT_EQ(d.Selection(1005), RowNamed(d, "Multi-Player")) << "the chosen session stays chosen";
        return true;
    });
    ASSERT_EQ(joined, 0);
    EXPECT_LT(seen - opened, std::chrono::seconds(2));
    EXPECT_EQ(b.Info().connected, 0u);
    EXPECT_EQ(b.World()->dplayLocalNetwork, 1u);
    DPlayShutdown(c.World());

    // The host hears of B and gives its clock to all; B's records reach A with B's DPID.
    ASSERT_TRUE(Until({&a, &b}, [&] { return b.RecordOfKind(kNetHostClock) != nullptr; }));
    const Received* clock = b.RecordOfKind(kNetHostClock);
    EXPECT_EQ(clock->bytes.size(), 20u);
    EXPECT_EQ(clock->from, a.Info().playerId);
    EXPECT_EQ(clock->Word(NetMessageBlock::kSender), a.Info().playerId);
    EXPECT_EQ(a.World()->netPlayers.inUse[0], 0u) << "the host's table is made again by the roll call";
    Send(b, 19, 112);
    ASSERT_TRUE(Until({&a, &b}, [&] { return a.RecordOfKind(19) != nullptr; }));
    EXPECT_EQ(a.RecordOfKind(19)->from, b.Info().playerId);

    // B leaves: A is told the player has gone and frees B's entry; the game goes on.
    a.World()->netPlayers.inUse[1] = 1;
    a.World()->netPlayers.ids[1] = b.Info().playerId;
    const uint32_t bId = b.Info().playerId;
    DPlayShutdown(b.World());
    ASSERT_TRUE(Until({&a}, [&] { return a.Posts(kNetPlayerInfo); }));
    EXPECT_EQ(a.posts.back().sender, bId);
    EXPECT_EQ(a.posts.back().slot, -99);
    EXPECT_EQ(a.World()->netPlayers.inUse[1], 0u);
    EXPECT_FALSE(a.Posts(kNetSessionOver));
    DPlayShutdown(a.World());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

// A host that leaves a local-network game hands it to another player, who announces itself;
// in a two-player game it ends the game, as the joiner's leaving does on the host.
TEST_F(DPlayTwoWorlds, LeavingHostsAndTwoPlayerGames) {
    {
        Player a, b, c;
        Host(a);
        ASSERT_EQ(JoinFirst(b), 0);
        ASSERT_EQ(JoinFirst(c), 0);
        ASSERT_TRUE(Until({&a, &b, &c}, [&] { return c.RecordOfKind(kNetHostClock) != nullptr; }));
        DPlayShutdown(a.World());
        Player* next = nullptr;
        ASSERT_TRUE(Until({&b, &c}, [&] {
            next = b.Info().connected ? &b : c.Info().connected ? &c : nullptr;
            return next != nullptr;
        }));
        Player& other = next == &b ? c : b;
        EXPECT_TRUE(next->Posts(kNetNewHost));
        EXPECT_EQ(next->World()->netPlayers.ids[0], next->Info().playerId);
        ASSERT_TRUE(Until({&b, &c}, [&] {
            const Received* announced = other.RecordOfKind(kNetNewHost);
            return announced && announced->from == next->Info().playerId;
        }));
        EXPECT_EQ(other.RecordOfKind(kNetNewHost)->bytes.size(), 12u);
        EXPECT_FALSE(b.World()->netSessionEnded || c.World()->netSessionEnded);
    }
    for (bool hostLeaves : {false, true}) {
        SCOPED_TRACE(hostLeaves ? "the host leaves" : "the joiner leaves");
        Player a, b;
        TwoPlayers(a, b);
        EXPECT_EQ(a.Info().connected, 1u);
        EXPECT_EQ(b.Info().connected, 0u);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(a.World()->netPlayers.ids[i], a.Info().playerId);
        EXPECT_NE(std::string(a.World()->dplaySessionName).find(" - Vavezurodu"), std::string::npos);
        ASSERT_TRUE(Until({&a, &b}, [&] { return b.RecordOfKind(kNetHostClock) != nullptr; }));
        Player& left = hostLeaves ? b : a;
        DPlayShutdown((hostLeaves ? a : b).World());
        ASSERT_TRUE(Until({&left}, [&] { return left.Posts(kNetSessionOver); }));
        EXPECT_TRUE(left.Posts(kNetPlayerInfo)) << "the other player has gone";
        EXPECT_EQ(left.World()->netSessionEnded, hostLeaves ? 1u : 0u) << "the multiplayer process ends the joiner's";
    }
}

// What arrives is queued at its own size; a message too short for a record is dropped.
TEST_F(DPlayTwoWorlds, MessagesOfEverySize) {
    Player a, b;
    Host(a);
    ASSERT_EQ(JoinFirst(b), 0);
    const size_t sizes[] = {3, 4, 1116, 4096, 0, 12};
    for (size_t size : sizes) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 13 + size);
        ASSERT_EQ(b.Object()->session.Send(b.Info().playerId, a.Info().playerId, bytes.data(), size), platform::PeerResult::Ok);
    }
    ASSERT_TRUE(Until({&a, &b}, [&] { return a.records.size() >= 4; }));
    ASSERT_EQ(a.records.size(), 4u);
    const size_t kept[] = {4, 1116, 4096, 12};
    for (size_t n = 0; n < 4; ++n) {
        ASSERT_EQ(a.records[n].bytes.size(), kept[n]);
        EXPECT_EQ(a.records[n].to, a.Info().playerId);
        for (size_t i = 0; i < kept[n]; ++i) ASSERT_EQ(a.records[n].bytes[i], uint8_t(i * 13 + kept[n])) << n;
    }
}

}  // namespace
