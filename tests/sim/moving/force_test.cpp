// The force-model base: its defaults and the aero data reader, on files the kit writes, read
// into the model and a moving object as its owner.
#include "sim/moving/force.h"

#include <gtest/gtest.h>

#include "sim/moving/moving_object.h"
#include "tests/fixtures/aero_file_fixture.h"
#include "tests/sim/scene_fixture.h"
#include "tests/sim/test_force.h"

namespace {

using fixtures::AeroText;
using fixtures::AeroValueLine;
using fixtures::NumberedAero;
using fixtures::TestForce;

// Each test starts with a scene, a real moving object as `owner`, and a `force` built on a null
// owner. Tests that look at the owner make their own TestForce on `owner`; the others use `force`,
// which shows that a read also works when there is no object to write to.
struct AeroData : fixtures::SimScene {
    void SetUp() override {
        SimScene::SetUp();
        owner = new CMovingObject(&k.world, &k.executeList, &k.postOffice, scene, 512, 26, 1, 0);
        // The 90 marks the owner's view distance as untouched: a failed read must leave it, while
        // a good read turns it into 1.
        owner->WorldObjectSetTwo(90.0f);
    }
    // The archive gets a single member, Test_apd.txt, so asking for another name gets past the
    // archive and fails at the member.
    void Write(const std::string& text) { WriteArchive("SkyrendData/AeroData.hrk", {{"Test_apd.txt", text}}); }

