/*
 * Sends server messages through the connection to the client's handlers and checks what they leave
 * in the arena session or send back. The fixture supplies the server, the connection and the
 * session; tests inspect session fields after a receive. Answers travel the other way, so a test
 * that counts them first calls Flush, which sends a marker message and waits until the server has
 * heard it. The last test repeats many of the messages with no current session and expects no
 * effect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "net/arena/arna_group.h"
#include "net/arena/bg_group.h"
#include "net/arena/pc_group.h"
#include "net/arena/pi_group.h"
#include "net/arena/rm_group.h"
#include "tests/net/arena/arena_fixture.h"
#include "tools/nettest/arena_bots.h"

using namespace arena_test;
using nettest::Number;
using nettest::Text;
namespace wire = nettest::arena;

namespace {

class ArenaHandlers : public ArenaTest {
protected:
    // Everything the client sent before this has reached the server once it hears this.
    void Flush() {
        // Earlier markers are counted first, so a second Flush in the same test waits for its own.
        const size_t before = server.MessagesOf(wire::kRm, rmRADIO_TUNE).size();
        rmSendRadioTune(connection, 0, 999);
        Heard(wire::kRm, rmRADIO_TUNE, before + 1);
    }
    // The two fields sent as zero play no part in these tests.
    void FillSlot(int slot, uint32_t id, int side, int type) {
        Receive(wire::kBg, wire::kFillSlot,
                {Number(slot), Number(id), Number(side), Number(0), Number(type), Number(0)});
    }
};

// Bit 0 of the flags chooses between 100 and 0 as the new damage, and bit 2 asks for an answer: 5
// sets 100 and is answered, 1 sets 100 silently.
TEST_F(ArenaHandlers, ObjectDamageFlagsAndItsAnswer) {
    struct Case {
        int flags, value;
        bool answered;
    } cases[] = {{4, 0, true}, {5, 100, true}, {1, 100, false}, {0, 0, false}};
    for (int i = 0; i < 4; ++i) {
        // Starting from 50 makes both outcomes, 0 and 100, visible as changes.
        session->objectDamage[10 + i] = 50;
        Receive(wire::kArna, arnaOBJECT_DAMAGE, {Number(10 + i), Number(cases[i].flags), Number(0)});
    }
    // Object numbers outside the table change nothing and get no answer.
    Receive(wire::kArna, arnaOBJECT_DAMAGE, {Number(1280), Number(5), Number(0)});
    Receive(wire::kArna, arnaOBJECT_DAMAGE, {Number(-1), Number(5), Number(0)});
    // Without this wait the list could be read before the answers arrive, and an answer to a
    // number outside the table could be missed.
    Flush();
    std::vector<int64_t> answered;
    for (const nettest::Heard& h : server.MessagesOf(wire::kArna, arnaOBJECT_DAMAGE_RESPONSE))
        answered.push_back(h.fields.at(0).number);
    std::vector<int64_t> expected;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(session->objectDamage[10 + i], cases[i].value) << "flags " << cases[i].flags;
        if (cases[i].answered) expected.push_back(10 + i);
    }
    // Comparing whole lists checks order and count as well: objects 10 and 11, once each.
    EXPECT_EQ(answered, expected);
}

TEST_F(ArenaHandlers, FillSlotJoinsLeavesAndKeepsToTheSlots) {
    FillSlot(3, 0x1234, 2, 5);
    // This is a reference into the session, so the checks after the player leaves see the updated
    // record.
    const RemotePlane& plane = session->remote[3];
    EXPECT_EQ(plane.present, 1);
    EXPECT_EQ(plane.playerId, 0x1234u);
    EXPECT_EQ(plane.sideCode, 2);
    EXPECT_EQ(plane.typeCode, 5);
    // A plane type without a model flies nothing, but the player still holds the slot.
    FillSlot(4, 0x99, 1, 1000);
    EXPECT_EQ(session->remote[4].present, 1);
    EXPECT_EQ(session->remote[4].typeCode, 0);
    // Slot 31 is one past the last record. The loop at the end looks for its id in every record,
    // to show that it was not stored under another index.
    FillSlot(31, 0x77, 1, 1);
    // A fill with zero id, side and type empties the slot. Type code 0 alone does not, as slot 4
    // has just shown.
    FillSlot(3, 0, 0, 0);
    EXPECT_EQ(plane.present, 0);
    for (int i = 0; i < kRemotePlanes; ++i) EXPECT_NE(session->remote[i].playerId, 0x77u) << i;
}

TEST_F(ArenaHandlers, PlaneDamageReachesTheRecordAndTheOwnAircraft) {
    Receive(wire::kBg, wire::kPlaneDamage, {Number(7), Number(0x1FFFF), Number(0xFF000001)});
    EXPECT_EQ(session->remote[7].damageMask, 0x1FFFFu);
    EXPECT_EQ(session->remote[7].stateWord, 0xFF000001u);
    Receive(wire::kPi, piPLANE_DAMAGE, {Number(0xF0), Number(0)});
    EXPECT_EQ(session->pendingOwnDamageMask, 0xF0u);
    // The set message replaces the pending mask; merging it with the earlier one would give 0xF3.
    Receive(wire::kPi, piSET_PLAYER_PLANE_DAMAGE, {Number(0x3), Number(0)});
    EXPECT_EQ(session->pendingOwnDamageMask, 0x3u);
}

// The limit of 38 applies to the text alone, not to the name and colon before it. Packing a name
// does not keep the case of single letters: "Hawker" comes back in capitals, while "osprey" stays
// small. Channel 100 is kept as sent, but 55 is stored as the private channel.
TEST_F(ArenaHandlers, RadioTalkShowsTheSenderAndThirtyEightCharacters) {
    const std::string text(50, 'x');
    Receive(wire::kRm, rmRADIO_TALK, {Number(100), Number(idEncodeName("osprey")), Text(text)});
    Receive(wire::kRm, rmRADIO_TALK, {Number(55), Number(idEncodeName("Hawker")), Text("hi")});
    EXPECT_EQ(std::string(session->chatLines[0]), "osprey:" + std::string(38, 'x'));
    EXPECT_EQ(session->chatChannels[0], 100);
    EXPECT_EQ(std::string(session->chatLines[1]), "HAWKER:hi");
    EXPECT_EQ(session->chatChannels[1], kPrivateChannel);
}

TEST_F(ArenaHandlers, ConfigNewUserAndExitFlight) {
    Receive(wire::kArna, arnaSET_CONFIG,
            {Number(9), Number(1), Number(-2), Number(3), Number(4), Number(5), Number(6), Number(7), Number(8),
             Number(9)});
    // The first number of the message is not part of the stored configuration, so config[i] comes
    // from number i + 1. The -2 shows that the sign survives.
    EXPECT_EQ(session->config[0], 1);
    EXPECT_EQ(session->config[1], -2);
    EXPECT_EQ(session->config[3], 4);
    std::vector<nettest::WireValue> user{Text("abc"), Text("def")};
    // The player's id is the first number after the two texts; the other thirteen are filler.
    for (int i = 0; i < 14; ++i) user.push_back(Number(i == 0 ? 0x2468ACE : 1));
    Receive(wire::kPc, pcNEW_USER, user);
    EXPECT_EQ(GetOwnPlayerId(), 0x2468ACEu);
    session->objectDamage[100] = 100;
    // The first number decides: 12 leaves object damage alone, 13 clears it.
    Receive(wire::kPc, pcEXIT_FLIGHT, {Number(12), Number(0), Number(0), Number(0)});
    EXPECT_EQ(session->objectDamage[100], 100);
    Receive(wire::kPc, pcEXIT_FLIGHT, {Number(13), Number(0), Number(0), Number(0)});
    EXPECT_EQ(session->objectDamage[100], 0);
}

TEST_F(ArenaHandlers, TheServersBotsReachTheRecords) {
    std::vector<nettest::Bot> bots;
    std::string error;
    ASSERT_TRUE(nettest::LoadBots(VZ_ARENA_BOTS, &bots, &error)) << error;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<nettest::BotSample> samples;
    for (const nettest::Bot& bot : bots) {
        frames.push_back(nettest::FillSlotFrame(bot.slot, bot.playerId, bot.sideCode, bot.typeCode));
        // Coarse bots get the -30 as well, but their elements have no time field, so it must not
        // show in the record.
        samples.push_back({bot.slot, bot.coarse, -30, nettest::BotAt(bot, 12.0)});
    }
    // The update goes last, after the fills for all the bots. Its server time is -16 when read as
    // signed, so the offset becomes 500 + 16.
    frames.push_back(nettest::UpdateFrame(0xFFFFFFF0u, {0, 0, 10000}, samples));
    ArenaAdvanceClock(500);
    Receive(std::move(frames));
    EXPECT_EQ(ArenaClockOffset(), 500 + 16);
    for (const nettest::Bot& bot : bots) {
        SCOPED_TRACE(bot.slot);
        const RemotePlane& plane = session->remote[bot.slot];
        EXPECT_EQ(plane.present, 1);
        EXPECT_EQ(plane.hasData, 1);
        EXPECT_EQ(plane.playerId, bot.playerId);
        EXPECT_EQ(plane.coarse, bot.coarse ? 1 : 0);
        // A fine sample is at -16 - 30 + 516 = 470 in local time; a coarse one takes the time of
        // the update, 500.
        EXPECT_EQ(plane.sampleTime, bot.coarse ? 500 : 470);
        const nettest::BotVector& p = nettest::BotAt(bot, 12.0).position;
        // Rounding costs at most half a step on each axis, and the square root of 3 covers all
        // three together: about 7.8 ft for 9 ft steps and 0.87 ft for 1 ft steps.
        const double within = bot.coarse ? 4.5 * std::sqrt(3.0) : 0.5 * std::sqrt(3.0);
        EXPECT_LE(std::hypot(plane.received.x - p.x, plane.received.y - p.y, plane.received.z - p.z), within);
        if (!bot.coarse) {
            const nettest::BotVector& v = nettest::BotAt(bot, 12.0).velocity;
            // Velocity comes in steps of 4 ft/s, so each axis may be off by 2.
            EXPECT_LE(std::hypot(plane.velocity.x - v.x, plane.velocity.y - v.y, plane.velocity.z - v.z),
                      2 * std::sqrt(3.0));
        }
    }
}

// Before the session's first frame there is no current session: what arrives changes nothing
// and asks for no answer.
TEST_F(ArenaHandlers, WithoutASessionEverythingIsIgnored) {
    // The fixture still owns the session object, so the test can check that it was left untouched.
    SetCurrentArenaSession(nullptr);
    // With a session, flags 4 would set this to 0 and send an answer.
    session->objectDamage[20] = 100;
    Receive(
        {nettest::Reply(wire::kArna, arnaOBJECT_DAMAGE, {Number(20), Number(4), Number(0)}).frame,
         nettest::Reply(wire::kArna, arnaSET_CONFIG,
                        {Number(0), Number(1), Number(1), Number(1), Number(1), Number(0), Number(0), Number(0),
                         Number(0), Number(0)})
             .frame,
         nettest::Reply(wire::kBg, wire::kFillSlot, {Number(2), Number(5), Number(1), Number(0), Number(1), Number(0)})
             .frame,
         nettest::Reply(wire::kBg, wire::kPlaneDamage, {Number(2), Number(1), Number(1)}).frame,
         nettest::Reply(wire::kPi, piPLANE_DAMAGE, {Number(1), Number(0)}).frame,
         nettest::Reply(wire::kRm, rmRADIO_TALK, {Number(10), Number(1), Text("hello")}).frame,
         nettest::Reply(wire::kPc, pcEXIT_FLIGHT, {Number(13), Number(0), Number(0), Number(0)}).frame});
    // The marker is sent after the messages are received, so once it is heard, an empty answer
    // list really means that no answer was sent.
    Flush();
    EXPECT_TRUE(server.MessagesOf(wire::kArna, arnaOBJECT_DAMAGE_RESPONSE).empty());
    EXPECT_EQ(session->objectDamage[20], 100);
    EXPECT_EQ(session->config[0], 0);
    EXPECT_EQ(session->remote[2].present, 0);
    EXPECT_EQ(session->remote[2].damageMask, 0u);
    EXPECT_EQ(session->pendingOwnDamageMask, 0u);
    EXPECT_EQ(session->chatLines[0][0], 0);
}

}  // namespace
