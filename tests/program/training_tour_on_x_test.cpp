// The learning centre, its data pages and the training pages in the game's real window on an
// X display of the test's own, clicked as a player would; each page is told by its plate.
#include <gtest/gtest.h>

#include "tests/program/menus_on_x.h"

namespace {

using TrainingTourOnX = menus_on_x::MenusOnX;

TEST_F(TrainingTourOnX, ThroughTheDataPagesToAnAirToAirFlightAndBack) {
    ASSERT_NO_FATAL_FAILURE(StartOnX(""));
    if (IsSkipped()) return;
    LogOnRookie();
    if (HasFatalFailure()) return;
    // Each step: a click, the page it leads to, and the name its screenshot is saved under.
    const struct {
        const char* spot;
        int32_t page;
        const char* shot;
    } steps[] = {
        {"learn lite", 6, "learning"},          {"weapon win", 8, "weapon_data"},
        {"AC list", 34, "weapon_list"},         {"wpp", 8, "weapon_data_wpp"},
        {"learn ctr btn", 6, "learning_again"}, {"train win", 17, "training"},
        {"air 2 ground", 23, "air2ground"},     {"prev", 17, "training_again"},
        {"air 2 air", 22, "air2air"},           {"grp C AC list", 35, "aircraft_list"},
        {"lance", 22, "air2air_lance"},         {"config AC btn", 18, "ac_config"},
    };
    for (const auto& step : steps) {
        ClickSpot(step.spot);
        ASSERT_TRUE(OnPage(step.page)) << step.spot;
        EXPECT_TRUE(ShowsPlate(step.shot)) << step.shot;
    }
    EXPECT_EQ(world()->trainingA2A.types[8], 20u) << "group C in Lances";
    ClickSpot("launch tube btn");
    LeaveFlight();
    ASSERT_TRUE(OnPage(22));
    EXPECT_TRUE(ShowsPlate("air2air_after"));
    app.Shutdown();
}

}  // namespace
