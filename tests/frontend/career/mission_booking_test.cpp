/*
 * Books results blocks into the pilot of a game world through ApplyMissionResults and checks what
 * changes in credits, weapons, kills, medals, rank, mail and campaign position. The fixture's Book
 * hands a block to the world and runs one booking, after which the tests read the pilot directly.
 * The table tests assign a fresh CPlayerData before each row, so no money, mail or medal carries
 * over from the row before. Rows sit on both sides of a limit, which makes the tables a record of
 * the rules' exact thresholds.
 */
#include "frontend/career/mission_booking.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "tests/fixtures/results_block.h"

namespace {

// The world with its generic pilot, into which a results block is booked.
struct Booking : ::testing::Test {
    CGameWorld world;
    // A reference to the object the world points at, so `pilot = CPlayerData{}` resets the world's
    // own pilot in place. It is initialised from world and has to be declared after it.
    CPlayerData& pilot = *world.currentPilot;

    // A temporary block given by the caller lives until this call ends, which covers the booking.
    // The returned 1 does not prove that anything was booked, since a world without a pilot gives
    // 1 as well; the tests have to look at the pilot.
    void Book(const ResultsBlock& results) {
        world.missionResults = results.block;
        ASSERT_EQ(ApplyMissionResults(&world, 1), 1);
    }
    // The net worth is the credits alone (the pending price index has no trade-in entry).
    void WorthIsCredits(int32_t credits) {
        pilot.PriceIndex = 12;
        pilot.Credits = credits;
    }
    // The mail ids queued after the new pilot's first one.
    std::vector<int32_t> NewMail() const {
        std::vector<int32_t> ids;
        for (int32_t i = 1; i < pilot.GetMailCount(); ++i) ids.push_back(pilot.GetMail(i));
        return ids;
    }
    void Arm(int32_t wing, int32_t center) {
        // The comma keeps both calls in the loop body: each weapon is put in the inventory and
        // then selected into the set.
        for (int32_t w : {wing, center}) pilot.SetInventoryWeapon(w), pilot.SelectWeapon(w);
    }
};

// Without damage the result is credits + earned - fined, held to at most 988000. 980000 + 20000
// would be 1000000 and ends at 988000, while 1000 - 3000 stays at -2000, so a debt is kept.
TEST_F(Booking, CreditsAreCappedAboveAndMayEndBelowZero) {
    struct Case {
        int32_t credits, earned, fined, want;
    } cases[] = {
        {980000, 20000, 0, 988000},
        {1000, 0, 3000, -2000},
        {5000, 3700, 200, 8500},
        // A damaged block: taken wide, then held to the cap and the 32-bit range.
        {INT_MAX, INT_MAX, INT_MIN, 988000},
        {INT_MIN, INT_MIN, INT_MAX, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credits);
        pilot = CPlayerData{};
        pilot.Credits = c.credits;
        Book(ResultsBlock().Earned(c.earned).Fined(c.fined));
        EXPECT_EQ(pilot.Credits, c.want);
    }
}

// Flags 1 to 5 add up: 2500 + 2000 + 1500 + 1000 + 3500 = 10500, and flag 6 costs nothing. Flag 0
// replaces the sum with a flat 10000, so {0, 1, 5} costs 10000 and not 16000.
TEST_F(Booking, RepairsAreTheSumOfTheDamageFlagsOrTheLostAircraftAlone) {
    struct Case {
        std::vector<int32_t> flags;
        int32_t repairs;
    } cases[] = {
        {{1}, 2500}, {{2}, 2000}, {{3}, 1500}, {{4}, 1000}, {{5}, 3500}, {{6}, 0},
        {{1, 2, 3, 4, 5, 6}, 10500}, {{0}, 10000}, {{0, 1, 5}, 10000},
    };
    for (const Case& c : cases) {
        // Gives each row its own number: {1} traces as 11, the six flags as 61, {0} as 10 and {0,
        // 1, 5} as 30.
        SCOPED_TRACE(c.flags.size() * 10 + c.flags[0]);
        pilot = CPlayerData{};
        pilot.Credits = 50000;
        ResultsBlock results;
        for (int32_t f : c.flags) results.Damaged(f);
        Book(results);
        EXPECT_EQ(pilot.Credits, 50000 - c.repairs);
    }
}

TEST_F(Booking, ALostAircraftTakesItsWeaponsWithIt) {
    // An aircraft other than 0, so that the return to aircraft and price index 0 below is a
    // visible change.
    pilot.SetAircraft(3);
    Arm(3, 4);
    Book(ResultsBlock().Damaged(0).Damaged(1).Damaged(5));
    // A new pilot starts with 5000, so the loss leaves -5000; flags 1 and 5 add no repairs to it.
    EXPECT_EQ(pilot.Credits, 5000 - 10000);
    EXPECT_EQ(pilot.aircraft, 0);
    EXPECT_EQ(pilot.PriceIndex, 0);
    for (int32_t w : {3, 4}) EXPECT_FALSE(pilot.IsInventoryAvailable(w)) << w;
    EXPECT_EQ(pilot.firstWeaponSet.NumAvl, 0);
    EXPECT_EQ(pilot.firstWeaponSet.wingStoreType + pilot.firstWeaponSet.centerStoreType, 0);
}

TEST_F(Booking, ASpentStoreLeavesTheInventoryAndTheSet) {
    Arm(3, 4);
    // The wing and centre stores are booked separately. Spending the wing store leaves NumAvl at 1
    // for the centre store, and spending that one brings it to 0. A spent flag for an empty place
    // must not take the count below 0, which the last booking checks.
    Book(ResultsBlock().WingSpent());
    EXPECT_FALSE(pilot.IsInventoryAvailable(3));
    EXPECT_EQ(pilot.firstWeaponSet.wingStoreType, 0);
    EXPECT_EQ(pilot.firstWeaponSet.NumAvl, 1);
    EXPECT_TRUE(pilot.IsInventoryAvailable(4)) << "the centre store came back";
    EXPECT_EQ(pilot.firstWeaponSet.centerStoreType, 4);

    Book(ResultsBlock().CenterSpent());
    EXPECT_FALSE(pilot.IsInventoryAvailable(4));
    EXPECT_EQ(pilot.firstWeaponSet.NumAvl, 0);
    Book(ResultsBlock().WingSpent().CenterSpent());  // nothing left to spend
    EXPECT_EQ(pilot.firstWeaponSet.NumAvl, 0);
}

TEST_F(Booking, KillsCountByTheClassesThatHaveASlot) {
    // Put in before the booking to show two things: a slot the block does not mention keeps its
    // count, and num_kills grows by the booked kills instead of being summed anew from the slots,
    // which would give 5.
    pilot.EnemyACKills[3] = 2;
    // Class 11 books into slot 0 and class 19 into slot 10, so the slot is not the class less a
    // fixed number. Classes 16 and 7 have no slot, and their 3 and 4 kills are left out of both
    // totals: 2 + 1 = 3.
    Book(ResultsBlock().Kills(11, 2).Kills(16, 3).Kills(19, 1).Kills(13, 0).Kills(7, 4));
    EXPECT_EQ(pilot.GetEnemyKills(0), 2);
    EXPECT_EQ(pilot.GetEnemyKills(10), 1);
    EXPECT_EQ(pilot.GetEnemyKills(3), 2);
    EXPECT_EQ(pilot.num_kills, 3);
    EXPECT_EQ(pilot.CmpKills, 3);

    // Extreme words are held to 32 bits; the pilot's total stays under its cap.
    pilot.EnemyACKills[0] = INT_MAX - 1, pilot.CmpKills = INT_MAX - 1;
    // The slot and the campaign count stop at INT_MAX, but num_kills is handled differently: an
    // addition that would pass its cap is dropped whole, so it stays at 3.
    Book(ResultsBlock().Kills(11, INT_MAX));
    EXPECT_EQ(pilot.GetEnemyKills(0), INT_MAX);
    EXPECT_EQ(pilot.CmpKills, INT_MAX);
    EXPECT_EQ(pilot.num_kills, 3);
}

// One row a medal rule, and the rules either side of it; at most one award a mission.
TEST_F(Booking, MedalsByCampaignMissionWorthAndKillCredits) {
    struct Case {
        int32_t campaign, mission;
        std::set<int32_t> held;
        int32_t worth, killCredits, kills;
        int32_t medal;  // -1 none
    } cases[] = {
        {2, 1, {}, 15000, 13000, 0, 0},
        {2, 1, {4}, 90000, 40000, 0, -1},
        {2, 1, {}, 14999, 13000, 0, -1},
        {2, 2, {}, 90000, 40000, 0, -1},
        {3, 3, {}, 90000, 40000, 0, 0},  // the first rule holds: only medal 0
        {3, 3, {}, 36000, 12000, 0, 1},
        {3, 3, {0, 2, 3}, 35000, 10000, 0, 1},
        {3, 3, {}, 35000, 9999, 0, -1},
        {6, 3, {0}, 35000, 10000, 0, 1},
        {6, 3, {0, 1}, 35000, 10000, 0, -1},
        {6, 3, {0, 1, 3, 4}, 60000, 30000, 0, 2},
        {7, 3, {0, 1}, 60000, 30000, 0, 2},
        {7, 3, {0, 1, 2}, 60000, 30000, 0, -1},
        {7, 3, {0, 1, 2, 4}, 85000, 30000, 0, 3},
        {7, 3, {0, 1, 2}, 85000, 29999, 0, -1},
        {8, 2, {0, 1, 2}, 150000, 0, 75, 4},
        {8, 2, {0, 1}, 150000, 0, 75, -1},
        {8, 2, {0, 1, 2}, 150000, 0, 74, -1},
        {8, 2, {0, 1, 2}, 149999, 0, 75, -1},
        {1, 1, {}, 900000, 90000, 500, -1},
        {4, 1, {}, 900000, 90000, 500, -1},
        {5, 1, {}, 900000, 90000, 500, -1},
        {9, 1, {0, 1, 2, 3}, 900000, 90000, 500, -1},
    };
    // The rows pair each threshold with its near miss: worth 35000 with 10000 kill credits earns
    // medal 1, and 9999 earns nothing. Medals already held matter too: medal 2 is given to a pilot
    // holding 0 and 1, and medal 4 is refused to one without medal 2. The row with worth 14999 and
    // 13000 kill credits shows that kill credits do not count towards the worth.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.campaign) + "/" + std::to_string(c.mission) + " worth " +
                     std::to_string(c.worth) + " credits " + std::to_string(c.killCredits));
        pilot = CPlayerData{};
        pilot.campaignNumber = c.campaign, pilot.missionNumber = c.mission, pilot.num_kills = c.kills;
        pilot.rank = CPlayerData::kMaxRank;  // no promotion mail
        for (int32_t m : c.held) pilot.earnedMedal[m] = 1;
        // Has to follow the reset above, which would put the starting credits and price index
        // back.
        WorthIsCredits(c.worth);
        Book(ResultsBlock().KillCredits(c.killCredits));
        std::vector<int32_t> medalMail;
        // Medal m queues mail m + 2, so ids 2 to 6 are the medal mails. Other mails may stand
        // beside them, such as id 20 in the row for campaign 9, whose only mission also ends the
        // campaign.
        for (int32_t id : NewMail())
            if (id >= 2 && id <= 6) medalMail.push_back(id);
        if (c.medal < 0) {
            EXPECT_EQ(pilot.AwardCount, 0);
            EXPECT_TRUE(medalMail.empty());
        } else {
            EXPECT_EQ(pilot.AwardCount, 1);
            EXPECT_TRUE(pilot.HasMedal(c.medal));
            EXPECT_EQ(medalMail, std::vector<int32_t>{c.medal + 2});
            EXPECT_EQ(pilot.CountMedals(), int32_t(c.held.size()) + 1);
        }
    }
}

