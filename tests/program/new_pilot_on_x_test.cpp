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

    ClickSpot("1 player lite");
    ASSERT_TRUE(OnPage(7));
    PassFor(0.5);
    EXPECT_LT(PlateDifference("logon"), 0.1);
    ClickSpot("row1 box");
    PassFor(0.3);
    Xdotool("type --delay 40 Rookie");
    PassFor(0.5);
    Xdotool("key Return");
    PassFor(0.5);
    PilotRoster roster;
    PlayerFile(&roster, 1);
    EXPECT_STREQ(roster.names[0], "Rookie");

    ClickSpot("confirm lite");
    ASSERT_TRUE(OnPage(5));
    PassFor(0.5);
    EXPECT_LT(PlateDifference("single"), 0.1);
    ClickSpot("freefly lite");
    ASSERT_TRUE(PassUntil([&] { return world()->view3DOn != 0; }, 30));
    PassFor(1);
    Xdotool("type Q");
    PassFor(0.3);
    Xdotool("type y");
    ASSERT_TRUE(OnPage(5));
    PassFor(0.5);
    EXPECT_LT(PlateDifference("after"), 0.1);
    PlayerFile(&roster, 1);
    EXPECT_STREQ(roster.names[0], "Rookie");
    app.Shutdown();
}

}  // namespace
