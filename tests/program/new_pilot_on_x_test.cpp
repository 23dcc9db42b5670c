// A new pilot in the game's real window on an X display of the test's own, clicked and typed
// with xdotool, each page told by its number plate.
#include <gtest/gtest.h>

#include "frontend/files/pilot_file.h"
#include "tests/program/menus_on_x.h"

namespace {

using NewPilotOnX = menus_on_x::MenusOnX;

TEST_F(NewPilotOnX, TypesItsNameLogsOnAndFliesFree) {
    ASSERT_NO_FATAL_FAILURE(StartOnX(""));
    if (IsSkipped()) return;
    PassFor(0.5);
    EXPECT_LT(PlateDifference("main"), 0.1);
    LogOnRookie();
    if (HasFatalFailure()) return;
    PilotRoster roster;
    PlayerFile(&roster, 1);
    EXPECT_STREQ(roster.names[0], "Rookie");
    PassFor(0.5);
    EXPECT_LT(PlateDifference("single"), 0.1);
    ClickSpot("freefly lite");
    LeaveFlight();
    ASSERT_TRUE(OnPage(5));
    PassFor(0.5);
    EXPECT_LT(PlateDifference("after"), 0.1);
    PlayerFile(&roster, 1);
    EXPECT_STREQ(roster.names[0], "Rookie");
    app.Shutdown();
}

}  // namespace