TEST_F(Booking, TheThirdMissionOfCampaignThreeWithTradeInWorth) {
    pilot.campaignNumber = 3, pilot.missionNumber = 3;
    pilot.SetAircraft(0);
    // The worth is 31000 + 5000 = 36000. The credits alone would be under the 35000 used by the
    // lowest medal 1 row above, so the medal shows that the trade-in value is counted.
    pilot.Credits = 31000;  // and 5000 for the aircraft
    ASSERT_EQ(pilot.GetNetWorth(), 36000);
    Book(ResultsBlock().KillCredits(12000));
    EXPECT_TRUE(pilot.HasMedal(1));
    EXPECT_FALSE(pilot.HasMedal(0));
    EXPECT_EQ(NewMail().front(), 3);
}

TEST_F(Booking, PromotionByKillsCreditsCampaignAndRank) {
    struct Case {
        int32_t kills, credits, campaign, rank;
        int32_t mail;  // 0 none
    } cases[] = {
        {12, 40000, 2, 0, 8},      {20, 60000, 4, 1, 9},      {40, 85000, 6, 2, 10},
        {60, 110000, 7, 3, 11},    {60, 110000, 7, 4, 0},     {900, 900000, 8, 0, 8},
        {9, 40000, 2, 0, 0},       {12, 34999, 2, 0, 0},      {12, 40000, 1, 0, 0},
        {19, 60000, 4, 1, 0},      {20, 60000, 3, 1, 0},      {59, 110000, 7, 3, 0},
    };
    // A promotion raises the rank by one and queues mail 8 + the old rank. 900 kills at rank 0
    // still give a single step, and rank 4 goes no higher here. The whole mail list is compared,
    // so the rows use missions that end no campaign and a block without kill credits, which earns
    // no medal.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kills) + " kills, rank " + std::to_string(c.rank));
        pilot = CPlayerData{};
        pilot.num_kills = c.kills, pilot.Credits = c.credits, pilot.campaignNumber = c.campaign;
        pilot.rank = c.rank;
        Book(ResultsBlock());
        EXPECT_EQ(pilot.rank, c.rank + (c.mail ? 1 : 0));
        EXPECT_EQ(NewMail(), c.mail ? std::vector<int32_t>{c.mail} : std::vector<int32_t>{});
    }
    // The same figures a mission later promote no further.
    pilot = CPlayerData{};
    pilot.num_kills = 12, pilot.Credits = 40000, pilot.campaignNumber = 2;
    Book(ResultsBlock());
    Book(ResultsBlock());
    EXPECT_EQ(pilot.rank, 1);
    EXPECT_EQ(NewMail(), std::vector<int32_t>{8});
}