    CMovingObject* owner = nullptr;
    TestForce force{nullptr};
};

TEST(Force, StartsWithItsDefaults) {
    TestForce f(nullptr);
    EXPECT_EQ(f.errorFlag, 0u);
    for (float v : {f.commandedLoad, f.liftAtZeroAlpha, f.pushLoadGain, f.wingArea, f.seaLevelPower, f.maxLift,
                    f.gearDrag, f.rollGain, f.sideslipRollGain, f.ratedAltitude, f.baseMaxLift, f.spareCoefficientC})
        EXPECT_FLOAT_EQ(v, 0.0f);
    for (float v : f.workingBlock) EXPECT_FLOAT_EQ(v, 0.0f);
    // Index 4 matters beyond this test: its default of 1 must survive a full read, because the
    // file holds no value for it.
    const float thirteen[13] = {30, 1, 0.35f, 5.731f, 1, 1, 1, 0.087f, 0.5f, 10, 10, 10, 10};
    for (int i = 0; i < 13; ++i) EXPECT_FLOAT_EQ(f.coefficients[i], thirteen[i]) << i;
    EXPECT_FLOAT_EQ(f.brakeDragFactor, 20.0f);
    EXPECT_FLOAT_EQ(f.lastCoefficients[0], 20.0f);
    EXPECT_FLOAT_EQ(f.lastCoefficients[1], 250.0f);
    EXPECT_EQ(f.owner, nullptr);
}

// The numbered file gives each value its own position as its number, so a field read out of order
// shows up as a neighbour's number. For example, wingArea must be 371 and the next value,
// extraDragArea, 372.
TEST_F(AeroData, FillsTheForceAndTheOwnerByPosition) {
    Write(AeroText(NumberedAero()));
    TestForce f(owner);
    ASSERT_EQ(f.ReadAeroData("Test_apd.txt"), 1);
    EXPECT_TRUE(Reports().empty()) << Reports()[0];
    EXPECT_FLOAT_EQ(f.pushLoadGain, 365.0f);
    EXPECT_FLOAT_EQ(f.pullLoadGain, 366.0f);
    const std::pair<float, float> block[] = {{f.wingArea, 371},           {f.extraDragArea, 372},
                                             {f.seaLevelPower, 373},      {f.powerLapse, 374},
                                             {f.zeroLiftDrag, 375},       {f.extraDragFactor, 376},
                                             {f.inducedDragDivisor, 377}, {f.sideForceGain, 378},
                                             {f.spareCoefficientA, 379},  {f.rollGain, 380},
                                             {f.rollPressureLow, 381},    {f.rollRateLow, 382},
                                             {f.rollPressureHigh, 383},   {f.rollRateHigh, 384},
                                             {f.sideslipRollGain, 385},   {f.spareCoefficientB, 386},
                                             {f.liftAtZeroAlpha, 387},    {f.ratedAltitude, 388},
                                             {f.baseMaxLift, 389},        {f.spareCoefficientC, 390},
                                             {f.brakeDragFactor, 403},    {f.lastCoefficients[0], 404},
                                             {f.lastCoefficients[1], 405}};
    for (const auto& [got, position] : block) EXPECT_FLOAT_EQ(got, position);
    // Indexes 0 to 3 take positions 391 to 394. As index 4 is skipped, the offset drops by one:
    // index 5 takes 390 + 5 = 395 and index 12 takes 402, just before brakeDragFactor at 403.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(f.coefficients[i], 391.0f + float(i));
    // The fifth of the thirteen is not in the file.
    EXPECT_FLOAT_EQ(f.coefficients[4], 1.0f);
    for (int i = 5; i < 13; ++i) EXPECT_FLOAT_EQ(f.coefficients[i], 390.0f + float(i));
    // The working values are not in the file either.
    EXPECT_FLOAT_EQ(f.maxLift, 0.0f);
    // Both view distances end at 1 and not at a position number, while the half extents take
    // positions 407 to 409.
    EXPECT_FLOAT_EQ(owner->viewDistance, 1.0f);
    EXPECT_FLOAT_EQ(owner->viewDistance2, 1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(owner->hitBoxHalfExtent[i], 407.0f + float(i));
}

// A wrong end mark is a warning and not a failure: the read still returns 1, and the values before
// the mark, such as 405, stay in the force.
TEST_F(AeroData, AnEndMarkInAnotherCaseLoadsWithOneWarning) {
    const std::string text = AeroText(NumberedAero());
    // Lines count from zero, so the last token, the end mark, sits at kAeroFileTokens - 1.
    Write(fixtures::WithLine(text, fixtures::kAeroFileTokens - 1, "Alldone"));
    ASSERT_EQ(force.ReadAeroData("Test_apd.txt"), 1);
    EXPECT_EQ(
        Reports(),
        (std::vector<std::string>{"Zorivo, check your aero data file for Test_apd.txt..its gunna cause problems"}));
    EXPECT_FLOAT_EQ(force.lastCoefficients[1], 405.0f);
}

TEST_F(AeroData, AMissingValueShiftsTheRestAndEndsOnAValue) {
    // Value 380 left out with its label: every later value lands one place earlier.
    const std::string text = AeroText(NumberedAero());
    const int line = AeroValueLine(380);
    // The value's line goes first and its label's second. Taking the label out first would move
    // the value up to line - 1, and removing `line` would then hit the wrong text.
    Write(fixtures::WithoutLine(fixtures::WithoutLine(text, line), line - 1));
    ASSERT_EQ(force.ReadAeroData("Test_apd.txt"), 1);
    // Only the last report is fixed, since running short of values may add others before the
    // end-mark warning.
    ASSERT_FALSE(Reports().empty());
    EXPECT_EQ(Reports().back(), "Zorivo, check your aero data file for Test_apd.txt..its gunna cause problems");
    EXPECT_FLOAT_EQ(force.spareCoefficientA, 379.0f);
    // Fields before the gap keep their numbers, and from the gap on each takes its successor's:
    // rollGain gets 381 instead of 380, and lastCoefficients[0] gets 405 instead of 404.
    EXPECT_FLOAT_EQ(force.rollGain, 381.0f);
    EXPECT_FLOAT_EQ(force.lastCoefficients[0], 405.0f);
}

TEST_F(AeroData, ANumberThatIsNotFiniteIsReportedAndTheDefaultKept) {
    const std::string text = AeroText(NumberedAero());
    // Replacing a line keeps the line count, so both positions stay valid whichever is changed
    // first. Value 403 belongs to brakeDragFactor with default 20, and 371 to wingArea with
    // default 0.
    Write(fixtures::WithLine(fixtures::WithLine(text, AeroValueLine(403), "nan"), AeroValueLine(371), "-inf"));
    ASSERT_EQ(force.ReadAeroData("Test_apd.txt"), 1);
    EXPECT_EQ(Reports().size(), 2u);
    EXPECT_FLOAT_EQ(force.brakeDragFactor, 20.0f);
    EXPECT_FLOAT_EQ(force.wingArea, 0.0f);
    // The refused token still uses up its place: 372 lands in extraDragArea and does not slide
    // into wingArea.
    EXPECT_FLOAT_EQ(force.extraDragArea, 372.0f);
}

TEST_F(AeroData, AMissingArchiveOrMemberLeavesEverythingAtItsDefaults) {
    TestForce f(owner);
    EXPECT_EQ(f.ReadAeroData("Test_apd.txt"), 0);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"CForce:  Cannot find file SkyrendData\\AeroData.hrk"}));
    Write(AeroText(NumberedAero()));
    // Clearing here keeps the first failure's report out of the second check, which looks at the
    // last report for the member's name.
    reports.Clear();
    EXPECT_EQ(f.ReadAeroData("Other_apd.txt"), 0);
    ASSERT_FALSE(Reports().empty());
    EXPECT_NE(Reports().back().find("Other_apd.txt"), std::string::npos);
    EXPECT_FLOAT_EQ(f.wingArea, 0.0f);
    EXPECT_FLOAT_EQ(f.brakeDragFactor, 20.0f);
    EXPECT_FLOAT_EQ(owner->viewDistance, 90.0f);
    EXPECT_FLOAT_EQ(owner->hitBoxHalfExtent[0], 0.0f);
}

TEST_F(AeroData, AMemberIsFoundByTheNameAfterItsLastBackslash) {
    // The carrier's name with a blank in its folder finds the carrier's member.
    WriteArchive("SkyrendData/AeroData.hrk", {{"USCarrier_apd.txt", AeroText(NumberedAero())}});
    // The lookup uses just USCarrier_apd.txt. The folder part need not match anything, neither in
    // its blank nor in its letter case.
    ASSERT_EQ(force.ReadAeroData("skyrenddata\\Aero Data\\USCarrier_apd.txt"), 1);
    EXPECT_TRUE(Reports().empty());
    EXPECT_FLOAT_EQ(force.wingArea, 371.0f);
}

}  // namespace
