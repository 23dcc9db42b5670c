// The typed characters: the tactical display's scale by master mode, the throttle in tenths,
// and the developer's characters with the position and aircraft-list reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/sim/aircraft/keys_fixture.h"

namespace {

using Characters = fixtures::KeyCommands;

// The index names six scales, 0 to 5. In modes 1 and 3 the keys step through all of them and wrap
// at both ends; in modes 0 and 2 they wrap within 3 to 5. '>' and '.' step up, '<' and ',' step
// down.
TEST_F(Characters, TheScaleWrapsOverAllSixInTheAirModesAndTheWideThreeOtherwise) {
    struct Case {
        int32_t mode;
        bool approach;
        int32_t before;
        char c;
        int32_t after;
    };
    // An index below 3 in a wide mode is not lifted at once: from 1, '.' gives 2, while '<' goes
    // round to 5. With an approach record present, mode 0 ignores the key and 4 stays 4, but mode
    // 1 still steps from 4 to 5.
    const Case cases[] = {
        {1, false, 5, '>', 0}, {1, false, 0, '<', 5}, {3, false, 2, '.', 3}, {3, false, 2, ',', 1},
        {0, false, 5, '>', 3}, {0, false, 4, '>', 5}, {0, false, 3, '<', 5}, {2, false, 4, ',', 3},
        {2, false, 1, '.', 2}, {2, false, 1, '<', 5}, {0, true, 4, '>', 4},  {1, true, 4, '>', 5},
    };
    for (const Case& c : cases) {
        plane->masterMode = c.mode;
        // The same aircraft serves all the rows, so a record left by an earlier row has to be
        // removed here or it would block the mode 0 rows.
        if (c.approach)
            plane->approachRecord = std::make_unique<ApproachRecord>();
        else
            plane->approachRecord.reset();
        plane->tsdScaleIndex = c.before;
        Char(c.c);
        EXPECT_EQ(plane->tsdScaleIndex, c.after) << c.mode << " " << c.before << " " << c.c;
    }
}

TEST_F(Characters, ThrottleInTenthsWithinItsTravel) {
    struct Case {
        char c;
        float before, after;
    };
    // A step is 0.1 and the result is held to 0 and 1: 0.05 less a step would be -0.05 and becomes
    // 0, and 0.95 plus a step becomes 1.
    for (const Case& c :
         {Case{'-', 0.05f, 0.0f}, Case{'_', 0.5f, 0.4f}, Case{'+', 0.95f, 1.0f}, Case{'=', 0.5f, 0.6f}}) {
        plane->throttle = c.before;
        Char(c.c);
        EXPECT_FLOAT_EQ(plane->throttle, c.after) << c.c;
    }
    // Only the player's aircraft types.
    plane->human = 0;
    // The throttle still holds 0.6 from the '=' row, so a step taken here would show as 0.5.
    Char('-');
    EXPECT_FLOAT_EQ(plane->throttle, 0.6f);
}

TEST_F(Characters, TheDevelopersCharactersActOnlyInDeveloperMode) {
    plane->damage = 4.0f;
    // The height is kept in a float and in a double, and both have to start alike because the
    // moves below are checked in both.
    plane->positionDouble[2] = plane->position.z = -5000.0f;
    for (char c : {']', 'X', 'Z', '|', 'P', 'K'}) Char(c);
    EXPECT_EQ(plane->engineRunning, 1);
    EXPECT_EQ(plane->damage, 4.0f);
    EXPECT_EQ(plane->position.z, -5000.0f);
    EXPECT_TRUE(ReportLines().empty());

    k.world.developerMode = 1;
    // The steps from here build on one another: ']' stops the engine, so that the 'X' after it has
    // a stopped engine, damage of 4 and low fuel to put right.
    Char(']');
    EXPECT_EQ(plane->engineRunning, 0);
    plane->internalFuel = 100.0f;
    Char('X');
    EXPECT_EQ(plane->engineRunning, 1);
    EXPECT_EQ(plane->damage, 0.0f);
    EXPECT_FLOAT_EQ(plane->internalFuel, 150.0f);
    Char('Z');
    // Down is positive, so going from -5000 to -4000 is a descent of 1000 ft.
    EXPECT_EQ(plane->position.z, -4000.0f);
    EXPECT_EQ(plane->positionDouble[2], -4000.0);
    // 'X' left the damage at zero, so the 13 comes from this one key at a limit of 50.
    plane->damageLimit = 50.0f;
    Char('|');
    EXPECT_FLOAT_EQ(plane->damage, 13.0f);
    // Lower case is no developer's character.
    Char('z');
    EXPECT_EQ(plane->position.z, -4000.0f);
}

TEST_F(Characters, ThePositionReportShowsTheAircraftAndItsPilotsWords) {
    k.world.developerMode = 1;
    plane->position = {1234.7f, -50.2f, -3000.9f};
    plane->internalFuel = 250.6f;
    plane->externalFuel = 100.0f;
    plane->control->FuelReserve = 40.0f;
    plane->control->AIState = 3;
    plane->control->CommandedState = 1;
    plane->control->WaypointIndex = 2;
    plane->control->DecisionPeriod = 60;
    plane->aiTuning[0] = 0.5f;
    // -0.5 rad is -28.65 degrees; a full turn added gives 331.35, printed without its fraction.
    plane->heading = -0.5f;  // 331 degrees
    plane->shiftFlag = 1;
    Char('P');
    // The numbers are cut toward zero, not rounded: 1234.7 prints as 1234, -3000.9 as -3000 and
    // 250.6 as 250.
    EXPECT_EQ(ReportLines(), std::vector<std::string>{"Position - North: 1234, East: -50, Down: -3000\n Fuel: I:250 "
                                                      "E:100 B:40 Digi: S3, C1, W2, DI60\nstab: 50 Heading 331"});
    // The report also clears the Shift flag, which was set above to make this visible.
    EXPECT_EQ(plane->shiftFlag, 0);
}

TEST_F(Characters, TheAircraftListLeavesTheCarriersOut) {
    k.world.developerMode = 1;
    Listed(2, 0, 8);  // a carrier
    CPlaneObject* fighter = Listed(4, 1, 12);
    fighter->position = {8000.0f, 2000.0f, -6000.0f};
    fighter->heading = 7.0f;  // once round, then 41 degrees
    // The ground speed is the length of the north and east parts, 500 ft/s here, which is 296
    // knots.
    fighter->Velocity = {300.0f, 400.0f, 0.0f};
    fighter->internalFuel = 90.0f;
    fighter->control->CommandedState = 7;
    fighter->control->WaypointAction = 12;
    fighter->control->WaypointIndex = 3;
    fighter->control->DecisionPeriod = 30;
    fighter->control->FuelReserve = 20.0f;
    Char('K');
    const std::vector<std::string> lines = ReportLines();
    ASSERT_EQ(lines.size(), 2u);  // the player and the fighter
    // The number in front is the aircraft's index in the list, not the line's position in the
    // report: the second line says 4. For the player just this prefix is compared.
    EXPECT_EQ(lines[0].rfind("index 0: ", 0), 0u);
    EXPECT_EQ(lines[1],
              "index 4: Position - North: 8000, East: 2000, Down: -6000,  Heading: 41, Groundspeed: 296\n Digi: "
              "Type12, C7, A12, W3 DI 30\n Fuel: I:90 E:0 B:20");
}

}  // namespace