TEST_F(Booking, TheLastMissionOfACampaignQueuesItsMailAndRibbons) {
    struct Case {
        int32_t campaign, mission, credits, campaignKills;
        bool creditRibbon, killRibbon;
        int32_t mail;  // 0 none
    } cases[] = {
        {1, 3, 30001, 21, true, true, 12},  {1, 3, 30000, 20, false, false, 12},
        {1, 2, 90000, 90, false, false, 0}, {4, 2, 30001, 210, true, false, 15},
        {4, 2, 1000, 211, false, true, 15}, {8, 4, 40000, 30, true, true, 19},
        {9, 1, 10001, 6, true, true, 20},   {9, 1, 10000, 5, false, false, 20},
    };
    // Ribbons are judged only when a campaign ends and need more than the limit: in campaign 1,
    // 30001 credits and 21 kills earn both, 30000 and 20 neither. Campaign c queues mail c + 11.
    // num_kills stays 0 in these rows, so no promotion mail mixes in.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.campaign) + "/" + std::to_string(c.mission));
        pilot = CPlayerData{};
        pilot.campaignNumber = c.campaign, pilot.missionNumber = c.mission;
        pilot.Credits = c.credits, pilot.CmpKills = c.campaignKills;
        Book(ResultsBlock());
        EXPECT_EQ(pilot.CreditDevice[c.campaign], c.creditRibbon ? 1 : 0);
        EXPECT_EQ(pilot.KillDevice[c.campaign], c.killRibbon ? 1 : 0);
        EXPECT_EQ(NewMail(), c.mail ? std::vector<int32_t>{c.mail} : std::vector<int32_t>{});
        EXPECT_EQ(pilot.Retired, c.campaign == 9 ? 1 : 0);
        // A row with mail is one that ends its campaign: the pilot moves to mission 1 of the next
        // campaign. Otherwise only the mission number rises.
        const bool last = c.mail != 0;
        EXPECT_EQ(pilot.campaignNumber, c.campaign + (last ? 1 : 0));
        EXPECT_EQ(pilot.missionNumber, last ? 1 : c.mission + 1);
    }
}

