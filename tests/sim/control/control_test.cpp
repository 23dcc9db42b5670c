// The pilot base: its initial values, the AI data file read in its order, and the hand-over of
// a dead leader's mission to its wingman.
#include "sim/control/control.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/sim/test_pilot.h"
#include "tests/sim/type_data_fixture.h"
#include "tools/kit/ai/ai_data_writer.h"

namespace {

using fixtures::TestPilot;

// Every value of the file distinct: its place in the file, from 1.
KitAIData Numbered() {
    // Gives each value the number of its place: 1 to 141 for the parameters, 142 to 354 for table
    // A, 355 to 578 for the weights, 579 to 582 for the legs, 583 and 584 for the slope, 585 to
    // 591 for the autopilot and 592 for the top speed. A reader that skips or repeats one value
    // shows it in all the numbers after it.
    KitAIData d;
    float n = 1;
    for (float& v : d.params) v = n++;
    // The column is the outer loop because the file holds table A column by column, while the
    // weights below go row by row.
    for (int column = 0; column < 3; ++column)
        for (auto& row : d.tableA) row[column] = n++;
    for (auto& input : d.stateWeights)
        for (float& w : input) w = n++;
    for (float& v : d.approachLegs) v = n++;
    for (float& v : d.approachSlope) v = n++;
    for (float& v : d.autopilot) v = n++;
    d.topSpeed = n;
    return d;
}

// Uses EXPECT rather than ASSERT because gtest's fatal assertions need a function that returns
// void. A failed build is reported with its error, and the text is returned as it stands.
std::string Text(const KitAIData& d) {
    std::string text, error;
    EXPECT_TRUE(BuildAIDataText(d, text, error)) << error;
    return text;
}

struct AIData : fixtures::TypeDataRoot {
    // The owner's seven autopilot values. The pilot is given their addresses, and reading the file
    // writes through them. Numbered() starts at 1, so a -1 left here means that the entry was not
    // written.
    float hold[7] = {-1, -1, -1, -1, -1, -1, -1};
    TestPilot pilot{nullptr, {&hold[0], &hold[1], &hold[2], &hold[3], &hold[4], &hold[5], &hold[6]}};
};

// These defaults matter beyond the constructor: the tests of missing, short and bad files below
// compare with them to show that a value was left alone.
TEST(Control, StartsWithItsInitialValues) {
    TestPilot p(nullptr);
    EXPECT_FLOAT_EQ(p.AIParams[17], 26400.0f);
    EXPECT_FLOAT_EQ(p.AIParams[18], 0.00005f);
    EXPECT_FLOAT_EQ(p.AIParams[0], 0.0f);
    EXPECT_FLOAT_EQ(p.AIParams[209], 0.0f);
    for (const auto& row : p.AITableA) {
        EXPECT_FLOAT_EQ(row[1], 500.0f);
        EXPECT_FLOAT_EQ(row[2], 10000.0f);
    }
    EXPECT_FLOAT_EQ(p.RoutePos[0][0], 0.0f);
    EXPECT_FLOAT_EQ(p.RoutePos[99][2], 99000.0f);
    EXPECT_EQ(p.Waypoints[9].action, -1);
    EXPECT_EQ(p.Waypoints[9].kind, -1);
    EXPECT_FLOAT_EQ(p.Waypoints[9].radius, 0.01f);
    EXPECT_EQ(p.FlightWord, 3);
    EXPECT_EQ(p.FlightSlotFlags[7], 1);
    EXPECT_FLOAT_EQ(p.WorldUp.z, -1.0f);
    EXPECT_FLOAT_EQ(p.WorldDown.z, 1.0f);
    EXPECT_FLOAT_EQ(p.FuelReserve, 1.0f);
    EXPECT_FLOAT_EQ(p.ApproachLegs[1], 2640.0f);
    // Entries 4 and 5 are the two components of the patrol's axis: 0.7071 twice is a direction of
    // length 1, halfway between the axes.
    const float patrol[8] = {0, 0, 15000, 300, 0.7071f, 0.7071f, 1.2f, 480};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(p.PatrolParams[i], patrol[i]) << i;
    EXPECT_EQ(p.AttackPasses, 3);
    EXPECT_EQ(p.DecisionPeriod, 60);
    EXPECT_EQ(p.CommandedState, 99);
    EXPECT_EQ(p.ManoeuvreTimer, -1);
    EXPECT_FLOAT_EQ(p.TopSpeed, 100.0f);
    EXPECT_EQ(p.EngageAnyRange, 0);
}

TEST_F(AIData, IsReadInTheFilesOrderIntoTheControllerAndTheOwnersAutopilot) {
    WriteArchive("SkyrendData/AIData.hrk", {{"Test_aid.txt", Text(Numbered())}});
    // The folders before the last backslash do not take part in finding the member.
    ASSERT_EQ(pilot.ReadAIData("skyrenddata\\AIData\\Test_aid.txt"), 1);
    EXPECT_TRUE(Reports().empty());
    EXPECT_FLOAT_EQ(pilot.AIParams[0], 1.0f);
    EXPECT_FLOAT_EQ(pilot.AIParams[140], 141.0f);
    // The file gives 141 parameters, indices 0 to 140. The array is longer, and its entries from
    // 141 on keep their initial value.
    EXPECT_FLOAT_EQ(pilot.AIParams[141], 0.0f);
    // Table A column by column, rows 0 to 70; the rows after keep their initial values.
    EXPECT_FLOAT_EQ(pilot.AITableA[0][0], 142.0f);
    // With 71 rows a column, column 0 ends at 141 + 71 = 212, column 1 starts at 213 and column 2
    // ends at 141 + 3 x 71 = 354.
    EXPECT_FLOAT_EQ(pilot.AITableA[70][0], 212.0f);
    EXPECT_FLOAT_EQ(pilot.AITableA[0][1], 213.0f);
    EXPECT_FLOAT_EQ(pilot.AITableA[70][2], 354.0f);
    EXPECT_FLOAT_EQ(pilot.AITableA[71][1], 500.0f);
    // The weights row by row: input 0 in states 0 to 13, then input 1.
    EXPECT_FLOAT_EQ(pilot.StateWeights[0][0], 355.0f);
    EXPECT_FLOAT_EQ(pilot.StateWeights[0][13], 368.0f);
    EXPECT_FLOAT_EQ(pilot.StateWeights[1][0], 369.0f);
    // Input i in state s holds 355 + 14 x i + s, so the last of the 16 x 14 weights is 355 + 210 +
    // 13 = 578.
    EXPECT_FLOAT_EQ(pilot.StateWeights[15][13], 578.0f);
    EXPECT_FLOAT_EQ(pilot.ApproachLegs[0], 579.0f);
    EXPECT_FLOAT_EQ(pilot.ApproachSlope[1], 584.0f);
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(hold[i], 585.0f + float(i)) << i;
    EXPECT_FLOAT_EQ(pilot.TopSpeed, 592.0f);
}

// The seven autopilot numbers must still be read past when there is nowhere to put them. If they
// were left in the stream, TopSpeed would get 585, the first of them, instead of 592.
TEST_F(AIData, AVehicleWithoutAnAutopilotDropsTheBlock) {
    WriteArchive("SkyrendData/AIData.hrk", {{"Test_aid.txt", Text(Numbered())}});
    TestPilot boat(nullptr);
    ASSERT_EQ(boat.ReadAIData("Test_aid.txt"), 1);
    EXPECT_FLOAT_EQ(boat.ApproachSlope[1], 584.0f);
    EXPECT_FLOAT_EQ(boat.TopSpeed, 592.0f);
}

TEST_F(AIData, LabelsWithBlanksAreOneToken) {
    std::string text = Text(Numbered());
    // The kit's labels hold blanks already; a label with a run of them and a tab-free
    // punctuation still stays one token.
    text.replace(0, text.find('\r'), "AI  parameter : the first one, with   blanks");
    WriteArchive("SkyrendData/AIData.hrk", {{"Test_aid.txt", text}});
    ASSERT_EQ(pilot.ReadAIData("Test_aid.txt"), 1);
    EXPECT_FLOAT_EQ(pilot.AIParams[0], 1.0f);
    EXPECT_FLOAT_EQ(pilot.TopSpeed, 592.0f);
}

// Covers two failures in turn: first no archive at all, then an archive that holds another member
// only. Both return 0 and leave the pilot and the owner's values at their defaults.
TEST_F(AIData, AMissingArchiveOrMemberIsReportedAndChangesNothing) {
    EXPECT_EQ(pilot.ReadAIData("Test_aid.txt"), 0);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"CControl::ReadAIData:  Cannot find file AIData.hrk"}));
    WriteArchive("SkyrendData/AIData.hrk", {{"Other_aid.txt", Text(Numbered())}});
    // Clears the report of the missing archive, so the next check sees what the missing member
    // causes.
    reports.Clear();
    EXPECT_EQ(pilot.ReadAIData("Test_aid.txt"), 0);
    ASSERT_FALSE(Reports().empty());
    EXPECT_NE(Reports().back().find("Test_aid.txt"), std::string::npos);
    EXPECT_FLOAT_EQ(pilot.AIParams[17], 26400.0f);
    EXPECT_FLOAT_EQ(pilot.PatrolParams[2], 15000.0f);
    EXPECT_FLOAT_EQ(pilot.TopSpeed, 100.0f);
    EXPECT_FLOAT_EQ(hold[0], -1.0f);
}

