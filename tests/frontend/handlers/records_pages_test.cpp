// The records, awards and air-victory pages of an active and a retired pilot.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/page_builders.h"
#include "tests/frontend/handlers/career_page_fixture.h"

using career_fixture::CareerPageTest;

namespace {

using Records = CareerPageTest;

// Checks the record page at three stages of a career, then the retired page for the same pilot.
// The mission digits show the total less one: 13 gives tens 1 and ones 2, while 1 gives a lone 0
// with the tens hidden.
TEST_F(Records, TheRecordShowsThePilotsPlaceAndMoney) {
    const struct {
        int32_t campaign, mission, total;
        int32_t nameFrame, missionNameFrame, tens, ones;  // tens -1: hidden
    } cases[] = {{1, 1, 1, 0, 0, -1, 0}, {4, 2, 13, 3, 3, 1, 2}, {10, 1, 28, 8, 9, 2, 7}};
    // Both name frames are the campaign number less one, but the campaign name stops at frame 8.
    // Campaign 10 therefore shows name frame 8 and mission name frame 9.
    for (const auto& c : cases) {
        pilot.campaignNumber = c.campaign, pilot.missionNumber = c.mission, pilot.totalMissionNumber = c.total;
        pilot.Credits = 23456;
        Build(InitRecordsPage, sel_Records);
        Draw();
        EXPECT_EQ(Frame("campaign name"), c.nameFrame) << "campaign " << c.campaign << ", held to the frames";
        EXPECT_EQ(Frame("msn name"), c.missionNameFrame);
        EXPECT_EQ(Frame("current msn"), c.mission);
        EXPECT_EQ(Visible("msn 10s pos"), c.tens >= 0);
        if (c.tens >= 0) {
            EXPECT_EQ(Frame("msn 10s pos"), c.tens);
        }
        EXPECT_EQ(Frame("msn 1s pos"), c.ones);
        EXPECT_EQ(Number("credits"), 23456);
        // Net worth adds the trade-in of the aircraft flown to the credits, here 28456.
        EXPECT_EQ(Number("net worth"), 23456 + 5000) << "the first aircraft's trade-in";
    }
    Build(InitRetiredRecordsPage, sel_RetireRecords);
    Draw();
    EXPECT_FALSE(Visible("campaign name"));
    EXPECT_FALSE(Visible("current msn"));
    // The pilot still has the last case's total of 28, so the retired page also shows 27, though
    // its campaign and current mission are hidden.
    EXPECT_EQ(Number("msn"), 27);
}

TEST_F(Records, TheReturnKeepsItsBackLinkAndTheSisterPagesDoNot) {
    Build(InitRecordsPage, sel_Records);
    Draw();
    Click("air vics");
    EXPECT_EQ(page.nextPageId, 15);
    // Going to a sister page leaves the flag at 0, while the return to page 10 sets it, and the
    // two also sound different.
    EXPECT_EQ(page.backSkipOnce, 0);
    EXPECT_EQ(Sounds(kSoundMenuButton), 1);
    Click("main campaign btn");
    EXPECT_EQ(page.nextPageId, 10);
    EXPECT_EQ(page.backSkipOnce, 1);
    EXPECT_EQ(Sounds(kSoundMenuClick), 1);

    Build(InitRetiredAirVictoriesPage, sel_RetiredAirVictories);
    Click("data entry btn");
    EXPECT_EQ(page.nextPageId, 7);
    EXPECT_EQ(Sounds(kSoundMenuButton), 1) << "the air-victory pages' return sounds as a page";
}

TEST_F(Records, RibbonsOfTheFinishedCampaigns) {
    Build(InitAwardsPage, sel_Awards);
    Draw();
    Click("ribbons");
    EXPECT_EQ(Frame("zoom pics"), 2);
    // The click also locks the hot-spot, besides changing the zoomed picture.
    EXPECT_EQ(page.lockedHotSpot, FindHotSpot(&page, "ribbons"));
    for (const char* rib : {"Guadalcanal rib", "Florida rib", "Choiseul rib"})
        EXPECT_FALSE(Visible(rib)) << "campaign 1 has no ribbon yet";

    // In campaign 4 the first three are finished, so three ribbons appear and the Russel one stays
    // hidden.
    pilot.campaignNumber = 4;
    // A ribbon's frame combines its campaign's devices: credit alone gives 1, credit and kill
    // together give 3, and neither gives 0.
    pilot.SetCreditDevice(1), pilot.SetKillDevice(1), pilot.SetCreditDevice(3);
    // The page is not rebuilt, so drawing and clicking again have to pick up the pilot's new
    // state.
    Draw();
    Click("ribbons");
    const struct {
        const char* rib;
        int32_t frame;
    } shown[] = {{"Guadalcanal rib", 3}, {"Florida rib", 0}, {"Isabel rib", 1}};
    for (const auto& r : shown) {
        EXPECT_TRUE(Visible(r.rib)) << r.rib;
        EXPECT_EQ(Frame(r.rib), r.frame) << r.rib;
    }
    EXPECT_FALSE(Visible("Russel rib"));
    Hover("rank");
    EXPECT_FALSE(Visible("Guadalcanal rib")) << "a hover puts the ribbons away";
    EXPECT_EQ(Frame("zoom pics"), 3);
}

TEST_F(Records, MedalsOnTheChestAndInTheCase) {
    // The awarded numbers leave a gap at 2 and 3, so the case has to show medals by which were
    // won, not by how many.
    for (int32_t medal : {0, 1, 4}) pilot.AwardMedal(medal);
    Build(InitAwardsPage, sel_Awards);
    Draw();
    EXPECT_EQ(Frame("Chest mdl"), 2);
    EXPECT_TRUE(Visible("CEO mdl"));
    Click("medals");
    EXPECT_EQ(Frame("zoom pics"), 1);
    EXPECT_TRUE(Visible("StarBurst mdl"));
    EXPECT_TRUE(Visible("Cross Honor mdl"));
    EXPECT_FALSE(Visible("Silver Sword mdl"));
    // Hovering over a single medal replaces the picture of the whole case, frame 1, with its own.
    Hover("CEO star");
    EXPECT_EQ(Frame("zoom pics"), 6);
}

TEST_F(Records, KillsShowWithoutLeadingZeros) {
    const struct {
        int32_t kills[3];
        const char* type;
        int32_t shown;  // of the type in slot 0
        int32_t total;
    } cases[] = {{{7, 0, 0}, "dozize", 7, 7}, {{105, 0, 0}, "dozize", 105, 105}, {{30, 10, 0}, "dozize", 30, 40},
                 {{0, 0, 0}, "dozize", 0, 0}};
    for (const auto& c : cases) {
        // Every slot is written, with those past the third cleared, because kills left in another
        // slot would enter the total.
        for (int32_t slot = 0; slot < CPlayerData::kEnemySlots; ++slot) pilot.EnemyACKills[slot] = slot < 3 ? c.kills[slot] : 0;
        Build(InitAirVictoriesPage, sel_AirVictories);
        Draw();
        EXPECT_EQ(Number(c.type), c.shown);
        EXPECT_EQ(Number("total"), c.total);
    }
    // This follows the last case, in which all kills are zero: the total is a single 0 and not a
    // blank.
    EXPECT_FALSE(Visible("total 100s pos"));
    EXPECT_FALSE(Visible("total 10s pos"));
    EXPECT_EQ(Frame("total 1s pos"), 0);

    pilot.EnemyACKills[0] = 7;
    // Draws over the existing record, so the digits must follow the new count without the page
    // being built again.
    Draw();
    EXPECT_FALSE(Visible("dozize 10s pos"));
    EXPECT_EQ(Frame("dozize 1s pos"), 7);
}

}  // namespace
