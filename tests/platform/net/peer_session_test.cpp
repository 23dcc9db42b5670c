/*
 * Tests whole PeerSession objects against each other over loopback, inside one process. SetUp
 * writes the shared settings first; StartHost then opens a host and points discovery at its port,
 * and only after that can a PeerNode find and join it. Since messages take time to arrive, most
 * checks poll with a limit instead of looking once. One test replaces the joining session with a
 * plain socket, to send bytes of its own making, and the last follows a session past the departure
 * of its host.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/net/peer_frame.h"
#include "platform/net/peer_payloads.h"
#include "platform/net/peer_sockets.h"
#include "platform/net/socket.h"
#include "tests/platform/net/peer_node_fixture.h"

namespace {

using fixtures::PeerNode;
using platform::PeerResult;
using platform::PeerSystemKind;

// The default for StartHost. Tests in which the session must not outlive its host pass the
// keep-alive flag alone.
constexpr uint32_t kLan = platform::kSessionKeepAlive | platform::kSessionMigrateHost;

class PeerSessionTest : public ::testing::Test {
protected:
    // The link time-out of 2000 ms also bounds the socket loop below, which allows 4000 ms for the
    // host to close a link.
    void SetUp() override { fixtures::UseLoopbackSessions(2000); }
    // A hosted session that the others find through its discovery port.
    std::unique_ptr<PeerNode> StartHost(uint32_t maxPlayers, uint32_t flags = kLan) {
        auto host = std::make_unique<PeerNode>();
        EXPECT_EQ(host->Host(maxPlayers, flags), PeerResult::Ok);
        // The configured port is 0, so the real one exists only after Host has opened the session.
        // The target is shared: a later call replaces it for every node.
        fixtures::AskHostAt(host->session.DiscoveryPort());
        return host;
    }
};

TEST_F(PeerSessionTest, CallsBeforeTheirTimeAreRefused) {
    platform::PeerSession s;
    EXPECT_EQ(s.EnumSessions(fixtures::TestApplication(), [](const platform::PeerSessionInfo*) {}), PeerResult::Uninitialized);
    // No provider has this connection. The failed call leaves the session uninitialised, as the
    // next Initialize succeeds.
    EXPECT_EQ(s.Initialize({9}), PeerResult::InvalidParams);
    ASSERT_EQ(s.Initialize(platform::PeerSession::Providers().at(0).connection), PeerResult::Ok);
    EXPECT_EQ(s.Initialize(platform::PeerSession::Providers().at(0).connection), PeerResult::AlreadyInitialized);
    uint32_t id = 0;
    platform::AutoResetEvent e;
    EXPECT_EQ(s.CreatePlayer("x", &e, &id), PeerResult::InvalidObject);
    // Nine places are one too many; other tests here open sessions with eight.
    EXPECT_EQ(s.Open(platform::PeerSessionDesc{fixtures::TestApplication(), {}, 0, 9, "s"}, platform::PeerOpenMode::Host),
              PeerResult::InvalidParams);
    // This instance was not returned by any enumeration, so there is nothing to join.
    EXPECT_EQ(s.Open(platform::PeerSessionDesc{fixtures::TestApplication(), fixtures::TestApplication(7), 0, 0, ""},
                     platform::PeerOpenMode::Join),
              PeerResult::NoSessions);
}

TEST_F(PeerSessionTest, EnumerateJoinAndSendInOrder) {
    auto host = StartHost(8);
    PeerNode a, b;
    const auto found = a.Find();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "host - session");
    EXPECT_EQ(found[0].maxPlayers, 8u);
    // The host's own player is already counted.
    EXPECT_EQ(found[0].players, 1u);
    // An empty result takes the whole 300 ms, because Find returns early only when it has heard
    // something.
    EXPECT_TRUE(a.Find(fixtures::TestApplication(2), 300).empty()) << "another application's sessions are not listed";
    ASSERT_EQ(a.Join("alpha"), PeerResult::Ok);
    ASSERT_EQ(b.Join("bravo"), PeerResult::Ok);
    // 0 cannot be a player's id: it addresses everyone when sending and marks a system message
    // when receiving.
    EXPECT_NE(a.id, 0u);
    EXPECT_NE(a.id, b.id);
    EXPECT_TRUE(host->Saw(PeerSystemKind::PlayerCreated, a.id, 2000));
    EXPECT_TRUE(host->Saw(PeerSystemKind::PlayerCreated, b.id, 2000));
    EXPECT_TRUE(a.Saw(PeerSystemKind::PlayerCreated, b.id, 2000));
    const std::vector<uint32_t> everyone = host->session.Players();
    EXPECT_EQ(everyone.size(), 3u);
    // Comparing whole vectors means that the members must agree on the order of the ids too, not
    // just on the set.
    EXPECT_TRUE(fixtures::WaitUntil([&] { return a.session.Players() == everyone && b.session.Players() == everyone; }, 2000));

    // To one, then to all, from every side; each receiver sees each sender's records in order.
    for (uint8_t n = 0; n < 50; ++n) {
        ASSERT_EQ(a.SendTo(b.id, {1, n}), PeerResult::Ok);
        ASSERT_EQ(b.SendTo(0, {2, n}), PeerResult::Ok);
        ASSERT_EQ(host->SendTo(0, {3, n}), PeerResult::Ok);
    }
    // b gets 50 records from a and 50 from the host, and a gets 50 from b and 50 from the host.
    // The host gets only b's 50, since a writes to b alone.
    ASSERT_TRUE(b.RecordsFrom(100, 5000));
    ASSERT_TRUE(a.RecordsFrom(100, 5000));
    ASSERT_TRUE(host->RecordsFrom(50, 5000));
    // The second payload byte counts from 0 for each sender, so a record lost, repeated or out of
    // turn breaks the comparison: without number 3, {1, 4} would meet an expected {1, 3}. The
    // final count catches records missing at the end. A record sent to all keeps 0 as its
    // destination and does not show the receiver's id.
    auto check = [](const PeerNode& node, uint32_t sender, uint8_t tag, uint32_t to) {
        uint8_t next = 0;
        for (const auto& r : node.records)
            if (r.from == sender) {
                EXPECT_EQ(r.bytes, (std::vector<uint8_t>{tag, next})) << "from " << sender;
                EXPECT_EQ(r.to, to);
                ++next;
            }
        EXPECT_EQ(next, 50);
    };
    check(b, a.id, 1, b.id);
    check(a, b.id, 2, 0);
    check(a, host->id, 3, 0);
    check(*host, b.id, 2, 0);
    // The exact count also shows that the host does not receive its own records to all.
    EXPECT_EQ(host->records.size(), 50u) << "a record to one player reaches no other";

    EXPECT_EQ(a.SendTo(0xDEAD, {1}), PeerResult::InvalidPlayer);
    EXPECT_EQ(a.session.Send(b.id, a.id, "x", 1), PeerResult::InvalidPlayer) << "only from one's own player";
    // One byte above the largest payload is refused as a whole and not split into two frames.
    EXPECT_EQ(a.SendTo(0, std::vector<uint8_t>(platform::kMaxFramePayload + 1)), PeerResult::SendTooBig);
}

TEST_F(PeerSessionTest, BufferTooSmallGivesTheSizeAndKeepsTheMessage) {
    auto host = StartHost(2, platform::kSessionKeepAlive);
    PeerNode a;
    ASSERT_EQ(a.Join("alpha"), PeerResult::Ok);
    ASSERT_EQ(a.SendTo(host->id, std::vector<uint8_t>(1116, 0x5A)), PeerResult::Ok);
    ASSERT_TRUE(host->Saw(PeerSystemKind::PlayerCreated, a.id, 2000));
    ASSERT_EQ(platform::WaitForEvent(host->arrival, 2000), 0);
    std::vector<uint8_t> buffer(16);
    uint32_t from = 0, to = 0;
    size_t size = 0;
    ASSERT_TRUE(fixtures::WaitUntil(
        [&] {
            // The size is both input and output, so it is set to the capacity before each try;
            // otherwise a value left by the last call would be taken for the buffer's size.
            size = buffer.size();
            return host->session.Receive(&from, &to, buffer.data(), &size) == PeerResult::BufferTooSmall;
        },
        2000));
    // The 16-byte buffer could not hold the record, but the call reported the 1116 bytes needed.
    EXPECT_EQ(size, 1116u);
    buffer.resize(size);
    ASSERT_EQ(host->session.Receive(&from, &to, buffer.data(), &size), PeerResult::Ok);
    EXPECT_EQ(from, a.id);
    EXPECT_EQ(buffer, std::vector<uint8_t>(1116, 0x5A));
    // Only the successful call removed the message, and it removed it once.
    EXPECT_EQ(host->session.Receive(&from, &to, buffer.data(), &size), PeerResult::NoMessages);
}

TEST_F(PeerSessionTest, FullSessionAndForeignHelloAreRefused) {
    auto host = StartHost(2, platform::kSessionKeepAlive);
    PeerNode a, third;
    ASSERT_EQ(a.Join("alpha"), PeerResult::Ok);
    // The host and alpha fill both places. Join would return NoSessions if the search came back
    // empty, so this result also shows that a full session is still listed.
    EXPECT_EQ(third.Join("charlie"), PeerResult::NoNewPlayers);

    // A hand-made newcomer: a HELLO of another application is refused; a DATA before any
    // HELLO, an id the host never announced and a broken header each end the link.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // Whether a refusal frame must arrive before the link closes; the close itself is expected
        // in every case.
        bool refused;
    };
    platform::HelloPayload foreign;
    foreign.application = fixtures::TestApplication(9);
    platform::HelloPayload claims;
    claims.application = fixtures::TestApplication();
    claims.claimedId = 12345;
    const Case cases[] = {
        {"foreign application", platform::EncodeFrame({platform::FrameType::Hello, 1, 0, 0, 0, platform::EncodeHello(foreign)}), true},
        {"data first", platform::EncodeFrame({platform::FrameType::Data, 1, 0, 5, 0, {1, 2, 3}}), false},
        {"unannounced id", platform::EncodeFrame({platform::FrameType::Hello, 1, 0, 0, 0, platform::EncodeHello(claims)}), true},
        {"broken header", {'V', 'Z', 7, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int s = platform::OpenStreamSocket(platform::kInternetFamily);
        // This is the port for stream links, not the discovery port that enumeration uses.
        ASSERT_EQ(platform::ConnectStream(s, 0x7F000001, host->session.ListenPort()), 0);
        ASSERT_EQ(platform::SendAll(s, c.bytes.data(), c.bytes.size(), 1000), int(c.bytes.size()));
        // Read until the host closes the link, at most its time-out and a little.
        std::vector<uint8_t> got;
        uint8_t buffer[512];
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(4000);
        bool closed = false;
        while (!closed && std::chrono::steady_clock::now() < end) {
            int fd = s;
            uint16_t ready = 0;
            platform::WaitSockets(&fd, &ready, 1, 50);
            // The -2 stands for nothing ready yet and keeps the loop going, while 0 or -1 from the
            // read counts as closed.
            const int n = ready ? platform::ReceiveSome(s, buffer, sizeof buffer) : -2;
            if (n > 0) got.insert(got.end(), buffer, buffer + n);
            closed = n == 0 || n == -1;
        }
        platform::CloseSocket(s);
        EXPECT_TRUE(closed);
        platform::FrameSplitter split(platform::FrameSplitter::Mode::Strict);
        // Split only after the loop, because one read may end in the middle of a frame.
        split.Feed(got.data(), got.size());
        std::vector<uint8_t> frame;
        bool refused = false;
        while (split.Next(&frame)) {
            platform::PeerFrame f;
            uint32_t reason = 0;
            // Both refused cases must give this same reason: an unannounced id is answered just
            // like a foreign application.
            if (platform::DecodeFrame(frame.data(), frame.size(), &f) && f.type == platform::FrameType::Refuse &&
                platform::DecodeU32(f.payload, &reason))
                refused = reason == uint32_t(platform::RefuseReason::NoSuchSession);
        }
        EXPECT_EQ(refused, c.refused);
    }
    // Still the host and alpha: none of the four connections became a player.
    EXPECT_EQ(host->session.Players().size(), 2u);
}

// Two players without migration: the joiner's leaving frees its place, the host's ends the
// joiner's session.
TEST_F(PeerSessionTest, TwoPlayerDepartures) {
    auto host = StartHost(2, platform::kSessionKeepAlive);
    PeerNode a;
    ASSERT_EQ(a.Join("alpha"), PeerResult::Ok);
    const uint32_t first = a.id;
    ASSERT_EQ(a.session.DestroyPlayer(a.id), PeerResult::Ok);
    EXPECT_TRUE(host->Saw(PeerSystemKind::PlayerDestroyed, first, 2000));
    EXPECT_EQ(host->session.Players().size(), 1u);

    // The session has two places, so bravo can join only because alpha's was given back.
    PeerNode b;
    ASSERT_EQ(b.Join("bravo"), PeerResult::Ok);
    ASSERT_EQ(host->session.DestroyPlayer(host->id), PeerResult::Ok);
    EXPECT_TRUE(b.Saw(PeerSystemKind::PlayerDestroyed, host->id, 2000));
    // The loss concerns the session and no single player, so the player number is 0.
    EXPECT_TRUE(b.Saw(PeerSystemKind::SessionLost, 0, 2000));
    EXPECT_EQ(b.SendTo(0, {1}), PeerResult::SessionLost);
}

// The host leaves; the survivor with the lowest id takes over, tells the others, answers
// enumerations, and admits a newcomer into the same session.
TEST_F(PeerSessionTest, HostMigrationWithThreeAndEight) {
    for (int players : {3, 8}) {
        SCOPED_TRACE(players);
        auto host = StartHost(8);
        std::vector<std::unique_ptr<PeerNode>> members;
        // Starts at 1 because the host is one of the players: 3 means two joiners and 8 means
        // seven.
        for (int i = 1; i < players; ++i) {
            members.push_back(std::make_unique<PeerNode>());
            ASSERT_EQ(members.back()->Join("m" + std::to_string(i)), PeerResult::Ok);
        }
        const auto everyone = host->session.Players();
        ASSERT_EQ(everyone.size(), size_t(players));
        // The host may leave only once each member lists everyone; the checks below are about
        // survivors who already know one another.
        for (auto& m : members) ASSERT_TRUE(fixtures::WaitUntil([&] { return m->session.Players() == everyone; }, 3000));

        const uint32_t oldHost = host->id;
        ASSERT_EQ(host->session.DestroyPlayer(oldHost), PeerResult::Ok);
        // Destroys the old host's session completely, so any answer from here on comes from a
        // survivor.
        host.reset();
        uint32_t lowest = UINT32_MAX;
        // Worked out from the ids themselves, so the test does not depend on ids rising in the
        // order of joining.
        for (auto& m : members) lowest = std::min(lowest, m->id);
        PeerNode* heir = nullptr;
        for (auto& m : members) {
            EXPECT_TRUE(m->Saw(PeerSystemKind::PlayerDestroyed, oldHost, 3000));
            EXPECT_TRUE(fixtures::WaitUntil([&] { return m->session.HostId() == lowest; }, 3000));
            if (m->id == lowest) heir = m.get();
        }
        ASSERT_NE(heir, nullptr);
        EXPECT_TRUE(heir->Saw(PeerSystemKind::BecameHost, lowest, 1000));
        for (auto& m : members)
            if (m.get() != heir) {
                // With a time-out of 0 this takes what is waiting and looks once, without delaying
                // the test for a message that should not come.
                EXPECT_FALSE(m->Saw(PeerSystemKind::BecameHost, m->id, 0));
            }

        // Discovery still points at the port of the host that left, so it must be turned to the
        // heir before the newcomer searches.
        fixtures::AskHostAt(heir->session.DiscoveryPort());
        PeerNode late;
        // In the run with eight players, seven survivors remain and the newcomer takes the place
        // the old host freed.
        ASSERT_EQ(late.Join("late"), PeerResult::Ok);
        ASSERT_EQ(late.SendTo(0, {7}), PeerResult::Ok);
        // Nobody has sent a record before this one, so a single record at each survivor proves
        // that the newcomer reaches them all, the heir included.
        for (auto& m : members) EXPECT_TRUE(m->RecordsFrom(1, 3000));
    }
}

}  // namespace
