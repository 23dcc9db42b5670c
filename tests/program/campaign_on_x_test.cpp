// A campaign mission in the game's real window on an X display of the test's own, played as
// data/play/campaign.txt plays it headless: a pilot made and logged on, the brief read, mission
// 1 flown and landed with the developer keys, both debriefing pages, the save, the records, the
// first mail and a weapon bought. The screenshots of the debriefing, summary, records and
// purchase pages are kept in campaign_on_x/ of the folder the test runs in.
#include <gtest/gtest.h>

#include "app/kernel/player_data.h"
#include "frontend/files/pilot_file.h"
#include "tests/program/menus_on_x.h"

namespace {

using CampaignOnX = menus_on_x::MenusOnX;

constexpr const char* kKept = "campaign_on_x";

TEST_F(CampaignOnX, FliesTheFirstMissionIsDebriefedSavesAndBuysAWeapon) {
    ASSERT_NO_FATAL_FAILURE(StartOnX("-isprogrammer"));
    if (IsSkipped()) return;
    ClickSpot("1 player lite");
    ASSERT_TRUE(OnPage(7));
    ClickSpot("row1 box");
    PassFor(0.3);
    Xdotool("type --delay 40 Kiro");
    PassFor(0.5);
    Xdotool("key Return");
    PassFor(0.5);
    ClickSpot("confirm lite");
    ASSERT_TRUE(OnPage(5));
    PassFor(0.5);
    ClickSpot("campaign lite");
    ASSERT_TRUE(OnPage(10));
    PassFor(0.5);
    ClickSpot("mission data lite");
    ASSERT_TRUE(OnPage(9));
    PassFor(0.5);
    EXPECT_LT(PlateDifference("brief"), 0.1);
    ClickSpot("launch tube lite");
    ASSERT_TRUE(PassUntil([&] { return world()->view3DOn != 0; }, 60));
    PassFor(2);
    Xdotool("key shift+y");
    PassFor(0.5);
    Xdotool("key shift+y");
    PassFor(0.5);
    Xdotool("key j");

    ASSERT_TRUE(PassUntil([&] { return !world()->view3DOn && world()->currentPage == 36u; }, 60));
    PassFor(1);
    EXPECT_LT(PlateDifference("page36", kKept), 0.1);
    const int32_t earned = world()->missionResults.CreditsEarned;
    EXPECT_GT(earned, 0);
    EXPECT_EQ(world()->missionResults.EnemyVehicleKills, 2);
    ClickSpot("Summary");
    ASSERT_TRUE(OnPage(37));
    PassFor(0.5);
    EXPECT_LT(PlateDifference("page37", kKept), 0.1);
    ClickSpot("DeBrief");
    ASSERT_TRUE(OnPage(36));
    PassFor(0.5);
    ClickSpot("Save Msn");
    ASSERT_TRUE(OnPage(10));
    CPlayerData saved;
    ASSERT_EQ(LoadData(saved, 0), 1);
    EXPECT_EQ(saved.Credits, 5000 + earned);
    EXPECT_EQ(saved.campaignNumber, 1);
    EXPECT_EQ(saved.missionNumber, 2);

    PassFor(0.5);
    ClickSpot("records lite");
    ASSERT_TRUE(OnPage(12));
    PassFor(0.5);
    EXPECT_LT(PlateDifference("page12", kKept), 0.1);
    ClickSpot("main campaign btn");
    ASSERT_TRUE(OnPage(10));
    PassFor(0.5);
    ClickSpot("messages lite");
    ASSERT_TRUE(PassUntil([&] { return world()->FindObjectByType(kTypeVideoControl) != nullptr; }, 5))
        << "the first mail's video";
    ASSERT_TRUE(PassUntil([&] { return world()->FindObjectByType(kTypeVideoControl) == nullptr; }, 30));
    PassFor(0.5);
    ClickSpot("purchase AC lite");
    ASSERT_TRUE(OnPage(13));
    PassFor(0.5);
    for (const char* spot : {"EPSP", "place order btn", "purchase item", "confirm purchase item"}) {
        ClickSpot(spot);
        PassFor(0.5);
    }
    EXPECT_LT(PlateDifference("page13", kKept), 0.1);
    EXPECT_EQ(world()->currentPilot->GetInventoryWeapon(1), 1);
    EXPECT_EQ(world()->currentPilot->Credits, 5000 + earned - 5000);
    app.Shutdown();
}

}  // namespace
