/*
 * Steps smoke effects through chosen times and reads back their frame, visibility, scale and
 * deletion requests. MakeSmoke puts an object of a given kind in the fixture's scene, and StepAt
 * takes it to an absolute time. Kinds 0 to 3 ask for deletion once their time is up, kind 4 loops,
 * and other kinds go at their first step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/model/transform_node.h"
#include "sim/explosion/smoke_effect_object.h"
#include "tests/sim/explosion/explosion_fixture.h"

namespace {

struct Smoke : fixtures::Munitions {
    CSmokeEffectObject* MakeSmoke(int32_t kind) {
        return new CSmokeEffectObject(&k.world, &k.executeList, &k.postOffice, scene, kind);
    }
};

TEST(SmokeFrames, TimesAndVariants) {
    // Each value is the time at which a frame ends. Frames 24 to 31 run 0.25 s each to 2.0, 32 to
    // 39 carry on to 4.0, and 40 to 55 take 0.125 s each to 6.0. Past the last frame the answer is
    // 0.
    EXPECT_FLOAT_EQ(SmokeFrameTime(0), 0.25f);
    EXPECT_FLOAT_EQ(SmokeFrameTime(15), 2.0f);
    EXPECT_FLOAT_EQ(SmokeFrameTime(31), 2.0f);
    EXPECT_FLOAT_EQ(SmokeFrameTime(32), 2.25f);
    EXPECT_FLOAT_EQ(SmokeFrameTime(39), 4.0f);
    EXPECT_FLOAT_EQ(SmokeFrameTime(40), 4.125f);
    EXPECT_FLOAT_EQ(SmokeFrameTime(55), 6.0f);
    EXPECT_EQ(SmokeFrameTime(56), 0.0f);
    EXPECT_EQ(SmokeVariant(0), 100);
    EXPECT_EQ(SmokeVariant(23), 123);
    EXPECT_EQ(SmokeVariant(24), 24);
    EXPECT_EQ(SmokeVariant(55), 55);
}

TEST_F(Smoke, ColumnScaleFollowsItsSize) {
    CSmokeEffectObject* s = MakeSmoke(4);
    EXPECT_EQ(s->categoryFlags, kCategorySmoke);
    // Set before the step, because the step carries the size to the node. At 0.5 the right and
    // vertical scales are 1.5 and 3.5 times the forward one.
    s->scale = 0.5f;
    StepAt(s, 0.1f);
    // Along forward, right and vertical: (0.5, 0.75, 1.75), held by the node as right, up, forward.
    EXPECT_FLOAT_EQ(s->instance->scale[2], 0.5f);
    EXPECT_FLOAT_EQ(s->instance->scale[0], 0.75f);
    EXPECT_FLOAT_EQ(s->instance->scale[1], 1.75f);
    CSmokeEffectObject* small = MakeSmoke(3);
    EXPECT_FLOAT_EQ(small->instance->scale[2], 0.5f);
    EXPECT_FLOAT_EQ(small->instance->scale[0], 0.25f);
}

TEST_F(Smoke, DelayedColumnShowsFrame24ThenLoopsFrom40) {
    CSmokeEffectObject* s = MakeSmoke(4);
    s->delay = 3.0f;
    float t = 0.0f;
    for (int i = 0; i < 30; ++i) {
        StepAt(s, t += 0.1f);
        EXPECT_EQ(s->instance->visible, 0u) << t;
        EXPECT_EQ(s->currentFrame, -1);
    }
    StepAt(s, t += 0.1f);
    EXPECT_EQ(s->instance->visible, 1u);
    EXPECT_EQ(s->currentFrame, 24);
    std::vector<int32_t> shown{24};
    // Seventy steps take t from 3.1 to 10.1, about 7 s past the delay, so the 6 s sequence ends
    // and the loop is entered.
    for (int i = 0; i < 70; ++i) {
        StepAt(s, t += 0.1f);
        if (shown.back() != s->currentFrame) shown.push_back(s->currentFrame);
    }
    // 24 for 0.25 s, up to 55 at 6 s, then 40 again rather than 24.
    EXPECT_EQ(shown[1], 25);
    const auto at55 = std::find(shown.begin(), shown.end(), 55);
    ASSERT_NE(at55, shown.end());
    ASSERT_NE(at55 + 1, shown.end());
    EXPECT_EQ(*(at55 + 1), 40);
    EXPECT_TRUE(deletions.empty());
}

TEST_F(Smoke, PuffsEndWithTheirFramesOrFarFromTheCamera) {
    struct Case {
        int32_t kind;
        int32_t first;
        bool farGoes;
    } const cases[] = {{0, 0, true}, {1, 8, true}, {2, 17, true}, {3, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        scene->camera1->eye = {0, 0, 0};
        CSmokeEffectObject* s = MakeSmoke(c.kind);
        s->position = {1000, 0, 0};
        const float start = k.executeList.clock;
        StepAt(s, start + 0.1f);
        EXPECT_EQ(s->currentFrame, c.first);  // kind 2's frame 16 shows as 17
        EXPECT_EQ(s->instance->visible, 1u);
        for (int i = 2; i <= 19; ++i) StepAt(s, start + 0.1f * float(i));
        EXPECT_FALSE(DeletionAsked(s));
        // The steps go from 1.9 to 2.1, so float rounding at exactly 2.0 cannot decide the result.
        StepAt(s, start + 2.1f);
        EXPECT_TRUE(DeletionAsked(s));  // after 2.0 s of elapsed time
        delete s;
        deletions.clear();

        CSmokeEffectObject* far = MakeSmoke(c.kind);
        far->position = {26001, 0, 0};
        StepAt(far, k.executeList.clock + 0.1f);
        EXPECT_EQ(DeletionAsked(far), c.farGoes);
        delete far;
        deletions.clear();
    }
}

TEST_F(Smoke, UnknownKindGoesAtItsFirstStep) {
    // -1 and 5 lie just outside the valid kinds 0 to 4.
    for (int32_t kind : {-1, 5, 99}) {
        CSmokeEffectObject* s = MakeSmoke(kind);
        StepAt(s, k.executeList.clock + 0.1f);
        EXPECT_TRUE(DeletionAsked(s)) << kind;
        EXPECT_EQ(s->currentFrame, -1);
        delete s;
    }
}

TEST_F(Smoke, FrozenWhileTheViewIsOff) {
    CSmokeEffectObject* s = MakeSmoke(0);
    k.world.view3DOn = 0;
    // Five seconds would outlast a kind 0 puff, so both checks fail if time still runs.
    StepAt(s, 5.0f);
    EXPECT_EQ(s->elapsed, 0.0f);
    EXPECT_TRUE(deletions.empty());
}

}  // namespace