// After campaign 9 the career is finished: a further booking takes its money and kills but
// ends no campaign and moves nowhere.
TEST_F(Booking, AfterTheLastCampaignNothingMoves) {
    pilot.campaignNumber = 9, pilot.missionNumber = 1, pilot.totalMissionNumber = 27;
    Book(ResultsBlock());
    ASSERT_EQ(pilot.campaignNumber, 10);
    ASSERT_EQ(pilot.totalMissionNumber, 28);
    // Taken between the bookings, because the first one rightly queues the mail of campaign 9 and
    // only the second must add none.
    const std::vector<int32_t> mail = NewMail();
    Book(ResultsBlock().Earned(700).Kills(12, 1));
    EXPECT_EQ(pilot.campaignNumber, 10);
    EXPECT_EQ(pilot.missionNumber, 1);
    EXPECT_EQ(pilot.totalMissionNumber, 28);
    EXPECT_EQ(NewMail(), mail);
    EXPECT_EQ(pilot.Credits, 5000 + 700);
    EXPECT_EQ(pilot.GetEnemyKills(1), 1);
}

TEST(BookingWithoutPilot, BooksNothing) {
    CGameWorld world;
    // The world comes with a pilot of its own. It is deleted here, and the pointer cleared so that
    // the booking sees no pilot instead of a deleted one.
    delete world.currentPilot;
    world.currentPilot = nullptr;
    EXPECT_EQ(ApplyMissionResults(&world, 1), 1);
    EXPECT_EQ(ApplyMissionResults(nullptr, 1), 1);
}

}  // namespace
