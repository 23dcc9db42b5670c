/*
 * Checks how a call sign is packed into a 32-bit player id and back, and how one is registered
 * with a game server. An id holds a two-bit character set above six five-bit codes; registering
 * needs an open game connection and ends in 0, 1 or -1.
 */
#include <gtest/gtest.h>

#include "tests/fixtures/log_capture.h"
#include "tests/net/online/online_fixture.h"

using namespace online;

namespace {

PlayerId Packed(uint32_t set, std::initializer_list<uint32_t> codes) {
    // The set takes bits 30 and 31 and the codes go below it from bit 25 down, so at most six fit;
    // a seventh would be shifted by -5. Set 1 with codes 0, 1, 2, 2, 2, 2 gives 1074858050.
    PlayerId id = set << 30;
    int shift = 25;
    for (uint32_t code : codes) {
        id |= code << shift;
        shift -= 5;
    }
    return id;
}

TEST(PlayerIds, CallSignsPackIntoSixCodesAndACharacterSet) {
    struct Case {
        const char* callsign;
        PlayerId id;
        const char* unpacked;
    } cases[] = {
        {"abcdef", Packed(0, {0, 1, 2, 3, 4, 5}), "abcdef"},
        {"AbCdef", Packed(1, {0, 1, 2, 3, 4, 5}), "ABCDEF"},
        {"ab*", Packed(0, {0, 1, 31, 31, 31, 31}), "ab****"},
        {"z-+=<>", Packed(0, {25, 26, 27, 28, 29, 30}), "z-+=<>"},
        {"7bc", Packed(0, {0, 1, 2, 2, 2, 2}), "abcccc"},
        {"7BC", Packed(1, {0, 1, 2, 2, 2, 2}), "ABCCCC"},
        {"a?b", Packed(0, {0, 0, 1, 1, 1, 1}), "aabbbb"},
        {"", 0, "aaaaaa"},
        {"osprey-x", Packed(0, {14, 18, 15, 17, 4, 24}), "osprey"},
    };
    // A short name is filled up with its last code, so 7bc becomes 0, 1, 2, 2, 2, 2, and a
    // character without a code, such as 7 or ?, becomes 0. Letter case is kept once for the whole
    // name, and characters after the sixth are dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callsign);
        EXPECT_EQ(idEncodeName(c.callsign), c.id);
        // Six characters and the terminating zero.
        char out[7];
        idDecodeName(c.id, out);
        EXPECT_STREQ(out, c.unpacked);
    }
}

TEST(PlayerIds, ACharacterSetAboveOneIsLoggedAndReadAsLowerCase) {
    NetLogResetForTests();
    char out[7];
    LogCapture log;
    idDecodeName(Packed(3, {0, 1, 2, 3, 4, 5}), out);
    EXPECT_STREQ(out, "abcdef");
    EXPECT_NE(log.Text().find("ERROR(idkern,"), std::string::npos);
    EXPECT_NE(log.Text().find("Char Set > 1"), std::string::npos);
}

class SetPlayerIdTest : public OnlineTest {
protected:
    int Register(nettest::ProtocolServer& server) {
        nettest::ServeGame(server, game);
        Ticket ticket = IssuedTicket(server.port());
        EXPECT_EQ(ConnectToGame(&ticket, nullptr, nullptr, nullptr), 0);
        // A known text shows whether the call wrote to it; an accepted call sign leaves it alone.
        text = "untouched";
        return idSetPlayerId(GameConnection(), "pilot", "Kestrel", &text);
    }
};

TEST_F(SetPlayerIdTest, ACallSignIsAcceptedRefusedWithTheServersTextOrUnanswered) {
    nettest::ProtocolServer accepting;
    EXPECT_EQ(Register(accepting), 0);
    EXPECT_EQ(text, "untouched");
    const auto sent = accepting.MessagesOf(10, nettest::id::kSetPlayerId);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fields[0].bytes, "pilot");
    EXPECT_EQ(sent[0].fields[1].bytes, "Kestrel");
    CloseGameConnection();

    nettest::ProtocolServer refusing;
    game.acceptsCallsign = false;
    EXPECT_EQ(Register(refusing), 1);
    EXPECT_EQ(text, "That call sign is taken.");
    CloseGameConnection();

    nettest::ProtocolServer silent;
    nettest::ServeGame(silent, game);
    // The null handler takes away the answer ServeGame had set up. It has to come between
    // ServeGame and the request, which is why Register cannot be used here.
    silent.On(10, nettest::id::kSetPlayerId, nullptr);
    Ticket ticket = IssuedTicket(silent.port());
    ASSERT_EQ(ConnectToGame(&ticket, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(idSetPlayerId(GameConnection(), "pilot", "Kestrel", &text), -1);
    EXPECT_EQ(text, "No response from server");
}

}  // namespace
