/*
 * Drives CPartMotionList on a manual clock and checks the part poses, the set of shown part ids
 * and the completion messages. A test builds its motion trees in FakeTarget, then calls
 * BuildTables, then Start; Frame moves the clock 50 ms, steps the list and hands back what the
 * listener received. The list looks up elements in the target and moves the poses in its part
 * tables, so a test reads its results from the target. Poses outlast a motion, and several tests
 * start a second one from where the first left the part.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/kernel/address_book.h"
#include "platform/base/clock.h"
#include "render/motion/motion_element.h"
#include "render/motion/motion_profile.h"
#include "render/motion/part_motion_list.h"
#include "render/motion/part_motion_target.h"
#include "render/motion/part_table.h"
#include "render/motion/ref_notice.h"
#include "tests/app/kernel/kernel_fixture.h"

namespace {

// An instance with two variants whose records are only a set of ids. Variant 1's axis records
// are left invalid unless a test makes them valid.
class FakeTarget : public PartMotionTarget {
public:
    // One table for each variant that VariantCount reports. PartTable indexes them unchecked, so a
    // variant must be 0 or 1.
    FakeTarget() : tables(2) {}
    // A kind with no motion gives null, and Start then returns 0. The key is cut to 16 bits here
    // and in Motion alike, so both reach the same entry.
    const CMotionElement* GetMotion(int kind) const override {
        auto found = motions.find(static_cast<uint16_t>(kind));
        return found == motions.end() ? nullptr : found->second.get();
    }
    int VariantCount() const override { return 2; }
    CPartTable* PartTable(int variant) override { return &tables[static_cast<size_t>(variant)]; }
    // Through this set the list shows and hides parts: an id goes in when its element starts and
    // comes out when an element with disableAfterMotion ends. Adding or removing an id twice
    // changes nothing.
    int MotionHasElement(int32_t id) const override { return records.count(id) ? 1 : 0; }
    void MotionAddElement(int32_t id) override { records.insert(id); }
    void MotionRemoveElement(int32_t id) override { records.erase(id); }

    // An element that turns about the world z axis and slides along world x.
    CMotionElement* Element(CMotionElement::List& list, const std::string& name, float rotation, float travel,
                            int tenths) {
        auto element = std::make_unique<CMotionElement>(2);
        element->kind = 0;
        element->name = name;
        // A name gets its id once, counting up from kFirstElementId: BrakeA and BrakeB become 50
        // and 51. try_emplace keeps the id of a known name, so two motions that name the same part
        // share one id and therefore one pose.
        element->elementId = ids.try_emplace(name, kFirstElementId + static_cast<int32_t>(ids.size())).first->second;
        element->rotationRange = rotation;
        // Travel is in hundredths: 200 moves the part by 2.0 in its position.
        element->linearRange = travel;
        // The time for the whole range in tenths of a second; 0 takes the range in a single step.
        element->tenths = tenths;
        element->rotationDirection = 1;
        element->linearDirection = 1;
        // With 1 the part is modelled where its motion begins, so Start leaves the pose alone.
        // Tests clear it for a part modelled at the end.
        element->inStartingPosition = 1;
        element->axisRecords[0] = MotionAxisRecord{1, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        list.push_back(std::move(element));
        return list.back().get();
    }
    // A second call for the same kind destroys the earlier tree, and pointers into it with it. The
    // root keeps an empty name; parts that move at once go into its motions, and parts that follow
    // another go into that element's children.
    CMotionElement& Motion(int kind) {
        auto& root = motions[static_cast<uint16_t>(kind)];
        root = std::make_unique<CMotionElement>(2);
        root->kind = kind;
        return *root;
    }
    // Builds the part tables once every element exists, as the instance does.
    void BuildTables() {
        for (CPartTable& table : tables) table.Build(ids);
    }
    PartPose& Pose(const std::string& name, int variant = 0) {
        // Works only after BuildTables, since the result of Find is dereferenced unchecked; ids.at
        // throws for a name that no Element call made.
        return *tables[static_cast<size_t>(variant)].Find(ids.at(name));
    }

    MotionMap motions;
    PartIdMap ids;
    std::vector<CPartTable> tables;
    std::set<int32_t> records;
};

class PartMotions : public ::testing::Test {
protected:
    // The 32-bit millisecond count wraps to 0 after 500 ms, so the tenth 50-ms frame lands on 0
    // and longer tests cross the wrap.
    void SetUp() override { platform::SetManualClock(0xFFFFFFFFu - 499u); }
    void TearDown() override { platform::UseRealClock(); }
    std::unique_ptr<PostedMessage> Message(uint32_t kind) {
        // The kind serves as the message id, and 77 is a marker that must come back unchanged in
        // p3.
        return std::make_unique<PostedMessage>(PostedMessage{kGroupPartMotion, kind, 0, 0, 77});
    }
    // A nonzero fixedRotation replaces the timed steps by one step of that many degrees. A refused
    // start returns 0.
    int Start(int kind, float fixedRotation = 0.0f, float fixedLinear = 0.0f, int instant = 0) {
        return list.Start(&target, kind, Message(static_cast<uint32_t>(kind)), fixedRotation, fixedLinear, instant);
    }
    // One 50-ms frame; returns the completions posted in it.
    std::vector<PostedMessage> Frame() {
        platform::AdvanceManualClock(50);
        list.Step();
        return listener.Drain();
    }
    // Members are destroyed in reverse order, so the list goes first, while the target and the
    // post office it was given still exist.
    Kernel kernel;
    RecordingProcess listener{kernel, 20, "listener", nullptr, kGroupPartMotion};
    FakeTarget target;
    CPartMotionList list{&kernel.postOffice};
};

// Reads the turn about world z from the first row, in degrees from -180 to 180. It tells nothing
// about a turn on another axis.
float Angle(const PartPose& pose) { return std::atan2(pose.rotation[0].y, pose.rotation[0].x) * 57.29578f; }

TEST_F(PartMotions, AComputedStepCoversTheRangeInTheElementsTenthsAcrossTheClockWrap) {
    CMotionElement& root = target.Motion(1);
    target.Element(root.motions, "Leg", 90.0f, 200.0f, 10);
    target.BuildTables();
    ASSERT_EQ(Start(1), 1);
    EXPECT_EQ(list.Count(), 2u);
    // The first step counts as 4 steps per second: a quarter of the second's range.
    EXPECT_TRUE(Frame().empty());
    // Ten tenths are one second, so a quarter gives 90 / 4 = 22.5 degrees and 200 / 4 = 50
    // hundredths, which is 0.5.
    EXPECT_NEAR(Angle(target.Pose("Leg")), 22.5f, 1e-3f);
    EXPECT_NEAR(target.Pose("Leg").position.x, 0.5f, 1e-6f);
    EXPECT_EQ(list.Count(), 1u) << "the root ends at its first step";
    // Then 20 steps per second: 4.5 degrees and 10 hundredths each, 15 more steps.
    for (int frame = 2; frame <= 16; ++frame) ASSERT_TRUE(Frame().empty()) << frame;
    // 22.5 + 15 * 4.5 = 90 and 50 + 15 * 10 = 200 hundredths. The clock wrapped at frame 10, so a
    // time difference that broke there would show in these sums.
    EXPECT_NEAR(Angle(target.Pose("Leg")), 90.0f, 1e-3f);
    EXPECT_NEAR(target.Pose("Leg").position.x, 2.0f, 1e-5f);
    // The frame after the range is covered ends it and posts once.
    std::vector<PostedMessage> posted = Frame();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].group, kGroupPartMotion);
    EXPECT_EQ(posted[0].id, 1u);
    EXPECT_EQ(posted[0].p3, 77u);
    EXPECT_TRUE(list.Empty());
    // Variant 1 has no valid axes: its pose never moved, yet the motion ran its time.
    EXPECT_EQ(target.Pose("Leg", 1).position.x, 0.0f);
    EXPECT_EQ(Angle(target.Pose("Leg", 1)), 0.0f);
}

TEST_F(PartMotions, APartModelledAtTheEndIsSetBackFirstAndComesHome) {
    CMotionElement& root = target.Motion(3);
    CMotionElement* flap = target.Element(root.motions, "Flap", 40.0f, 100.0f, 0);
    flap->inStartingPosition = 0;
    flap->axisRecords[0].pivot = {1.0f, 2.0f, 3.0f};  // file axes: world (3, 1, -2)
    target.BuildTables();
    ASSERT_EQ(Start(3), 1);
    PartPose& pose = target.Pose("Flap");
    // No frame has run yet: Start itself turns the part back from 0 to -40 degrees and slides it
    // from x = 3 to 3 - 1 = 2. The y and z of the pivot stay as they are.
    EXPECT_NEAR(Angle(pose), -40.0f, 1e-3f);
    EXPECT_NEAR(pose.position.x, 2.0f, 1e-6f);
    EXPECT_NEAR(pose.position.y, 1.0f, 1e-6f);
    EXPECT_NEAR(pose.position.z, -2.0f, 1e-6f);
    EXPECT_EQ(pose.dirty, 1);
    // "Tenths" 0: the whole remainder in one step, the end at the next.
    EXPECT_TRUE(Frame().empty());
    EXPECT_NEAR(Angle(pose), 0.0f, 1e-3f);
    EXPECT_NEAR(pose.position.x, 3.0f, 1e-6f);
    EXPECT_EQ(Frame().size(), 1u);
}

TEST_F(PartMotions, ElementsWithoutRangesAllEndAtTheFirstStepAndPostInThatFrame) {
    CMotionElement& root = target.Motion(5);
    target.Element(root.motions, "BrakeA", 0.0f, 0.0f, 10);
    target.Element(root.motions, "BrakeB", 0.0f, 0.0f, 0);
    target.BuildTables();
    ASSERT_EQ(Start(5), 1);
    EXPECT_EQ(list.Count(), 3u);
    // Starting alone shows the parts, before any step.
    EXPECT_EQ(target.records, (std::set<int32_t>{50, 51}));
    // With nothing to cover, 10 tenths end as soon as 0 do. The root and both elements end in this
    // one frame and still give a single message.
    EXPECT_EQ(Frame().size(), 1u);
    EXPECT_TRUE(list.Empty());
}

TEST_F(PartMotions, NextChildrenStartAfterTheParentAndTheChainPostsOnce) {
    CMotionElement& root = target.Motion(1);
    CMotionElement* leg = target.Element(root.motions, "Leg", 90.0f, 0.0f, 0);
    leg->disableAfterMotion = 1;
    target.Element(leg->children, "Door", 30.0f, 0.0f, 0);
    target.Element(leg->children, "Latch", 10.0f, 0.0f, 0);
    target.BuildTables();
    ASSERT_EQ(Start(1), 1);
    EXPECT_TRUE(Frame().empty());  // the leg covers its range
    EXPECT_TRUE(Frame().empty());  // the leg ends, hides its part, starts both children
    EXPECT_EQ(target.records.count(target.ids.at("Leg")), 0u);
    EXPECT_EQ(target.records.count(target.ids.at("Door")), 1u);
    // The root and the leg are gone, which leaves Door and Latch.
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Motions().front()->Element()->name, "Latch") << "children join at the head";
    EXPECT_EQ(Angle(target.Pose("Door")), 0.0f) << "a child's first step comes in the next frame";
    EXPECT_TRUE(Frame().empty());
    EXPECT_NEAR(Angle(target.Pose("Door")), 30.0f, 1e-3f);
    // The children took over the leg's notice, so its end posted nothing; the message waits for
    // the last child to end.
    std::vector<PostedMessage> posted = Frame();
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(Frame().empty());
}

TEST_F(PartMotions, AFixedStepIsAppliedOncePerStartEvenBeyondTheRange) {
    CMotionElement& root = target.Motion(7);
    CMotionElement* aileron = target.Element(root.motions, "Aileron", 1.0f, 0.0f, 10);
    target.Element(aileron->children, "Never", 5.0f, 0.0f, 0);
    target.BuildTables();
    ASSERT_EQ(Start(7, 2.0f), 1);
    EXPECT_EQ(Frame().size(), 1u) << "the fixed step ends the motion without its children";
    // The step of 2 degrees is not cut to the range of 1.
    EXPECT_NEAR(Angle(target.Pose("Aileron")), 2.0f, 1e-4f);
    EXPECT_EQ(target.records.count(target.ids.at("Never")), 0u);
    ASSERT_EQ(Start(7, 2.0f), 1);
    Frame();
    // The second start does not reset the pose: 2 + 2 = 4.
    EXPECT_NEAR(Angle(target.Pose("Aileron")), 4.0f, 1e-4f);
}

TEST_F(PartMotions, ASecondMotionOfAPartContinuesFromItsPose) {
    CMotionElement& down = target.Motion(3);
    CMotionElement* flapDown = target.Element(down.motions, "Flap", 40.0f, 0.0f, 0);
    flapDown->inStartingPosition = 0;
    CMotionElement& up = target.Motion(4);
    // The same name gives the same id as in the other motion, so both turn one pose.
    CMotionElement* flapUp = target.Element(up.motions, "Flap", 40.0f, 0.0f, 0);
    flapUp->inStartingPosition = 0;
    flapUp->rotationDirection = -1;
    target.BuildTables();
    ASSERT_EQ(Start(3), 1);
    EXPECT_NEAR(Angle(target.Pose("Flap")), -40.0f, 1e-3f);
    Frame();
    Frame();
    EXPECT_NEAR(Angle(target.Pose("Flap")), 0.0f, 1e-3f);
    // FlapsUp would set the part to +40 first if its starting pose were applied again.
    ASSERT_EQ(Start(4), 1);
    // The part has been set up once and keeps its 0 degrees; the reversed step then takes it to 0
    // - 40 = -40.
    EXPECT_NEAR(Angle(target.Pose("Flap")), 0.0f, 1e-3f);
    Frame();
    EXPECT_NEAR(Angle(target.Pose("Flap")), -40.0f, 1e-3f);
}

TEST_F(PartMotions, AKindRunsOnceAtATimeAndItsElementsShareOneNotice) {
    CMotionElement& root = target.Motion(1);
    target.Element(root.motions, "Left", 10.0f, 0.0f, 0);
    target.Element(root.motions, "Right", 20.0f, 0.0f, 0);
    target.BuildTables();
    EXPECT_EQ(Start(2), 0) << "no such motion";
    ASSERT_EQ(Start(1), 1);
    ASSERT_EQ(list.Count(), 3u);
    // Newest first: the root went in first, then each element at the head.
    std::vector<std::string> names;
    for (const auto& motion : list.Motions()) names.push_back(motion->Element()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Right", "Left", ""}));
    EXPECT_EQ(list.Motions().front()->Notice()->Count(), 3);
    // The refused start adds nothing to the list, and its message is dropped too: the frames below
    // post none, one and one.
    EXPECT_EQ(Start(1), 0) << "the root is still in the list";
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_TRUE(Frame().empty());
    // The root has ended: the same kind may start again, with its own notice.
    ASSERT_EQ(Start(1), 1);
    // Left and Right of the first run have covered their ranges but not yet ended; the new root
    // and its two elements make five.
    EXPECT_EQ(list.Count(), 5u);
    // The first run ends here while the second covers its ranges, so the second posts one frame
    // later.
    EXPECT_EQ(Frame().size(), 1u);
    EXPECT_EQ(Frame().size(), 1u);
}

TEST_F(PartMotions, NoTimePassingGivesNoComputedStep) {
    CMotionElement& root = target.Motion(8);
    target.Element(root.motions, "Elevator", 80.0f, 0.0f, 0);
    target.Element(root.motions, "Trim", 80.0f, 0.0f, 10);
    target.BuildTables();
    ASSERT_EQ(Start(8), 1);
    list.Step();  // first step: 4 steps per second, and "Tenths" 0 takes the whole range
    EXPECT_NEAR(Angle(target.Pose("Elevator")), 80.0f, 1e-3f);
    EXPECT_NEAR(Angle(target.Pose("Trim")), 20.0f, 1e-3f);
    list.Step();  // the clock has not moved
    EXPECT_NEAR(Angle(target.Pose("Trim")), 20.0f, 1e-3f);
    platform::SetManualClock(0xFFFFFFFFu - 600u);  // and back: the difference is negative
    list.Step();
    EXPECT_NEAR(Angle(target.Pose("Trim")), 20.0f, 1e-3f);
    platform::AdvanceManualClock(100);
    list.Step();
    // Trim turns 80 degrees per second, so 100 ms add 8 to its 20. The step at the earlier time
    // must therefore have become the new reference: measured from the time before it, the
    // difference would be -1 ms and Trim would stay at 20.
    EXPECT_NEAR(Angle(target.Pose("Trim")), 28.0f, 1e-3f);
}

TEST_F(PartMotions, AZeroRangeGivesNoStepEvenWithoutTenths) {
    CMotionElement& root = target.Motion(6);
    target.Element(root.motions, "Slide", 0.0f, 100.0f, 0);
    target.BuildTables();
    ASSERT_EQ(Start(6), 1);
    Frame();
    const PartPose& pose = target.Pose("Slide");
    // The comparison is exact: with "Tenths" 0 the remainder of a zero range must leave the
    // rotation untouched, not turn it by a rounding error.
    for (int row = 0; row < 3; ++row) EXPECT_EQ(pose.rotation[row].x, row == 0 ? 1.0f : 0.0f);
    EXPECT_EQ(pose.position.x, 1.0f);
    EXPECT_EQ(Frame().size(), 1u);
}

TEST_F(PartMotions, AGoneObjectDropsItsMotionsWithoutPosting) {
    CMotionElement& root = target.Motion(1);
    target.Element(root.motions, "Leg", 90.0f, 0.0f, 10);
    target.BuildTables();
    {
        CPartMotionList doomed(&kernel.postOffice);
        ASSERT_EQ(doomed.Start(&target, 1, Message(1), 0.0f, 0.0f, 0), 1);
        ASSERT_EQ(doomed.Start(&target, 1, Message(1), 0.0f, 0.0f, 0), 0);
        // The leg is only a quarter through its turn when the list is destroyed at the end of this
        // block.
        doomed.Step();
    }
    EXPECT_TRUE(listener.Drain().empty());
    // Without a message a notice posts nothing.
    ASSERT_EQ(list.Start(&target, 1, nullptr, 0.0f, 0.0f, 1), 1);
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(list.Empty());
}

}  // namespace
