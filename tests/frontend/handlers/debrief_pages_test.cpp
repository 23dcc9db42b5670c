// The debriefing pages on their built records: what they show of a flight's results, when they
// refuse to save, and a booking that happens once.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/kernel/game_world.h"
#include "frontend/files/pilot_file.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_builders.h"
#include "platform/base/settings.h"
#include "tests/fixtures/pilot_file_fixture.h"
#include "tests/fixtures/results_block.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/frontend/handlers/career_page_fixture.h"

using career_fixture::CareerPageTest;

namespace {

// Builds the main and the summary debriefing page over a world whose flight results are ready,
// draws them, and reads back numbers, frames and visible elements. A test fills a ResultsBlock,
// hands it to the world through Results, builds a page with Main or Summary, then calls Draw
// before it looks or clicks. Saving books the results into the pilot and into the pilot file,
// which lies in a temporary directory. A booking clears missionResultsReady, so a test that wants
// a second one has to set the flag again.
class Debriefing : public CareerPageTest {
protected:
    void SetUp() override {
        CareerPageTest::SetUp();
        dir.Write("usaplayerdata.dat", fixtures::WholePilotFile({fixtures::FreshPilot("Kiro")}));
        ASSERT_EQ(LoadData(pilot, 0), 1);
        k.world.missionResultsReady = 1;
        Results(ResultsBlock());
    }
    void Results(const ResultsBlock& results) { k.world.missionResults = results.block; }
    void Main() { Build(InitDebriefMainPage, sel_DeBrief_Main); }
    void Summary() { Build(InitDebriefSummaryPage, sel_DeBrief_Summary); }
    void Either(bool main) { main ? Main() : Summary(); }
    // Both signs are needed, the button showing and its cover gone; a false answer means that at
    // least one of them says no.
    bool SaveOffered() { return Visible("Save Msn") && !Visible("Save cover"); }
    // Loads slot 0 into a new record, so the answer comes from the file and not from the pilot in
    // memory.
    int32_t SavedCredits() {
        CPlayerData saved;
        EXPECT_EQ(LoadData(saved, 0), 1);
        return saved.Credits;
    }

