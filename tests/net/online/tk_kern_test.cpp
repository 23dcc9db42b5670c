/*
 * Tests the ticket client one request at a time against test servers on loopback, after comparing
 * the message tables with the servers' own. Login gives the connection index that the list and
 * ticket requests then take, while PresentTicket opens a connection of its own to the host and
 * port in the ticket. Servers are given standard answers from a TicketService or GameService, and
 * a test takes one out or sends another to make a single step fail. Results are read from the
 * return value, `text`, the number of open sockets and the messages the server heard.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/net/online/online_fixture.h"
#include "tools/nettest/wire_codec.h"

using namespace online;
namespace tk = nettest::tk;

namespace {

// Every row of the login's groups against the test servers' own tables: same name and format,
// and a field size that an independent count of the format gives.
TEST(OnlineTables, RowsMatchTheProtocolAndTheirFormats) {
    // A message group's number, the client's rows for it and how many there are.
    struct Group {
        uint8_t number;
        const MsgDef* rows;
        int count;
    } groups[] = {
        {0, TicketTable(), kTkMessages}, {29, GameConnectionTable(), kCnMessages}, {10, PlayerIdTable(), kIdMessages}};
    for (const Group& g : groups) {
        int count = 0;
        const nettest::OnlineMessage* theirs = nettest::OnlineGroup(g.number, &count);
        // The loop below indexes the client's rows by the servers' count, so a difference has to
        // stop the test here.
        ASSERT_EQ(count, g.count) << "group " << int(g.number);
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(theirs[i].name);
            // A row's id is its place in the table, which is why the loop at the end can look rows
            // up by message id.
            EXPECT_EQ(g.rows[i].id, uint32_t(i));
            EXPECT_STREQ(g.rows[i].name, theirs[i].name);
            EXPECT_STREQ(g.rows[i].format, theirs[i].format);
            // Each slot of a format takes 4 bytes.
            EXPECT_EQ(g.rows[i].fieldSize, uint32_t(nettest::SlotCount(theirs[i].format) * 4));
        }
    }
    // The frames that carry credentials stay out of the byte dumps.
    for (uint32_t id = 0; id < kTkMessages; ++id)
        EXPECT_EQ(TicketTable()[id].noDump, id == tkLOGIN || id == tkPRESENT_TICKET || id == tkNEW_ISSUED_TICKET)
            << TicketTable()[id].name;
}

class TicketClientTest : public OnlineTest {};

TEST_F(TicketClientTest, ALoginIsAnsweredOnItsConnectionWhichStaysOpen) {
    nettest::ProtocolServer server;
    nettest::ServeTickets(server, {});
    const int connection = Login(server);
    // SetUp has reset the kernel, and the first connection after that gets index 1. The other
    // tests take an index above 0 as a good login.
    EXPECT_EQ(connection, 1);
    EXPECT_EQ(text, "Login OK");
    EXPECT_EQ(OpenSockets(), 1);
    const auto logins = server.MessagesOf(0, tk::kLogin);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].fields[0].bytes, "pilot");
    EXPECT_EQ(logins[0].fields[1].bytes, "hunter2");
}

// The name is lower-cased in the caller's buffer too; the password travels as typed; both are
// cut to their 19-character fields.
TEST_F(TicketClientTest, TheLoginNameIsLowerCasedAndBothTextsAreCutToTheirFields) {
    // The second row shows the cut: 26 letters go out as the 19 from a to s, and a password of 22
    // characters loses its last three. The caller's buffer is lower-cased over its full length and
    // not cut.
    struct Case {
        const char* name;
        const char* password;
        const char* sentName;
        const char* sentPassword;
    } cases[] = {
        {"PiLoT", "HuNter2", "pilot", "HuNter2"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789abcdefghijKL", "abcdefghijklmnopqrs", "0123456789abcdefghi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nettest::ProtocolServer server;
        nettest::ServeTickets(server, {});
        const int connection = Login(server, c.name, c.password);
        ASSERT_GT(connection, 0);
        std::string lowered = c.name;
        // tolower is undefined for a negative char, hence the cast.
        for (char& ch : lowered) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(std::string(loginName), lowered);
        const auto logins = server.MessagesOf(0, tk::kLogin);
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(logins[0].fields[0].bytes, c.sentName);
        EXPECT_EQ(logins[0].fields[1].bytes, c.sentPassword);
        // The next row logs in at a new server, and this connection would otherwise stay open
        // beside it.
        SkClose(connection);
    }
}

// Three failures, each with its own text: the server refuses, the server stays silent, or nobody
// listens at the port. All return -1, and the first two had a socket to close.
TEST_F(TicketClientTest, ARefusedOrUnansweredLoginClosesItsSocketWithTheReason) {
    nettest::ProtocolServer refusing;
    nettest::TicketService service;
    service.loginOk = false;
    service.loginText = "Unknown member or wrong password";
    nettest::ServeTickets(refusing, service);
    EXPECT_EQ(Login(refusing), -1);
    EXPECT_EQ(text, "Unknown member or wrong password");
    EXPECT_EQ(OpenSockets(), 0);

    // With no answers set the server accepts the connection and stays silent, so this login costs
    // its whole wait.
    nettest::ProtocolServer silent;
    EXPECT_EQ(Login(silent), -1);
    EXPECT_EQ(text, "LOGIN TIMEOUT ERROR");
    EXPECT_EQ(OpenSockets(), 0);
    EXPECT_TRUE(silent.WaitFor([&] { return silent.OpenConnections() == 0; }));

    // A port that refuses the connection gives the same text as an unknown host would suggest,
    // though the address itself is valid.
    const uint16_t nobody = nettest::TestServer::RefusingPort();
    std::strcpy(loginName, "pilot");
    EXPECT_EQ(LoginToTicketServer("127.0.0.1", nobody, loginName, "pw", &text), -1);
    EXPECT_EQ(text, "HOST NOT FOUND");
}

// A login answer on another connection (here one opened before to a second server) changes
// nothing: the login still times out.
TEST_F(TicketClientTest, ALoginAnswerOnAnotherConnectionIsIgnored) {
    // Its answer is a good login sent as soon as the connection opens, so the client would wrongly
    // succeed if it didn't check which connection an answer came from.
    nettest::ProtocolServer impostor;
    impostor.OnConnect([](int) { return std::vector<nettest::Answer>{nettest::LoginResponse(true, "")}; });
    const int other = SkConnect("127.0.0.1", impostor.port(), 2, PkResetRxBuffer, PkReceive, nullptr);
    ASSERT_GT(other, 0);
    nettest::ProtocolServer silent;
    EXPECT_EQ(Login(silent), -1);
    EXPECT_EQ(text, "LOGIN TIMEOUT ERROR");
    // The socket left is the one to the impostor; the silent server's was closed by the timeout.
    EXPECT_EQ(OpenSockets(), 1);
}

// What a test keeps of an arena row. The texts are copied into strings, so nothing here depends on
// the row once the callback has returned.
struct Row {
    std::string name;
    uint32_t rate;
    std::string userType;
    uint32_t current;
};
// Global because the callback is a plain function and can't capture; a test has to clear it before
// each list request.
std::vector<Row> rows;
// The two numbers check that RequestGameList hands its last two arguments on to the callback
// unchanged.
void KeepRow(const ArenaRow* row, intptr_t user1, intptr_t user2) {
    EXPECT_EQ(user1, 11);
    EXPECT_EQ(user2, 22);
    rows.push_back(Row{row->info.arenaName, row->rate, row->userType, row->info.currentPlayers});
}

std::vector<nettest::Arena> ThreeArenas() {
    return {{"key-north", "North Sea", 101, 32, 4, 1250},
            {"key-coral", "Coral Reef", 102, 16, 16, 5},
            {"key-atoll", "Atoll", 103, 8, 1, 0}};
}

// A list whose end never comes returns -1, yet the three arenas that did arrive still reach the
// callback with their rates. When the server doesn't answer the user type, "Default" takes its
// place and the list still succeeds.
TEST_F(TicketClientTest, TheGameListReachesTheCallbackFromTheLastArenaToTheFirst) {
    struct Case {
        bool ends;
        bool userType;
        int result;
        const char* wantType;
    } cases[] = {{true, true, 0, "Member"}, {false, true, -1, "Member"}, {true, false, 0, "Default"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ends " << c.ends << " user type " << c.userType);
        nettest::ProtocolServer server;
        nettest::TicketService service;
        service.arenas = ThreeArenas();
        service.listEnds = c.ends;
        service.answersUserType = c.userType;
        nettest::ServeTickets(server, service);
        const int connection = Login(server);
        ASSERT_GT(connection, 0);
        rows.clear();
        EXPECT_EQ(RequestGameList(connection, kTkGameIdentifier, 0, 0, KeepRow, 11, 22), c.result);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].name, "Atoll");
        EXPECT_EQ(rows[1].name, "Coral Reef");
        EXPECT_EQ(rows[2].name, "North Sea");
        EXPECT_EQ(rows[2].rate, 1250u);
        EXPECT_EQ(rows[1].current, 16u);
        // One rate is asked for each arena, in the callback's order. Field 3 is the arena's key
        // and field 4 the user type, which is why the type has to be settled before the rates.
        const auto rates = server.MessagesOf(0, tk::kRequestGameRate);
        ASSERT_EQ(rates.size(), 3u);
        for (const auto& rate : rates) EXPECT_EQ(rate.fields[4].bytes, c.wantType);
        EXPECT_EQ(rates[0].fields[3].bytes, "key-atoll");
        for (const Row& row : rows) EXPECT_EQ(row.userType, c.wantType);
        // The user type is asked for once a list, not once an arena.
        EXPECT_EQ(server.MessagesOf(0, tk::kRequestUserType).size(), 1u);
        SkClose(connection);
    }
}

// Arenas sent before any list was asked for (here ahead of the login's answer) are dropped.
TEST_F(TicketClientTest, ArenasOutsideAListRequestAreDropped) {
    nettest::ProtocolServer server;
    nettest::TicketService service;
    service.arenas = {ThreeArenas()[0]};
    nettest::ServeTickets(server, service);
    // These two arenas go out on connecting, so they are read while the client still waits for its
    // login answer. The list asked for later holds only North Sea, so a second or third row would
    // be one of these.
    server.OnConnect([](int) {
        return std::vector<nettest::Answer>{nettest::GameInfo(ThreeArenas()[1]), nettest::GameInfo(ThreeArenas()[2])};
    });
    const int connection = Login(server);
    ASSERT_GT(connection, 0);
    rows.clear();
    EXPECT_EQ(RequestGameList(connection, kTkGameIdentifier, 0, 0, KeepRow, 11, 22), 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "North Sea");
}

TEST_F(TicketClientTest, ATicketIsIssuedOrRefusedWithTheServersReason) {
    nettest::ProtocolServer server;
    nettest::TicketService service;
    service.gamePort = 4321;
    service.thirdNumber = 9;
    nettest::ServeTickets(server, service);
    const int connection = Login(server);
    ASSERT_GT(connection, 0);
    // The same ticket is used for all the requests below, so what a failed request does to one
    // already filled in can be seen.
    Ticket ticket{};
    EXPECT_EQ(RequestTicket(connection, 101, 0, "pilot", &ticket, &text), 0);
    EXPECT_STREQ(ticket.ticketId, "TKT-ALPHA-0042");
    EXPECT_EQ(ticket.ticketNumber, 48213u);
    EXPECT_EQ(ticket.checkNumber, 91577u);
    EXPECT_EQ(ticket.thirdNumber, 9u);
    EXPECT_STREQ(ticket.host, "127.0.0.1");
    EXPECT_EQ(ticket.port, 4321);
    const auto requests = server.MessagesOf(0, tk::kRequestTicket);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fields[0].bytes, "pilot");
    EXPECT_EQ(requests[0].fields[2].number, 101);

    // A game id of 0 sends nothing.
    EXPECT_EQ(RequestTicket(connection, 0, 0, "pilot", &ticket, &text), -1);
    // Still the one request from before.
    EXPECT_EQ(server.MessagesOf(0, tk::kRequestTicket).size(), 1u);

    // A ticket number of 0 in the answer means refusal, with the reason in the text.
    service.ticketNumber = 0;
    service.refusal = "Arena is closed for maintenance";
    nettest::ServeTickets(server, service);
    EXPECT_EQ(RequestTicket(connection, 101, 0, "pilot", &ticket, &text), -1);
    EXPECT_EQ(text, "Arena is closed for maintenance");
    // The refusal has overwritten the good ticket from above, so its old number and host can't be
    // used by mistake.
    EXPECT_EQ(ticket.ticketNumber, 0u);
    EXPECT_STREQ(ticket.host, "");
    nettest::ProtocolServer gameServer;
    // -2 is returned before any connection is tried, which sets it apart from -1 for a server that
    // can't be reached.
    EXPECT_EQ(PresentTicket(&ticket), -2);
    EXPECT_EQ(gameServer.Accepted(), 0);

    // Taking the handler out leaves the request unanswered, so the wait runs out.
    server.On(0, tk::kRequestTicket, nullptr);
    EXPECT_EQ(RequestTicket(connection, 101, 0, "pilot", &ticket, &text), -1);
    EXPECT_EQ(text, "Timout requesting ticket");
}

// A received host longer than the ticket's field is cut to 31 characters.
TEST_F(TicketClientTest, ATicketsHostIsCutToItsField) {
    nettest::ProtocolServer server;
    nettest::TicketService service;
    service.gameHost = std::string(60, 'h');
    nettest::ServeTickets(server, service);
    const int connection = Login(server);
    Ticket ticket{};
    ASSERT_EQ(RequestTicket(connection, 101, 0, "pilot", &ticket, &text), 0);
    // Making a string of the field also checks the ending zero: without it the text would run on
    // past the 31 characters.
    EXPECT_EQ(std::string(ticket.host), std::string(31, 'h'));
}

// A game server that sends a ticket while one is awaited from the ticket server changes nothing.
TEST_F(TicketClientTest, ATicketFromAnotherConnectionIsIgnored) {
    nettest::ProtocolServer tickets;
    nettest::ServeTickets(tickets, {});
    // The login still works, but the ticket request gets no answer, so any ticket that arrives can
    // only be the impostor's.
    tickets.On(0, tk::kRequestTicket, nullptr);
    const int connection = Login(tickets);
    nettest::ProtocolServer impostor;
    impostor.OnConnect([](int) { return std::vector<nettest::Answer>{nettest::NewIssuedTicket({})}; });
    ASSERT_GT(SkConnect("127.0.0.1", impostor.port(), 2, PkResetRxBuffer, PkReceive, nullptr), 0);
    Ticket ticket{};
    EXPECT_EQ(RequestTicket(connection, 101, 0, "pilot", &ticket, &text), -1);
    EXPECT_EQ(text, "Timout requesting ticket");
    // Had the impostor's ticket been taken, its number would stand here.
    EXPECT_EQ(ticket.ticketNumber, 0u);
}

// A good presentation returns the connection's index, here 1. Silence gives -3 and a refusal -4,
// and both close the socket again.
TEST_F(TicketClientTest, APresentedTicketOpensTheGameConnectionOrClosesIt) {
    struct Case {
        bool answers;
        bool accepts;
        int result;
    } cases[] = {{true, true, 1}, {false, false, -3}, {true, false, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        nettest::ProtocolServer server;
        if (c.answers) {
            game.acceptsTicket = c.accepts;
            nettest::ServeGame(server, game);
        }
        Ticket ticket = IssuedTicket(server.port());
        EXPECT_EQ(PresentTicket(&ticket), c.result);
        EXPECT_EQ(OpenSockets(), c.result > 0 ? 1 : 0);
        const auto presented = server.MessagesOf(0, tk::kPresentTicket);
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_EQ(presented[0].fields[0].bytes, "tkt-alpha-0042");
        // The id is lower-cased in the caller's ticket as well as in the message, just as a login
        // does with the name.
        EXPECT_STREQ(ticket.ticketId, "tkt-alpha-0042");
        EXPECT_EQ(presented[0].fields[1].number, 48213);
        EXPECT_EQ(presented[0].fields[2].number, 91577);
        // Drops the connection of a good row and starts the indexes afresh, so that each row's
        // first connection is 1 again. After a reset the kernel needs SkInit before it can
        // connect.
        SkResetForTests();
        ASSERT_EQ(SkInit(20, 16000), 0);
    }
    // Nobody listens at this port, so the failure comes before the ticket is sent.
    Ticket unreachable = IssuedTicket(nettest::TestServer::RefusingPort());
    EXPECT_EQ(PresentTicket(&unreachable), -1);
}

// The messages only servers should get close the ticket server's connection.
TEST_F(TicketClientTest, KillAndServerMessagesCloseTheConnection) {
    // A kill and two ticket messages that a client has no use for. The fields are filled in to
    // suit each message's format; their values don't matter here.
    const nettest::Answer closers[] = {
        nettest::Kill(),
        nettest::Reply(0, tk::kPresentTicket, {nettest::Text("x"), nettest::Number(1), nettest::Number(2)}),
        nettest::Reply(0, tk::kBillIssuedTicket,
                       {nettest::Text(""), nettest::Text(""), nettest::Text(""), nettest::Text(""), nettest::Number(0),
                        nettest::Number(0), nettest::Number(0), nettest::Number(0), nettest::Number(0),
                        nettest::Number(0), nettest::Number(0)}),
    };
    for (const nettest::Answer& closer : closers) {
        nettest::ProtocolServer server;
        nettest::ServeTickets(server, {});
        ASSERT_GT(Login(server), 0);
        server.Push(0, {closer});
        // The message is read and the connection closed only while the client polls, so the test
        // has to keep polling until the socket is gone.
        EXPECT_TRUE(PollUntil([] { return OpenSockets() == 0; }));
    }
}

}  // namespace
