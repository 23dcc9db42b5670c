#include <gtest/gtest.h>

#include <chrono>

#include "tests/fixtures/log_capture.h"
#include "tests/net/online/online_fixture.h"

using namespace online;

namespace {

int arenas = 0;
uint32_t chosenGame = 0;
void TakeArena(const ArenaRow* row, intptr_t, intptr_t) {
    ++arenas;
    chosenGame = row->info.gameId;
}

// The whole way from a login to an identified player at the real poll interval, with the
// traffic traces on: nothing in the log gives away the password or the ticket.
class LoginEndToEnd : public OnlineTest {};

// The log's messages without their time stamps, whose digits could hold any number.
std::string Messages(const std::string& log) {
    std::string messages;
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find('\n', at);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(at, end - at);
        const size_t stamp = line.find(':');
        messages += (stamp == std::string::npos ? line : line.substr(stamp)) + "\n";
        at = end + 1;
    }
    return messages;
}

TEST_F(LoginEndToEnd, OnLoopback) {
    SetOnlinePollMsForTests(0);
    NetLogSetSwitch(NET_DEBUG, true);
    NetLogSetSwitch(NET_MSG, true);
    NetLogSetSwitch(NET_COM, true);
    nettest::ProtocolServer gameServer;
    nettest::ServeGame(gameServer, game);
    nettest::ProtocolServer ticketServer;
    nettest::TicketService service;
    service.arenas = {{"key-north", "North Sea", 101, 32, 4, 1250}, {"key-coral", "Coral Reef", 102, 16, 3, 5}};
    service.gamePort = gameServer.port();
    nettest::ServeTickets(ticketServer, service);

    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    const int tickets = Login(ticketServer, "Pilot", "Sw0rdfish-Secret");
    ASSERT_GT(tickets, 0) << text;
    ASSERT_EQ(RequestGameList(tickets, kTkGameIdentifier, 0, 0, TakeArena, 0, 0), 0);
    ASSERT_EQ(arenas, 2);
    Ticket ticket{};
    ASSERT_EQ(RequestTicket(tickets, chosenGame, 0, loginName, &ticket, &text), 0) << text;
    std::string callsign;
    ASSERT_EQ(ConnectToGame(&ticket, &callsign, nullptr, nullptr), 0);
    EXPECT_EQ(callsign, "osprey");
    ASSERT_EQ(idSetPlayerId(GameConnection(), loginName, "osprey", &text), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(2));

    SkClose(tickets);
    EXPECT_EQ(SkPollCount(), 1);
    ASSERT_NE(SkEntry(GameConnection()), nullptr);
    EXPECT_TRUE(SkEntry(GameConnection())->inUse);

    const std::string lines = Messages(log.Text());
    EXPECT_NE(lines.find("COM(Skkern,"), std::string::npos);
    EXPECT_NE(lines.find("DEBUG(tkkern,"), std::string::npos);
    for (const char* secret : {"Sw0rdfish-Secret", "TKT-ALPHA-0042", "tkt-alpha-0042", "48213", "91577"})
        EXPECT_EQ(lines.find(secret), std::string::npos) << secret;
    // Nor in the byte dumps: the password's first bytes as they would be dumped.
    EXPECT_EQ(lines.find("53 77 30 72"), std::string::npos);
}

}  // namespace
