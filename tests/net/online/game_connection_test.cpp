/*
 * Takes the client through joining a game: ConnectToGame presents a ticket, waits for the server's
 * version data, checks the banner and rates the versions. The tests fix its result codes together
 * with the state it leaves: 0, -2 and -5 keep the connection open, while -1, -3 and -4 leave none.
 * `game` describes what the scripted server will answer, so a test sets it before connecting. The
 * last test covers OnlineWait, which polls for an answer and ends early on a stop request.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "platform/base/stop_signal.h"

#include "tests/fixtures/temp_dir.h"
#include "tests/net/online/online_fixture.h"

using namespace online;
namespace tk = nettest::tk;

namespace {

class GameConnectionTest : public OnlineTest {
protected:
    // Presents a ticket to `server` and rates its version data.
    int Connect(nettest::ProtocolServer& server) {
        // The server's answers are set up before the ticket is issued for its port and the client
        // connects.
        nettest::ServeGame(server, game);
        ticket = IssuedTicket(server.port());
        return ConnectToGame(&ticket, &callsign, &message, &failure);
    }

    // Kept in the fixture so that a test can pass the same ticket to a second ConnectToGame.
    Ticket ticket{};
    std::string callsign, message, failure;
};

// Only the units digit and the thousands upwards of a version count; the oldest allowed
// version rules before the newest.
TEST_F(GameConnectionTest, TheVersionIsRatedByItsCountedDigits) {
    struct Case {
        uint32_t newest;
        uint32_t oldest;
        int result;
    } cases[] = {
        {100000, 100000, 0},  {100090, 100000, 0}, {100990, 100000, 0}, {100001, 100000, -5}, {101000, 100000, -5},
        {100000, 101000, -4}, {99000, 101000, -4}, {100990, 100090, 0}, {100000, 100009, -4},
    };
    for (const Case& c : cases) {
        // The client's own version is 100000. A newest of 100990 still rates as equal, because
        // tens and hundreds are left out, but 100001 differs in the units and gives -5. An oldest
        // of 100009 is above the client by its units digit and gives -4.
        SCOPED_TRACE(testing::Message() << c.newest << " " << c.oldest);
        nettest::ProtocolServer server;
        game.newest = c.newest;
        game.oldest = c.oldest;
        EXPECT_EQ(Connect(server), c.result);
        EXPECT_EQ(callsign, "osprey");
        EXPECT_EQ(message, "Clear skies");
        EXPECT_EQ(failure, "");
        // A client that is too old is cut off; one that is merely not the newest stays connected.
        const bool open = c.result != -4;
        EXPECT_EQ(GameConnection() > 0, open);
        EXPECT_EQ(OpenSockets(), open ? 1 : 0);
        // Without this the next round would find a connection open and wait for version data on it
        // instead of presenting its ticket to the new server.
        CloseGameConnection();
    }
}

TEST_F(GameConnectionTest, ABannerThatIsNotTheOperatorsClosesTheConnection) {
    const std::string own = Banner();
    // Flipping one bit of the character at index 10 keeps the length, so the contents have to be
    // compared to notice it.
    const std::string oneOff = own.substr(0, 10) + char(own[10] ^ 1) + own.substr(11);
    for (const std::string& banner : {oneOff, own.substr(0, own.size() - 1), std::string()}) {
        SCOPED_TRACE(banner);
        nettest::ProtocolServer server;
        game.banner = banner;
        EXPECT_EQ(Connect(server), -3);
        EXPECT_EQ(GameConnection(), -1);
        EXPECT_EQ(OpenSockets(), 0);
    }
    // A setting of another length than the operator's line never matches, not even itself.
    ScopedSetting shortBanner(platform::kSettingOnlineBanner, "Short banner ");
    nettest::ProtocolServer server;
    game.banner = "Short banner ";
    EXPECT_EQ(Connect(server), -3);
}

TEST_F(GameConnectionTest, FailedPresentationsAndMissingVersionDataHaveTheirTexts) {
    nettest::ProtocolServer refusing;
    game.acceptsTicket = false;
    EXPECT_EQ(Connect(refusing), -1);
    EXPECT_EQ(failure, "Ticket presented is invalid.");
    // After a refused ticket the value is -4, not the -1 seen after a close; a usable connection
    // is one above 0.
    EXPECT_EQ(GameConnection(), -4);
    EXPECT_EQ(OpenSockets(), 0);

    // A zeroed ticket counts as none. The call sign and message pointers may be null when the
    // caller does not want them.
    Ticket none{};
    EXPECT_EQ(ConnectToGame(&none, nullptr, nullptr, &failure), -1);
    EXPECT_EQ(failure, "No ticket to present.");

    // This server is given no answers, so the connection is made but the presentation goes
    // unanswered.
    nettest::ProtocolServer silent;
    ticket = IssuedTicket(silent.port());
    EXPECT_EQ(ConnectToGame(&ticket, nullptr, nullptr, &failure), -1);
    EXPECT_EQ(failure, "Presenting ticket timed out.");

    ticket = IssuedTicket(nettest::TestServer::RefusingPort());
    EXPECT_EQ(ConnectToGame(&ticket, nullptr, nullptr, &failure), -1);
    EXPECT_EQ(failure, "Unable to connect to game. Please try again.");

    // Accepted, but no version data: the connection stays open.
    nettest::ProtocolServer mute;
    game.acceptsTicket = true;
    nettest::ServeGame(mute, game);
    // Set after ServeGame, so that it takes the place of the usual answer: the ticket is accepted
    // and nothing follows.
    mute.On(0, tk::kPresentTicket,
            [](const nettest::Heard&) { return std::vector<nettest::Answer>{nettest::PresentResponse(true)}; });
    ticket = IssuedTicket(mute.port());
    EXPECT_EQ(ConnectToGame(&ticket, &callsign, &message, &failure), -2);
    EXPECT_EQ(failure, "Unable to begin session. Please try again.");
    EXPECT_GT(GameConnection(), 0);
    EXPECT_EQ(OpenSockets(), 1);
}

// With the connection open a second call waits for the server's next version data and does
// not present the ticket again.
TEST_F(GameConnectionTest, ASecondConnectWaitsForTheNextVersionData) {
    nettest::ProtocolServer server;
    game.newest = 100001;
    // -5 leaves the connection open, which the second call depends on.
    ASSERT_EQ(Connect(server), -5);
    const int connection = GameConnection();
    EXPECT_GT(connection, 0);
    game.newest = 100000;
    // The other call sign tells this version data from the first, which named osprey.
    server.Push(0, {nettest::VersionData(game, "harrier")});
    EXPECT_EQ(ConnectToGame(&ticket, &callsign, &message, &failure), 0);
    EXPECT_EQ(callsign, "harrier");
    EXPECT_EQ(GameConnection(), connection);
    EXPECT_EQ(server.MessagesOf(0, tk::kPresentTicket).size(), 1u);
    EXPECT_EQ(server.Accepted(), 1);
}

TEST_F(GameConnectionTest, AServerThatHangsUpShowsTheLostHostOnceAndAClientCloseShowsNothing) {
    nettest::ProtocolServer server;
    ASSERT_EQ(Connect(server), 0);
    server.Push(0, {nettest::HangUp()});
    EXPECT_TRUE(PollUntil([] { return GameConnection() == -1; }));
    // A few more polls give a second box the chance to appear before the boxes are counted.
    for (int i = 0; i < 5; ++i) SkPoll(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Host connection lost.");
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(OpenSockets(), 0);

    nettest::ProtocolServer again;
    ASSERT_EQ(Connect(again), 0);
    CloseGameConnection();
    EXPECT_EQ(GameConnection(), -1);
    EXPECT_EQ(OpenSockets(), 0);
    // Still the one box from the hang-up: closing from the client's side added none.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(GameConnectionTest, TheClientSaysItIsReadyWithTheOperatorsBanner) {
    nettest::ProtocolServer server;
    ASSERT_EQ(Connect(server), 0);
    EXPECT_GT(cnSendClientIsReady(GameConnection(), Banner().c_str(), 1, 0, kOwnVersion, ""), 0);
    // The send returns before the server has read the message, and taking element 0 of an empty
    // list would be undefined, so the test waits for it.
    ASSERT_TRUE(server.WaitFor([&] { return !server.MessagesOf(29, nettest::cn::kClientIsReady).empty(); }));
    const auto ready = server.MessagesOf(29, nettest::cn::kClientIsReady)[0];
    EXPECT_EQ(ready.fields[0].bytes, Banner());
    EXPECT_EQ(ready.fields[1].number, 1);
    EXPECT_EQ(ready.fields[2].number, 0);
    EXPECT_EQ(ready.fields[3].number, 100000);
}

// The wait tests its answer before every poll and once after the last, so an answer that came
// during the last poll counts; a stop request ends it unanswered.
TEST(OnlineWait, TheAnswerIsTestedAfterTheLastPollAndAStopEndsTheWait) {
    int tests = 0;
    // Twenty polls have 21 tests around them, so an answer on the 21st still counts; below, one
    // that would need a 22nd does not.
    EXPECT_TRUE(OnlineWait(20, [&] { return ++tests == 21; }));
    EXPECT_EQ(tests, 21);
    tests = 0;
    EXPECT_FALSE(OnlineWait(20, [&] { return ++tests > 21; }));
    EXPECT_EQ(tests, 21);

    // Without the handler, the SIGTERM raised next would end the test program.
    platform::InstallStopSignals();
    std::raise(SIGTERM);
    tests = 0;
    EXPECT_FALSE(OnlineWait(20, [&] { return ++tests > 100; }));
    // The request is already pending, yet the answer is tested once before the wait gives up.
    EXPECT_EQ(tests, 1);
    // A request left standing would cut short the waits of later tests in the same process.
    platform::ClearStopRequest();
}

}  // namespace
