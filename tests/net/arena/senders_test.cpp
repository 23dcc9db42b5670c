/*
 * Sends arena messages over a game connection and compares the fields the test server decoded with
 * the arguments given. The first test sends messages of several groups and ends with a radio talk
 * line; waiting for that line covers the rest, because they travel in order on one connection. The
 * second packs a user update, sends it, and checks clamping, truncation and the order of the
 * angles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net/arena/arna_group.h"
#include "net/arena/pc_group.h"
#include "net/arena/pi_group.h"
#include "net/arena/rm_group.h"
#include "net/arena/wp_group.h"
#include "tests/net/arena/arena_fixture.h"

using namespace arena_test;
namespace wire = nettest::arena;

namespace {

// Keeps just the number of each field; text and array fields hold their content in bytes or
// elements, so the tests read those directly.
std::vector<int64_t> Numbers(const nettest::Heard& heard) {
    std::vector<int64_t> out;
    for (const nettest::WireValue& v : heard.fields) out.push_back(v.number);
    return out;
}

// Each sender's fields as the server decodes them.
TEST_F(ArenaTest, SendersFillTheirFieldsInTableOrder) {
    const HitPair pair{17, 0};
    arnaSendObjectDamageResponse(connection, 612);
    pcSendExitFlight(connection, 0, 1, 0, 0);
    piSendPlayerPlaneDamage(connection, 0, 0xFF000001u);
    rmSendRadioTune(connection, 0, 21);
    wpSendWeaponHitObject(connection, 40, 1279, 0, 0);
    wpSendWeaponHitObject(connection, 300, 5, 0, 0);
    wpSendHitScoredOnBadguy(connection, 0x3000001, 1, &pair);
    rmSendRadioTalk(connection, 100, 0x1234, ".plane 3");

    // This wait has to come before the MessagesOf calls, which return what has arrived so far and
    // do not wait themselves.
    ASSERT_EQ(Heard(wire::kRm, rmRADIO_TALK).size(), 1u);
    EXPECT_EQ(Numbers(server.MessagesOf(wire::kArna, arnaOBJECT_DAMAGE_RESPONSE).at(0)), (std::vector<int64_t>{612}));
    EXPECT_EQ(Numbers(server.MessagesOf(wire::kPc, pcEXIT_FLIGHT).at(0)), (std::vector<int64_t>{0, 1, 0, 0}));
    // The top bit of the value is set and the field is decoded as signed, so 0xFF000001 is
    // expected as -16777215.
    EXPECT_EQ(Numbers(server.MessagesOf(wire::kPi, piSET_PLAYER_PLANE_DAMAGE).at(0)),
              (std::vector<int64_t>{0, int32_t(0xFF000001u)}));
    EXPECT_EQ(Numbers(server.MessagesOf(wire::kRm, rmRADIO_TUNE).at(0)), (std::vector<int64_t>{0, 21}));
    const auto hits = server.MessagesOf(wire::kWp, wpWEAPON_HIT_OBJECT);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(Numbers(hits[0]), (std::vector<int64_t>{40, 1279, 0, 0}));
    // A percentage beyond its byte is held at 255 instead of wrapping.
    EXPECT_EQ(hits[1].fields.at(0).number, 255);
    const nettest::Heard scored = server.MessagesOf(wire::kWp, wpHIT_SCORED_ON_BADGUY).at(0);
    EXPECT_EQ(scored.fields.at(0).number, 0x3000001);
    ASSERT_EQ(scored.fields.at(1).elements.size(), 1u);
    EXPECT_EQ(scored.fields[1].elements[0].at(0).number, 17);
    EXPECT_EQ(scored.fields[1].elements[0].at(1).number, 0);
    const nettest::Heard talk = server.MessagesOf(wire::kRm, rmRADIO_TALK).at(0);
    EXPECT_EQ(talk.fields.at(0).number, 100);
    EXPECT_EQ(talk.fields.at(1).number, 0x1234);
    EXPECT_EQ(talk.fields.at(2).bytes, ".plane 3");
}

TEST_F(ArenaTest, UserUpdateCarriesAnglesInTenthsOfDegreesPitchFirst) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    piPackUserUpdate(4, {nan, 1e12, -123.9}, {500.7, -20.2, 0}, {1, 2, 3}, {0.25, 0.5, 3.0}, {0, 0.1, -0.1});
    piSendUserUpdate(connection, 123456);
    const std::vector<int64_t> f = Numbers(Heard(wire::kPi, piUSER_UPDATE).at(0));
    ASSERT_EQ(f.size(), 17u);
    EXPECT_EQ(f[0], 123456);
    EXPECT_EQ(f[1], 4);
    // Positions through the clamped truncation: NaN as 0, beyond the range its nearest end.
    EXPECT_EQ(f[2], 0);
    EXPECT_EQ(f[3], std::numeric_limits<int32_t>::max());
    // Truncation goes towards zero: -123.9 gives -123, where rounding down would give -124.
    EXPECT_EQ(f[4], -123);
    EXPECT_EQ(f[5], 500);
    EXPECT_EQ(f[6], -20);
    EXPECT_EQ((std::vector<int64_t>(f.begin() + 8, f.begin() + 11)), (std::vector<int64_t>{1, 2, 3}));
    // (roll 0.25, pitch 0.5, heading 3.0) travel as pitch, roll, heading.
    EXPECT_EQ(f[11], 286);
    EXPECT_EQ(f[12], 143);
    // Radians are scaled by 1800/pi and cut: 0.5 gives 286.48 and so 286, 3.0 gives 1718.87 and so
    // 1718, where rounding would give 1719.
    EXPECT_EQ(f[13], 1718);
    // The last triple uses the same order and scale, so 0.1 becomes 57 and -0.1 becomes -57.
    EXPECT_EQ(f[14], 57);
    EXPECT_EQ(f[15], 0);
    EXPECT_EQ(f[16], -57);
}

}  // namespace