TEST_F(AIData, AShortFileIsReportedOnceAndTheValuesItLacksKeepTheirs) {
    std::string text = Text(Numbered());
    // Cut after the value of AI parameter 9 (labels and values alternate, one a line).
    size_t at = 0;
    // Each pass moves to the start of the next line. Twenty lines are ten pairs of label and
    // value, so the text ends after parameter 9, whose value is 10, with its line end kept.
    for (int line = 0; line < 20; ++line) at = text.find('\n', at) + 1;
    WriteArchive("SkyrendData/AIData.hrk", {{"Test_aid.txt", text.substr(0, at)}});
    // A short file still counts as read and returns 1. The shortage gives one report in all, not
    // one for each value that is absent.
    ASSERT_EQ(pilot.ReadAIData("Test_aid.txt"), 1);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_NE(Reports()[0].find("Test_aid.txt"), std::string::npos) << Reports()[0];
    EXPECT_FLOAT_EQ(pilot.AIParams[9], 10.0f);
    EXPECT_FLOAT_EQ(pilot.AIParams[17], 26400.0f);
    EXPECT_FLOAT_EQ(pilot.ApproachLegs[0], 300.0f);
    EXPECT_FLOAT_EQ(pilot.TopSpeed, 100.0f);
    EXPECT_FLOAT_EQ(hold[2], -1.0f);
}

