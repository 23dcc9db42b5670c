// The view keys: the views they ask for in and outside the cockpit, what each sets beside the
// view, the camera distance keys, numpad 5 outside, and the outside view of the next aircraft.
#include <gtest/gtest.h>

#include <vector>

#include "render/scene/view_camera.h"
#include "tests/sim/aircraft/keys_fixture.h"

namespace {

using ViewKeys = fixtures::KeyCommands;

constexpr int32_t kSame = -100;  // the flag keeps its value

TEST_F(ViewKeys, EachViewKeyAsksForItsViewAtOnceAndLeavesTheLastKey) {
    ASSERT_NE(scene->camera1, nullptr);
    struct Case {
        uint32_t vk;
        int32_t cockpit, modeBefore;
        int32_t mode, cockpitAfter, headUpAfter;
        bool targetSelf;
    };
    const Case cases[] = {
        {0x70, 0, 0x41, 0, 1, 0, true},         // F1
        {0x24, 1, 0x12, 0, 1, 0, true},         // Home
        {0x71, 0, 0x41, 0, 1, 1, true},         // F2: the head-up view
        {0x72, 1, 0x02, 0x40, 0, 0, true},      // F3: the chase camera
        {0x73, 0, 0x41, 0x20, kSame, 0, true},  // F4
        {0x74, 0, 0x41, 0x23, 1, 0, true},      // F5: the com panel
        {0x61, 1, 0x00, 4, kSame, kSame, false},
        {0x61, 1, 0x13, 0x14, kSame, kSame, false},
        {0x63, 1, 0x11, 0x13, kSame, kSame, false},
        {0x64, 1, 0x00, 5, kSame, kSame, false},
        {0x64, 0, 0x41, 0x43, kSame, kSame, false},
        {0x67, 1, 0x10, 0x16, kSame, kSame, false},
        {0x68, 1, 0x12, 0x10, kSame, kSame, false},
        {0x68, 0, 0x41, 0x44, kSame, kSame, false},
        {0x69, 1, 0x00, 1, kSame, kSame, false},
        {0x65, 1, 0x15, 0, kSame, kSame, false},
        {0x6F, 1, 0x00, 0x21, kSame, kSame, false},
    };
    for (const Case& c : cases) {
        plane->cockpitView = c.cockpit;
        plane->viewWordC = c.modeBefore;
        plane->viewWordB = -1;
        plane->headUp = 1 - c.headUpAfter == 1 ? 1 : 0;
        const int32_t headUpBefore = plane->headUp;
        plane->viewTarget = nullptr;
        plane->visualLock = 1;
        scene->camera1->stepRequest = 0;
        plane->viewDistance = 300.0f;
        plane->viewDistance2 = 90.0f;
        Down(c.vk);
        EXPECT_EQ(plane->viewWordC, c.mode) << c.vk;
        EXPECT_EQ(plane->viewWordB, c.mode) << c.vk;
        EXPECT_EQ(plane->cockpitView, c.cockpitAfter == kSame ? c.cockpit : c.cockpitAfter) << c.vk;
        EXPECT_EQ(plane->headUp, c.headUpAfter == kSame ? headUpBefore : c.headUpAfter) << c.vk;
        EXPECT_EQ(plane->viewTarget, c.targetSelf ? plane : nullptr) << c.vk;
        EXPECT_EQ(plane->visualLock, 0) << c.vk;
        EXPECT_EQ(scene->camera1->stepRequest, 1u) << c.vk;
        EXPECT_FLOAT_EQ(plane->viewDistance, c.vk == 0x72 ? 90.0f : 300.0f) << c.vk;
        // Held, the view key acts again: it is no key of the repeat test.
        plane->viewWordC = c.modeBefore;
        Down(c.vk);
        EXPECT_EQ(plane->viewWordC, c.mode) << c.vk;
        Up(c.vk);
    }
}

TEST_F(ViewKeys, NumpadFiveOutsideDoesNothingOutsideDeveloperMode) {
    ASSERT_NE(scene->camera1, nullptr);
    plane->cockpitView = 0;
    plane->viewWordC = 0x41;
    plane->viewWordB = 0x42;  // pending
    plane->visualLock = 1;
    Press(0x65);
    EXPECT_EQ(plane->viewWordC, 0x41);
    EXPECT_EQ(plane->viewWordB, 0x42);
    EXPECT_EQ(plane->visualLock, 1);
    EXPECT_EQ(scene->camera1->stepRequest, 0u);
    k.world.developerMode = 1;
    Press(0x65);
    EXPECT_EQ(plane->viewWordC, 0x45);
    EXPECT_EQ(plane->visualLock, 0);
}

TEST_F(ViewKeys, PageUpAndDownMoveTheCameraWithinItsLimitsAsPlainKeys) {
    CPlaneObject* other = Listed(1, 0);
    plane->viewTarget = other;
    other->viewDistance2 = 100.0f;
    other->viewDistance = 200.0f;
    plane->viewWordC = 0x41;
    const float in[] = {160.0f, 128.0f, 102.4f, 102.4f};
    for (float expected : in) {
        Press(0x21);
        EXPECT_FLOAT_EQ(other->viewDistance, expected);
    }
    Down(0x22);
    EXPECT_FLOAT_EQ(other->viewDistance, 128.0f);
    Down(0x22);  // a repeat: the distance keys are plain keys
    EXPECT_FLOAT_EQ(other->viewDistance, 128.0f);
    Up(0x22);
    other->viewDistance = 1400.0f;
    Press(0x22);
    Press(0x22);
    EXPECT_FLOAT_EQ(other->viewDistance, 1750.0f);
    EXPECT_EQ(plane->viewWordC, 0x41);
}

TEST_F(ViewKeys, TheNextAircraftViewSkipsWhatCannotBeFollowedAndEndsAfterTwoPasses) {
    k.executeList.clock = 10.0f;
    Listed(3, 1)->removed = 1;
    CPlaneObject* carrier = Listed(5, 0, 8);
    CPlaneObject* fighter = Listed(7, 1, 12);
    Listed(9, 1)->blownApart = 1;
    CPlaneObject* tool = Listed(11, 1, 24);  // the free-moving viewpoint
    fighter->viewDistance2 = 90.0f;
    fighter->viewDistance = 400.0f;
    plane->cockpitView = 1;
    plane->visualLock = 1;
    Press('O');
    EXPECT_EQ(plane->viewTarget, fighter);
    EXPECT_EQ(plane->viewedSlot, 7);
    EXPECT_EQ(plane->viewWordB, 0x47);
    EXPECT_EQ(plane->viewWordC, 0x47);
    EXPECT_EQ(plane->cockpitView, 0);
    EXPECT_FLOAT_EQ(fighter->viewDistance, 90.0f);
    EXPECT_EQ(plane->visualLock, 0);
    EXPECT_STREQ(plane->messageLines[0].text, "lock off");
    // Round again to the only one there is.
    Press('O');
    EXPECT_EQ(plane->viewTarget, fighter);
    // The developer follows the viewpoint and the carrier too.
    k.world.developerMode = 1;
    Press('O');
    EXPECT_EQ(plane->viewTarget, tool);
    Press('O');
    EXPECT_EQ(plane->viewTarget, carrier);
    EXPECT_EQ(plane->viewedSlot, 5);
    // Nothing to follow: the search ends where it began, the view stays.
    k.world.developerMode = 0;
    fighter->removed = 1;
    plane->viewWordB = -1;
    plane->viewWordC = 0x41;
    Press('O');
    EXPECT_EQ(plane->viewTarget, carrier);
    EXPECT_EQ(plane->viewedSlot, 5);
    EXPECT_EQ(plane->viewWordC, 0x41);
    EXPECT_EQ(plane->viewWordB, -1);
}

}  // namespace