    TempDir dir;
    ScopedSetting playerData{platform::kSettingPlayerData, dir.Path()};
};

TEST_F(Debriefing, MainPageShowsTheFlightsMoneyKillsAndStatus) {
    ResultsBlock r;
    r.Earned(12000).Fined(500);
    r.block.LandingBonus = 1500;
    r.block.EnemyVehicleKills = 2, r.block.EnemyVehiclesLost = 5;
    r.block.EnemyObjectKills = 1, r.block.EnemyObjectsLost = 1;
    r.block.FriendlyVehiclesLost = 3, r.block.FriendlyVehicleKills = 1;
    r.block.SystemDamage[3] = 1;
    r.block.OutcomeEjectedAtBase = 1;
    Results(r);
    Main();
    Draw();
    EXPECT_EQ(Frame("pilot status"), 4);
    EXPECT_EQ(Number("Total game credits"), 12000);
    EXPECT_EQ(Number("bonus points"), 1500);
    EXPECT_TRUE(Visible("comments 1")) << "the bonus line";
    EXPECT_EQ(Number("game fines"), 500);
    EXPECT_EQ(Number("repair costs"), 1500);
    EXPECT_EQ(Number("end credits"), 12000 - 1500 - 500) << "the bonus is in the credits earned";
    EXPECT_FALSE(Visible("end score negative"));
    EXPECT_EQ(Number("AC kills"), 2);
    // These three counts equal lost less kills: 5 - 2 = 3, then 1 - 1 = 0 for the ground, and 3 -
    // 1 = 2 for the last.
    EXPECT_EQ(Number("US AC kills"), 3);
    EXPECT_EQ(Number("grd kills"), 1);
    EXPECT_EQ(Number("US grd kills"), 0);
    EXPECT_EQ(Number("Daduz AC kills"), 2);
    EXPECT_TRUE(SaveOffered());
    EXPECT_EQ(Sounds(kSoundMenuMusic), 1) << "the menu music on entry";
}

TEST_F(Debriefing, RepairLinesOfTheSummary) {
    struct Case {
        std::vector<int> flags;
        int32_t repairs;
        std::vector<int32_t> pictures;  // of "repair msg 1", "repair msg 2", ...
    };
    // Flag 0 overrides the others: 10000 alone with the single picture 5, not 10000 + 2000 + 1000.
    // Without it the costs add up, 2500 + 1500 + 0 for flags 1, 3 and 6, and a flag that costs
    // nothing still gets its line.
    const Case cases[] = {
        {{0, 2, 4}, 10000, {5}},
        {{1, 3, 6}, 4000, {0, 2, 0}},
        {{}, 0, {}},
    };
    for (const Case& c : cases) {
        ResultsBlock r;
        for (int f : c.flags) r.Damaged(f);
        Results(r);
        Summary();
        Draw();
        EXPECT_EQ(Number("repair costs"), c.repairs);
        // Lines fill from the top without gaps, so line n sits at position n - 1 and those past
        // the list stay hidden.
        for (int32_t line = 1; line <= 6; ++line) {
            const std::string name = "repair msg " + std::to_string(line);
            const bool shown = line <= int32_t(c.pictures.size());
            ASSERT_EQ(Visible(name.c_str()), shown) << name;
            if (!shown) continue;
            EXPECT_EQ(Frame(name.c_str()), c.pictures[line - 1]) << name;
            EXPECT_EQ(page.positionIndex[Element(name.c_str())], line - 1) << name;
        }
    }
}

TEST_F(Debriefing, CommentsFollowTheBonusLineInTheOrderOfTheirFlags) {
    ResultsBlock r;
    r.block.resultFlags[2] = r.block.resultFlags[5] = 1;
    Results(r);
    Main();
    Draw();
    EXPECT_FALSE(Visible("comments 1")) << "no bonus";
    EXPECT_EQ(Number("bonus points"), -1);
    EXPECT_EQ(Frame("comments 2"), 2);
    EXPECT_EQ(page.positionIndex[Element("comments 2")], 1);
    EXPECT_EQ(Frame("comments 3"), 5);
    EXPECT_EQ(page.positionIndex[Element("comments 3")], 2);
    EXPECT_FALSE(Visible("comments 4"));
}

TEST_F(Debriefing, SavingIsRefusedForAPilotWhoWouldEndBelowZeroOrDidNotComeHome) {
    struct Case {
        const char* what;
        int32_t credits;
        ResultsBlock results;
        bool negative;
        int32_t end;
    };
    ResultsBlock fined;
    fined.Fined(5000);
    ResultsBlock destroyed;
    destroyed.Earned(8000).block.OutcomeDestroyed = 1;
    ResultsBlock ejected;
    ejected.block.OutcomeEjectedAway = 1;
    // With 500000 credits the last two cases cannot be refused for money. In the first the balance
    // would be 1000 - 5000 = -4000, while the page shows the flight's own -5000 as 5000 beside the
    // negative sign.
    const Case cases[] = {
        {"fined past the credits", 1000, fined, true, 5000},
        {"shot down", 500000, destroyed, false, 8000},
        {"ejected away", 500000, ejected, false, 0},
    };
    for (const Case& c : cases) {
        pilot.Credits = c.credits;
        Results(c.results);
        for (bool main : {true, false}) {
            Either(main);
            Draw();
            EXPECT_FALSE(SaveOffered()) << c.what << " on page " << page.pageId;
            EXPECT_EQ(Visible("end score negative"), c.negative) << c.what;
            if (main) {
                EXPECT_EQ(Number("end credits"), c.end) << c.what;
            }
            // The click is sent although saving is not offered: the handler itself has to refuse
            // it.
            Click("Save Msn");
            EXPECT_EQ(pilot.Credits, c.credits) << c.what << ": nothing booked";
            EXPECT_EQ(page.switchPending, 0) << c.what;
        }
    }
    Results(destroyed);
    Main();
    Draw();
    EXPECT_EQ(Frame("pilot status"), 2);
}

TEST_F(Debriefing, TheSummaryRefusesByTheAmountBookedAndShowsItsOwnEnd) {
    // The summary's end counts the kill credits again; the booking does not.
    pilot.Credits = 1000;
    ResultsBlock r;
    // Shown is 9000 - 3000 = 6000; booked would be 1000 - 3000 = -2000, hence no save in spite of
    // a positive end.
    r.Fined(3000).KillCredits(9000);
    Results(r);
    Summary();
    Draw();
    EXPECT_EQ(Number("end credits"), 6000);
    EXPECT_FALSE(Visible("end score negative"));
    EXPECT_FALSE(SaveOffered());
}

TEST_F(Debriefing, SaveBooksOnceSavesAndReturnsToTheStateRoom) {
    pilot.Credits = 5000;
    pilot.AddInventoryWeapon(4);
    pilot.SelectWeapon(4);
    ResultsBlock r;
    r.Earned(7000).Kills(12, 1).CenterSpent();
    Results(r);
    Main();
    Draw();
    // The result is dropped: the call only clears the clicks counted so far, so that the 1 below
    // belongs to the save.
    Sounds(kSoundMenuClick);
    Click("Save Msn");
    Click("Save Msn");  // the second click of the same drain
    EXPECT_EQ(Sounds(kSoundMenuClick), 1);
    EXPECT_EQ(pilot.Credits, 12000);
    EXPECT_EQ(SavedCredits(), 12000);
    EXPECT_EQ(pilot.missionNumber, 2);
    EXPECT_EQ(pilot.GetInventoryWeapon(4), 0) << "the centre store was not brought back";
    EXPECT_EQ(k.world.missionResultsReady, 0u);
    EXPECT_FALSE(SaveOffered());
    EXPECT_EQ(page.nextPageId, 10);
    EXPECT_EQ(page.backSkipOnce, 1);

    // The developer key's page 36 and the summary find the results booked.
    for (bool main : {true, false}) {
        // The results are not made ready again here, so a second booking would show as 19000
        // credits or as mission 3.
        Either(main);
        Draw();
        EXPECT_FALSE(SaveOffered()) << page.pageId;
        Click("Save Msn");
        EXPECT_EQ(pilot.Credits, 12000) << page.pageId;
        EXPECT_EQ(pilot.missionNumber, 2) << page.pageId;
    }
}

TEST_F(Debriefing, TheLastMissionRetiresThePilotFromTheMainPageOnly) {
    for (bool main : {true, false}) {
        // The first round's booking retires the pilot and clears the ready flag, so each round
        // starts both afresh.
        pilot.ResetCareer();
        pilot.campaignNumber = 9, pilot.missionNumber = 1, pilot.totalMissionNumber = 27;
        k.world.missionResultsReady = 1;
        Either(main);
        Draw();
        Click("Save Msn");
        EXPECT_EQ(pilot.Retired, 1);
        // Both pages retire the pilot, but the main page goes on to video page 47 while the
        // summary returns to page 10.
        EXPECT_EQ(page.nextPageId, main ? 47 : 10);
    }
}

TEST_F(Debriefing, ReflyFliesTheMissionAgainWithItsResultsUnbooked) {
    k.world.returnPage = 0;
    Results(ResultsBlock().Earned(4000));
    Summary();
    // Given after the page is built and before the click, which copies it over the 0 in
    // returnPage.
    page.backPageId = 10;
    Draw();
    Click("Refly w/o saving");
    EXPECT_EQ(GetMenuResult(), kMenuFly);
    EXPECT_EQ(GetPilotSaveFlag(), 1);
    EXPECT_EQ(k.world.currentPage, 37u);
    EXPECT_EQ(k.world.returnPage, 10u);
    EXPECT_EQ(k.world.gameMode, uint32_t(kModeCampaign));
    EXPECT_EQ(pilot.Credits, 5000);
    EXPECT_EQ(pilot.missionNumber, 1);
    EXPECT_EQ(k.world.missionResultsReady, 1u);
}

TEST_F(Debriefing, TheOtherButtonsLeadOnWithoutBooking) {
    Main();
    Draw();
    Click("Summary");
    EXPECT_EQ(page.nextPageId, 37);
    // No switch is carried out between the clicks, so the same page answers both and the later
    // target replaces the earlier.
    Click("Rtn to State Rm w/o saving");
    EXPECT_EQ(page.nextPageId, 10);
    EXPECT_EQ(page.backSkipOnce, 1);
    EXPECT_EQ(k.world.missionResultsReady, 1u);
    EXPECT_EQ(pilot.missionNumber, 1);
}

}  // namespace
