/*
 * Pins down the rules of the pilot record: what a new one holds, how missions, mail, medals,
 * kills, weapons and prices change, and where they stop. Tests build a CPlayerData on the stack,
 * set public fields directly to reach a boundary, call a few methods and read the fields back. The
 * defaults matter throughout, since a new record already holds mail 1, 5000 credits and aircraft 0
 * and later counts build on them. The last test compares raw bytes to show that indexes out of
 * range change nothing.
 */
#include "app/kernel/player_data.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/kernel/game_world.h"

namespace {

// Copies count words into a vector so that a whole array can be compared at once; count must not
// exceed the array's length.
std::vector<int32_t> Words(const int32_t* first, int count) { return std::vector<int32_t>(first, first + count); }

TEST(PlayerData, ANewRecordIsTheGenericPilot) {
    const CPlayerData p;
    EXPECT_STREQ(p.Name, "GENERIC player");
    EXPECT_EQ(Words(p.ItemPrice, 22),
              (std::vector<int32_t>{10000, 25000, 40000, 27500, 42500, 50000, 7500, 5000, 6000, 8000, 0,
                                    5000,  6000,  10000, 7000,  6000,  10000, 3000, 1500, 1000, 1500, 0}));
    // Indexed by campaign number, which starts at 1, so entry 0 is 0: campaign 1 has 3 missions,
    // campaign 4 has 2 and campaign 9 has 1.
    EXPECT_EQ(Words(p.MissionsPerCampaign, 10), (std::vector<int32_t>{0, 3, 4, 3, 2, 3, 3, 4, 4, 1}));
    EXPECT_EQ(p.GetMailCount(), 1);
    EXPECT_EQ(p.GetFirstMail(), 1);
    // Position 1 lies past the single queued mail and reads 0.
    EXPECT_EQ(p.GetMail(1), 0);
    EXPECT_EQ(p.Credits, 5000);
    EXPECT_EQ(p.campaignNumber, 1);
    EXPECT_EQ(p.missionNumber, 1);
    EXPECT_EQ(p.totalMissionNumber, 1);
    EXPECT_EQ(p.aircraft, 0);
    EXPECT_EQ(p.rank, 0);
    EXPECT_EQ(p.GetInventoryCount(), 1);
    EXPECT_EQ(p.RecordIndex, -1);
    EXPECT_EQ(p.KillCap, 999);
    EXPECT_EQ(p.MaxMedalDevices, 10);
    EXPECT_EQ(p.PendingPriceIndex, 12);
    EXPECT_EQ(p.PriceIndex, 0) << "the price index of aircraft 0 until the aircraft is set";
    // Credits plus the trade-in value of the aircraft. The trade-in values checked in these tests
    // agree with ItemPrice[11 + price index]: index 0 gives 5000, index 3 gives 7000 and index 9
    // gives 1500.
    EXPECT_EQ(p.GetNetWorth(), 5000 + 5000);
    EXPECT_EQ(p.CountMedals(), 0);
    EXPECT_EQ(p.Retired, 0);
    EXPECT_EQ(p.firstWeaponSet.NumAvl + p.secondWeaponSet.NumAvl, 0);
}

TEST(PlayerData, AdvanceMissionStepsThroughTheCampaignsAndStopsAfterTheLast) {
    // The total starts at 10 in each case, so 11 means that a mission was counted and 10 that the
    // call changed nothing. From mission 3 of 3 in campaign 1 the step goes to mission 1 of
    // campaign 2; from mission 1 of 2 in campaign 4 it stays in the campaign.
    struct Case {
        int32_t campaign, mission, wantCampaign, wantMission, wantTotal;
    } cases[] = {
        {1, 3, 2, 1, 11},    // the last of campaign 1
        {4, 1, 4, 2, 11},    // campaign 4 has two
        {9, 1, 10, 1, 11},   // the last of all: the career is finished
        {10, 1, 10, 1, 10},  // and nothing moves after it
        {12, 4, 12, 4, 10},
    };
    for (const Case& c : cases) {
        // Packs the pair into one number for the failure message: campaign 1, mission 3 shows as
        // 103.
        SCOPED_TRACE(c.campaign * 100 + c.mission);
        CPlayerData p;
        p.campaignNumber = c.campaign, p.missionNumber = c.mission, p.totalMissionNumber = 10;
        p.AdvanceMission();
        EXPECT_EQ(p.campaignNumber, c.wantCampaign);
        EXPECT_EQ(p.missionNumber, c.wantMission);
        EXPECT_EQ(p.totalMissionNumber, c.wantTotal);
    }
}

TEST(PlayerData, ResetCareerClearsTheCareerAndKeepsMoneyKillsRibbonsAndStores) {
    CPlayerData p;
    p.Credits = 77000, p.CmpKills = 30, p.EnemyACKills[2] = 4, p.CreditDevice[3] = 1, p.AwardCount = 3;
    p.Retired = 1, p.num_kills = 40, p.rank = 3, p.wings = 1, p.campaignNumber = 5, p.missionNumber = 2;
    p.totalMissionNumber = 14, p.TrainingStatus = 2, p.NumDisciplineAct = 1, p.MsnFilmAvl[4] = 1;
    p.ObjDestroyed[499] = 8, p.aircraft = 4, p.MaxMedalDevices = 3;
    // The two awards raise AwardCount from 3 to 5 and leave a device on medal 0. Mail 9 queues
    // behind the default mail 1, so two slots are in use when the career is reset.
    p.AwardMedal(0), p.AwardMedal(0), p.PushMail(9), p.SetInventoryWeapon(3), p.SelectWeapon(3);
    p.ResetCareer();
    EXPECT_EQ(p.Credits, 77000);
    EXPECT_EQ(p.CmpKills, 30);
    EXPECT_EQ(p.EnemyACKills[2], 4);
    EXPECT_EQ(p.CreditDevice[3], 1);
    EXPECT_EQ(p.AwardCount, 5);
    EXPECT_EQ(p.Retired, 1);
    EXPECT_TRUE(p.IsInventoryAvailable(3));
    EXPECT_EQ(p.firstWeaponSet.wingStoreType, 3);
    EXPECT_EQ(p.num_kills, 0);
    EXPECT_EQ(p.rank, 0);
    EXPECT_EQ(p.wings, 0);
    EXPECT_EQ(p.aircraft, 0);
    EXPECT_EQ(p.MaxMedalDevices, 10);
    EXPECT_EQ(p.CountMedals(), 0);
    EXPECT_EQ(p.medalDevices[0], 0);
    // All three numbers are back at 1, which packs to 100 + 10 + 1.
    EXPECT_EQ(p.campaignNumber * 100 + p.missionNumber * 10 + p.totalMissionNumber, 111);
    // A reset leaves the queue empty, unlike a new record with its one mail. The next check shows
    // that the slots themselves are zeroed, not just the count.
    EXPECT_EQ(p.GetMailCount(), 0);
    EXPECT_EQ(p.MailQue[0] + p.MailQue[1], 0);
    EXPECT_EQ(p.TrainingStatus + p.NumDisciplineAct + p.MsnFilmAvl[4] + p.ObjDestroyed[499], 0);
}

TEST(PlayerData, MailQueueHoldsTwentyFiveAndDropsTheOldest) {
    CPlayerData p;
    // 24 pushes on top of the default mail fill the 25 places. The ids stay within 1 to 20: 19
    // gives 20, 20 wraps to 1 and 25 gives 6.
    for (int32_t id = 2; id <= 25; ++id) p.PushMail(id % 20 + 1);  // ids 3 to 20, then 1 to 6
    ASSERT_EQ(p.GetMailCount(), 25);
    EXPECT_EQ(p.GetFirstMail(), 1);
    p.PushMail(21);  // not a mail id
    p.PushMail(0);
    EXPECT_EQ(p.GetMail(24), 6);
    // The queue is full, so the oldest entry goes and the rest move up one place: 6 shifts from
    // position 24 to 23 and 17 takes position 24.
    p.PushMail(17);
    EXPECT_EQ(p.GetMailCount(), 25);
    EXPECT_EQ(p.GetFirstMail(), 3) << "mail 1 was the oldest";
    EXPECT_EQ(p.GetMail(23), 6);
    EXPECT_EQ(p.GetMail(24), 17);

    CPlayerData one;
    one.PopMail();
    EXPECT_EQ(one.GetMailCount(), 0);
    EXPECT_EQ(one.MailQue[0], 0);
    EXPECT_FALSE(one.HasMail());
    one.PopMail();  // empty: nothing moves, the count stays at 0
    EXPECT_EQ(one.GetMailCount(), 0);
    one.PushMail(8);
    EXPECT_EQ(one.GetFirstMail(), 8);
    EXPECT_EQ(one.GetMailCount(), 1);
}

TEST(PlayerData, MedalsAreHeldOnceAndRepeatAwardsAddDevicesToTheirLimits) {
    CPlayerData p;
    // The first award grants the medal and the second adds a device to it; both count in
    // AwardCount.
    p.AwardMedal(2), p.AwardMedal(2);
    EXPECT_TRUE(p.HasMedal(2));
    EXPECT_EQ(p.GetMedalDevices(2), 1);
    EXPECT_EQ(p.AwardCount, 2);
    CPlayerData q;
    // Medal 1 takes no devices, yet the repeat award still counts.
    q.AwardMedal(1), q.AwardMedal(1);
    EXPECT_TRUE(q.HasMedal(1));
    EXPECT_EQ(q.GetMedalDevices(1), 0);
    EXPECT_EQ(q.AwardCount, 2);

    CPlayerData full;
    for (int32_t medal = 0; medal < 5; ++medal)
        for (int i = 0; i < 40; ++i) full.AwardMedal(medal);
    // Each medal gets one award and 39 repeats. Devices stop at 22 for medal 0, at 0 for medal 1
    // and at 10 for the others, while AwardCount goes on past these limits to 5 * 40 = 200.
    EXPECT_EQ(Words(full.medalDevices, 5), (std::vector<int32_t>{22, 0, 10, 10, 10}));
    EXPECT_EQ(full.CountMedals(), 5);
    EXPECT_TRUE(full.HasMedal4());
    EXPECT_EQ(full.AwardCount, 200);
    full.AwardMedal(5), full.AwardMedal(-1);
    EXPECT_EQ(full.AwardCount, 200);

    CPlayerData notHeld;  // devices count only on a medal held
    notHeld.AddMedalDevice(3);
    EXPECT_EQ(notHeld.medalDevices[3], 1);
    EXPECT_EQ(notHeld.GetMedalDevices(3), 0);
}

TEST(PlayerData, KillCountersStopBelowTheCapAndTheClassTableNamesTheSlots) {
    CPlayerData p;
    p.num_kills = 996, p.CmpKills = 4;
    // The two counters part here. 996 + 5 would reach the cap of 999, so num_kills stays as it was
    // rather than being cut to fit, while CmpKills goes from 4 to 9 and is returned. The next 2
    // kills fit, giving 998 and 11.
    EXPECT_EQ(p.AddKills(5), 9);
    EXPECT_EQ(p.num_kills, 996);
    EXPECT_EQ(p.AddKills(2), 11);
    EXPECT_EQ(p.num_kills, 998);
    EXPECT_EQ(p.AddCampaignKills(3), 14);

    // The position in this list is the slot that the class counts in: class 11 goes to slot 0,
    // class 10 to slot 4 and class 19 to slot 10.
    const int32_t classes[] = {11, 12, 15, 13, 10, 14, 20, 22, 21, 18, 19};
    for (int32_t slot = 0; slot < 11; ++slot) {
        CPlayerData q;
        EXPECT_EQ(q.AddKillsByClass(classes[slot], 2), 2) << classes[slot];
        EXPECT_EQ(q.AddKillsByClass(classes[slot], 3), 5);
        for (int32_t other = 0; other < 11; ++other) EXPECT_EQ(q.GetEnemyKills(other), other == slot ? 5 : 0);
    }
    CPlayerData none;
    // Classes without a slot, including 16 and 17 inside the range, return 0 and leave the
    // counters alone.
    for (int32_t c : {16, 17, 23, 0, 9, -1, 24}) EXPECT_EQ(none.AddKillsByClass(c, 4), 0) << c;
    EXPECT_EQ(Words(none.EnemyACKills, 11), std::vector<int32_t>(11, 0));

    none.EnemyACKills[3] = 998;
    // Enemy slots test the cap before adding, unlike num_kills: 998 is below 999, so all 5 go in
    // and make 1003, after which further kills are refused.
    none.AddEnemyKills(3, 5);
    EXPECT_EQ(none.GetEnemyKills(3), 1003) << "the slot was below the cap before";
    none.AddEnemyKills(3, 1);
    EXPECT_EQ(none.GetEnemyKills(3), 1003);
}

TEST(PlayerData, WeaponSystemsCountTheSlotsTaken) {
    CPlayerData p;
    // The wings count as 2 and the centre as 1. Ids 5 and then 2 end with wing type 2 and a count
    // of 2, not 4; id 7 goes to the centre and makes it 3.
    p.SelectWeapon(5), p.SelectWeapon(2);
    EXPECT_EQ(p.firstWeaponSet.wingStoreType, 2);
    EXPECT_EQ(p.firstWeaponSet.NumAvl, 2);
    p.SelectWeapon(7);
    EXPECT_EQ(p.firstWeaponSet.NumAvl, 3);
    EXPECT_EQ(p.firstWeaponSet.centerAvl, 1);
    p.DeselectWeapon(7);
    EXPECT_EQ(p.firstWeaponSet.NumAvl, 2);
    EXPECT_EQ(p.firstWeaponSet.centerStoreType, 0);
    EXPECT_EQ(p.firstWeaponSet.centerAvl, 0);
    // A slot not taken is not released again: the count never goes below what is carried.
    p.DeselectWeapon(4), p.DeselectWeapon(0);
    EXPECT_EQ(p.firstWeaponSet.NumAvl, 2);
    // Release goes by slot, not by the type carried: the wings hold type 2, yet deselecting 3 and
    // 1 empties them. With two calls for one slot the count still ends at 0.
    p.DeselectWeapon(3);
    p.DeselectWeapon(1);
    EXPECT_EQ(p.firstWeaponSet.NumAvl, 0);
    EXPECT_EQ(p.firstWeaponSet.wingStoreType, 0);
    p.SelectWeapon(8), p.SelectWeapon(0);
    EXPECT_EQ(p.firstWeaponSet.NumAvl, 0);

    p.SelectWeapon2(4), p.SelectWeapon2(6);
    EXPECT_EQ(p.secondWeaponSet.NumAvl, 3);
    EXPECT_EQ(p.firstWeaponSet.NumAvl, 0) << "the sets are apart";
    p.SelectWeapon(1), p.SelectWeapon(4);
    // The first set carries 1 on the wings and 4 in the centre, which packs to 14. The second set
    // carries 6 and 4, so 64 would mean a copy from the wrong set.
    p.CopyWeaponSystems();
    EXPECT_EQ(p.LoadedWing * 10 + p.LoadedCenter, 14);
    p.ClearWeaponSet1();
    EXPECT_EQ(p.firstWeaponSet.NumAvl + p.firstWeaponSet.wingStoreType + p.firstWeaponSet.WingsAvl, 0);
    p.ClearWeaponSet2();
    EXPECT_EQ(p.secondWeaponSet.NumAvl + p.secondWeaponSet.centerStoreType + p.secondWeaponSet.centerAvl, 0);
}

TEST(PlayerData, AircraftAndPriceIndexes) {
    CPlayerData p;
    p.Credits = 1000;
    // Sets the current price index and also the copy that IsAircraftIndex tests.
    p.SetAircraft(3);
    EXPECT_EQ(p.PriceIndex, 3);
    EXPECT_TRUE(p.IsAircraftIndex(3));
    EXPECT_EQ(p.GetNetWorth(), 1000 + 7000);
    // The argument takes the place of the credits in the sum and is not added to them.
    EXPECT_EQ(p.GetNetWorthPlus(50), 50 + 7000);

    // The pending index (12 unless set) becomes current without touching the copy the
    // purchase pages test; past the trade-in table the aircraft is worth nothing.
    p.ApplyPendingAircraftIndex();
    EXPECT_EQ(p.PrevPriceIndex, 3);
    EXPECT_EQ(p.PriceIndex, 12);
    EXPECT_TRUE(p.IsAircraftIndex(3));
    EXPECT_EQ(p.GetNetWorth(), 1000);
    for (int32_t index : {10, 11, 21, -12, INT_MIN, INT_MAX}) {
        p.PriceIndex = index;
        EXPECT_EQ(p.GetNetWorth(), 1000) << index;
    }
    p.PriceIndex = 9;
    EXPECT_EQ(p.GetNetWorth(), 1000 + 1500) << "the last trade-in entry";
    // Pending indexes run up to 21; a refused one leaves the earlier value of 12 in place.
    p.SetPendingAircraftIndex(22), p.SetPendingAircraftIndex(-1);
    EXPECT_EQ(p.PendingPriceIndex, 12);
    p.SetPendingAircraftIndex(21);
    EXPECT_EQ(p.PendingPriceIndex, 21);
    p.Credits = INT_MAX;
    p.PriceIndex = 0;
    // The sum of INT_MAX and the trade-in value of 5000 is capped instead of wrapping to a
    // negative number.
    EXPECT_EQ(p.GetNetWorth(), INT_MAX) << "held to 32 bits";

    CPlayerData up;
    up.missionNumber = 3;
    // Pairs of aircraft and price index after each upgrade. The cycle wraps from 5 to 0, and each
    // upgrade also sends the pilot back to mission 1.
    const int32_t expected[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {0, 0}};
    for (const auto& e : expected) {
        up.UpgradeAircraft();
        EXPECT_EQ(up.aircraft, e[0]);
        EXPECT_EQ(up.PriceIndex, e[1]);
        EXPECT_EQ(up.missionNumber, 1);
    }
    // Aircraft 6 lies outside the upgrade cycle and uses price index 5, the same as aircraft 5.
    up.aircraft = 6;
    up.SetAircraftPriceIndex();
    EXPECT_EQ(up.PriceIndex, 5);

    CPlayerData next;
    // NextAircraft stops at 6 instead of wrapping, and its copied index follows the aircraft
    // number, so 6 stays 6 here.
    for (int32_t want : {1, 2, 3, 4, 5, 6, 6}) {
        next.NextAircraft();
        EXPECT_EQ(next.aircraft, want);
        EXPECT_EQ(next.PriceIndexCopy, want);
    }
}

TEST(PlayerData, InventoryNameAndRetirement) {
    CPlayerData p;
    p.SetInventoryWeapon(3), p.AddInventoryWeapon(0);
    EXPECT_EQ(p.GetInventoryWeapon(3), 3);
    EXPECT_TRUE(p.IsInventoryAvailable(3));
    EXPECT_EQ(p.GetInventoryAvailable(0), 1);
    p.ClearInventoryWeapon(3);
    EXPECT_EQ(p.GetInventoryWeapon(3) + p.GetInventoryAvailable(3), 0);
    EXPECT_EQ(p.GetInventoryCount(), 1) << "nothing changes the count word";

    p.SetPilotName("A name of twenty-three");
    // The name is cut to 19 characters and stays terminated, since std::string reads up to the
    // null.
    EXPECT_EQ(std::string(p.Name), "A name of twenty-th");
    p.SetPilotName(nullptr);
    EXPECT_STREQ(p.Name, "");
    // Credits are stored as given, with no floor at 0.
    p.SetCredits(-4), p.SetTrainingValue(3);
    EXPECT_EQ(p.Credits, -4);
    EXPECT_EQ(p.TrainingExercise, 3);

    CGameWorld world;
    EXPECT_FALSE(IsCurrentPilotRetired(world));
    EXPECT_EQ(world.currentPilot->SetRetired(), 1);
    EXPECT_EQ(world.currentPilot->SetRetired(), 1);
    EXPECT_TRUE(IsCurrentPilotRetired(world));
    CPlayerData* pilot = world.currentPilot;
    world.currentPilot = nullptr;
    EXPECT_FALSE(IsCurrentPilotRetired(world));
    world.currentPilot = pilot;
}

// Every operation that takes an index changes nothing outside its array and reads 0 there.
TEST(PlayerData, IndexesOutsideTheArraysDoNothingAndReadZero) {
    // One row per kind of index: values just outside its range and often the integer extremes,
    // then an operation that writes and one that reads. A row with nothing to write or to read
    // passes nullptr.
    struct Case {
        const char* name;
        std::vector<int32_t> outside;
        std::function<void(CPlayerData&, int32_t)> change;  // may be empty
        std::function<int64_t(const CPlayerData&, int32_t)> read;
    } cases[] = {
        {"medal",
         {-1, 5, INT_MIN, INT_MAX},
         [](CPlayerData& p, int32_t i) { p.AwardMedal(i), p.AddMedalDevice(i); },
         [](const CPlayerData& p, int32_t i) { return p.HasMedal(i) + p.GetMedalDevices(i); }},
        {"ribbons",
         {-1, 10, INT_MAX},
         [](CPlayerData& p, int32_t i) { p.SetCreditDevice(i), p.SetKillDevice(i); },
         nullptr},
        {"enemy slot",
         {-1, 11, INT_MIN},
         [](CPlayerData& p, int32_t i) { p.AddEnemyKills(i, 3); },
         [](const CPlayerData& p, int32_t i) { return p.GetEnemyKills(i); }},
        {"mail", {-1, 25, INT_MAX}, nullptr, [](const CPlayerData& p, int32_t i) { return p.GetMail(i); }},
        {"object", {-1, 500, INT_MIN}, nullptr, [](const CPlayerData& p, int32_t i) { return p.GetObjDestroyed(i); }},
        {"film",
         {0, 11, INT_MIN, INT_MAX},
         nullptr,
         [](const CPlayerData& p, int32_t i) { return p.IsFilmAvailable(i); }},
        {"inventory",
         {-1, 5, 7},
         [](CPlayerData& p, int32_t i) { p.SetInventoryWeapon(i), p.ClearInventoryWeapon(i); },
         [](const CPlayerData& p, int32_t i) { return p.GetInventoryWeapon(i) + p.GetInventoryAvailable(i); }},
        {"campaign",
         {-1, 10, INT_MAX},
         nullptr,
         [](const CPlayerData& p, int32_t i) { return p.GetCampaignMissionCount(i); }},
    };
    for (const Case& c : cases) {
        for (int32_t i : c.outside) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(i));
            CPlayerData p;
            // Every word set, so that a read beside an array would show.
            std::memset(reinterpret_cast<unsigned char*>(&p), 1, sizeof p);
            const CPlayerData before = p;
            // A std::function made from nullptr tests false, so a row skips the half it lacks.
            if (c.change) c.change(p, i);
            EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
            if (c.read) {
                EXPECT_EQ(c.read(p, i), 0);
            }
        }
    }
    // Inside the arrays the same reads see the words.
    CPlayerData p;
    // Films are numbered from 1, so film 1 reads entry 0 and film 10 reads entry 9. NumMail has to
    // be 2 before position 1 of the queue counts as filled.
    p.MsnFilmAvl[0] = p.MsnFilmAvl[9] = 1, p.ObjDestroyed[499] = 6, p.MailQue[1] = 9, p.NumMail = 2;
    EXPECT_TRUE(p.IsFilmAvailable(1) && p.IsFilmAvailable(10) && !p.IsFilmAvailable(2));
    EXPECT_EQ(p.GetObjDestroyed(499), 6);
    EXPECT_EQ(p.GetMail(1), 9);
    EXPECT_EQ(p.GetCampaignMissionCount(9), 1);
}

}  // namespace