TEST_F(AIData, ANumberThatIsNotFiniteIsReportedAndTheValueKept) {
    std::string text = Text(Numbered());
    // Numbering starts at 1, so parameter 17 holds 18. The line ends on both sides keep the search
    // from matching an 18 inside a longer number such as 118 or 180.
    const std::string value = "\r\n18\r\n";  // AI parameter 17
    text.replace(text.find(value), value.size(), "\r\nnan\r\n");
    WriteArchive("SkyrendData/AIData.hrk", {{"Test_aid.txt", text}});
    ASSERT_EQ(pilot.ReadAIData("Test_aid.txt"), 1);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_NE(Reports()[0].find("not a finite number"), std::string::npos) << Reports()[0];
    EXPECT_FLOAT_EQ(pilot.AIParams[17], 26400.0f);
    // The bad token is used up like a number, so the next parameter still gets its own 19 and the
    // rest of the file stays in step.
    EXPECT_FLOAT_EQ(pilot.AIParams[18], 19.0f);
}

TEST(Control, TheWingmanTakesOverTheLeadersMissionButNotItsOwnTimingAndFile) {
    TestPilot leader(nullptr), wingman(nullptr);
    // Distinct addresses only: the copy never looks at the objects.
    std::max_align_t tokens[4];
    // Elements of max_align_t are aligned for any ordinary object type, so the casts give
    // well-aligned pointers. They are compared and not followed.
    auto* vehicle = reinterpret_cast<CMovingObject*>(&tokens[0]);
    auto* target = reinterpret_cast<CMovingObject*>(&tokens[1]);
    auto* hostile = reinterpret_cast<CMovingObject*>(&tokens[2]);
    auto* slot = reinterpret_cast<CMovingObject*>(&tokens[3]);
    // The leader's values differ from the initial ones, for example FlightWord 6 against 3 and
    // CommandedState 7 against 99. A field that the copy leaves out would therefore show its
    // default in the wingman.
    leader.Waypoints[4].action = 12;
    leader.Waypoints[4].params[7] = 3.5;
    leader.Waypoints[4].arrivalGroup[1] = 0x200;
    leader.RoutePos[7][1] = -5.0f;
    leader.RouteSpeed[7] = 250.0f;
    leader.RouteMsgId[7] = 44;
    leader.RouteIndex = 7;
    leader.RouteCount = 9;
    leader.FlightPosition = 1;
    leader.FlightWord = 6;
    leader.FlightSlots[2] = slot;
    leader.FlightSlotFlags[2] = 0;
    leader.FormationLeader = vehicle;
    leader.AssignedTarget = target;
    leader.Target = target;
    leader.BestHostile = hostile;
    leader.FormationIndex = 5;
    leader.FormationOffset = {1, 2, 3};
    leader.DecisionBias1 = 0.25f;
    leader.FuelReserve = 80.0f;
    leader.HomeParams[5] = 9.0f;
    leader.HomeKind = 4;
    leader.PatrolParams[4] = 0.6f;
    leader.PatrolParams[5] = -0.8f;
    leader.AttackPoint = {10, 20, 30};
    leader.AttackDir = {0, 1, 0};
    leader.AttackPasses = 1;
    leader.WaypointAction = 8;
    leader.CommandedState = 7;
    leader.AIState = 9;
    leader.WaypointIndex = 4;
    leader.ManoeuvreTimer = 120;
    // What the wingman keeps of its own.
    leader.TakeoffParams[0] = 1.0f;
    leader.Vehicles[3] = vehicle;
    leader.LockTimer = 30;
    leader.DecisionCounter = 12;
    leader.DecisionPeriod = 20;
    leader.AIParams[17] = 1000.0f;
    leader.TopSpeed = 700.0f;

    // The receiver comes first and the source second; swapping them would overwrite the leader
    // with the wingman's defaults.
    CControl::CopyWaypoints(&wingman, &leader);
    EXPECT_EQ(wingman.Waypoints[4].action, 12);
    EXPECT_DOUBLE_EQ(wingman.Waypoints[4].params[7], 3.5);
    EXPECT_EQ(wingman.Waypoints[4].arrivalGroup[1], 0x200);
    EXPECT_FLOAT_EQ(wingman.RoutePos[7][1], -5.0f);
    EXPECT_FLOAT_EQ(wingman.RouteSpeed[7], 250.0f);
    EXPECT_EQ(wingman.RouteMsgId[7], 44);
    EXPECT_EQ(wingman.RouteIndex, 7);
    EXPECT_EQ(wingman.RouteCount, 9);
    EXPECT_EQ(wingman.FlightPosition, 1);
    EXPECT_EQ(wingman.FlightWord, 6);
    EXPECT_EQ(wingman.FlightSlots[2], slot);
    EXPECT_EQ(wingman.FlightSlotFlags[2], 0);
    EXPECT_EQ(wingman.FormationLeader, vehicle);
    EXPECT_EQ(wingman.AssignedTarget, target);
    EXPECT_EQ(wingman.Target, target);
    EXPECT_EQ(wingman.BestHostile, hostile);
    EXPECT_EQ(wingman.FormationIndex, 5);
    EXPECT_FLOAT_EQ(wingman.FormationOffset.z, 3.0f);
    EXPECT_FLOAT_EQ(wingman.DecisionBias1, 0.25f);
    EXPECT_FLOAT_EQ(wingman.FuelReserve, 80.0f);
    EXPECT_FLOAT_EQ(wingman.HomeParams[5], 9.0f);
    EXPECT_EQ(wingman.HomeKind, 4);
    // Both components of the patrol's axis.
    EXPECT_FLOAT_EQ(wingman.PatrolParams[4], 0.6f);
    EXPECT_FLOAT_EQ(wingman.PatrolParams[5], -0.8f);
    EXPECT_FLOAT_EQ(wingman.AttackPoint.y, 20.0f);
    EXPECT_FLOAT_EQ(wingman.AttackDir.y, 1.0f);
    EXPECT_EQ(wingman.AttackPasses, 1);
    EXPECT_EQ(wingman.WaypointAction, 8);
    EXPECT_EQ(wingman.CommandedState, 7);
    EXPECT_EQ(wingman.AIState, 9);
    EXPECT_EQ(wingman.WaypointIndex, 4);
    EXPECT_EQ(wingman.ManoeuvreTimer, 120);

    // These fields were changed in the leader too, so finding the defaults here proves that they
    // were left out: DecisionPeriod is still 60, not 20. The wingman goes on with the AI file and
    // timers it had.
    EXPECT_FLOAT_EQ(wingman.TakeoffParams[0], 0.0f);
    EXPECT_EQ(wingman.Vehicles[3], nullptr);
    EXPECT_EQ(wingman.LockTimer, 0);
    EXPECT_EQ(wingman.DecisionCounter, 0);
    EXPECT_EQ(wingman.DecisionPeriod, 60);
    EXPECT_FLOAT_EQ(wingman.AIParams[17], 26400.0f);
    EXPECT_FLOAT_EQ(wingman.TopSpeed, 100.0f);
}

}  // namespace
