/*
 * Checks in which order CExecuteList runs its processes, how it keeps time and what stops it.
 * Recording processes register with a test kernel on construction and write their names to a
 * shared journal when run, so comparing the journal with a list shows both who ran and in what
 * order. Types with a slot of their own run at a fixed place in the frame, while the others share
 * the main list and run in order of creation. The clock is set by hand, so elapsed times are
 * exact.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kernel_fixture.h"
#include "platform/base/clock.h"

namespace {

using Journal = std::vector<std::string>;

// Every test starts the clock close to the 32-bit wrap, so the wrap is crossed in passing.
class ExecuteListTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetManualClock(0xFFFFFF00u); }
    void TearDown() override { platform::UseRealClock(); }
};

struct Scenario {
    const char* name;
    bool exclusiveVideo;
    bool fullScreenMovie;
    Journal expected;
};

TEST_F(ExecuteListTest, FrameOrderByPath) {
    // The second scenario also has a full-screen movie, yet the movie does not run: exclusive
    // video takes precedence. It skips the main list and the scene but keeps the blits, whereas a
    // movie alone ends the frame without them.
    const Scenario scenarios[] = {
        {"main pass",
         false,
         false,
         {"launcher", "cursor", "joystick", "main1", "main2", "sound", "scene", "land", "cockpit", "tint", "viewport",
          "video", "blt", "scene.EndFrameDraw", "blt.Flush"}},
        {"exclusive video", true, true, {"launcher", "cursor", "joystick", "video", "blt", "blt.Flush"}},
        {"full-screen movie", false, true, {"launcher", "cursor", "joystick", "movie"}},
    };
    for (const Scenario& s : scenarios) {
        Kernel k;
        Journal journal;
        std::vector<std::unique_ptr<RecordingProcess>> procs;
        // The vector owns the process; the returned pointer lets the caller set flags on it before
        // the frame runs.
        auto make = [&](int32_t type, const char* name) {
            procs.push_back(std::make_unique<RecordingProcess>(k, type, name, &journal));
            return procs.back().get();
        };
        // Created in an order unlike the frame order: slots fix the order, not creation.
        make(kTypeBltManager, "blt");
        make(kTypeViewport, "viewport");
        // This and the menu process share the main list, so their creation order does show in the
        // journal, unlike that of the slot types.
        make(kTypeWorldObject, "main1");
        make(kTypeScreenTint, "tint");
        make(kTypeCockpitOverlay, "cockpit");
        make(kTypeLandTiles, "land");
        make(kTypeScene, "scene");
        make(kTypeSoundManager, "sound");
        make(kTypeVideoControl, "video")->exclusive = s.exclusiveVideo;
        make(kTypeJoystick, "joystick");
        make(kTypeMouseCursor, "cursor");
        make(kTypeMenu, "main2");
        make(kTypeMissionLauncher, "launcher");
        if (s.fullScreenMovie) make(kTypeFullScreenMovie, "movie");
        EXPECT_EQ(k.executeList.RunFrame(), 1) << s.name;
        EXPECT_EQ(journal, s.expected) << s.name;
        procs.clear();
    }
}

TEST_F(ExecuteListTest, TickFlags) {
    Kernel k;
    struct Step {
        uint32_t atMs;
        // Each period counts from the last time its flag was raised, not from fixed multiples. The
        // half-second flag rises at 510, so at 1000 only 490 ms have passed and it stays down; at
        // 1020 it rises again. A flag holds for one frame only.
        uint32_t half, one, two;
    } steps[] = {{490, 0, 0, 0}, {510, 1, 0, 0}, {1000, 0, 0, 0}, {1020, 1, 1, 0}, {2030, 1, 1, 1}, {5730, 1, 1, 1}};
    uint32_t start = 0xFFFFFF00u;
    for (const Step& s : steps) {
        // The sum wraps in 32 bits: 490 ms after 0xFFFFFF00 the clock reads 234, and the list must
        // still report 0.49 seconds.
        platform::SetManualClock(start + s.atMs);
        ASSERT_EQ(k.executeList.RunFrame(), 1);
        EXPECT_NEAR(k.executeList.clock, s.atMs * 0.001f, 1e-4) << s.atMs;
        EXPECT_EQ(k.appState.frameClock, k.executeList.clock);
        EXPECT_EQ(k.executeList.halfSecondFlag, s.half) << s.atMs;
        EXPECT_EQ(k.executeList.oneSecondFlag, s.one) << s.atMs;
        EXPECT_EQ(k.executeList.twoSecondFlag, s.two) << s.atMs;
    }
}

TEST_F(ExecuteListTest, FailedRunStopsThisAndEveryLaterPass) {
    Kernel k;
    Journal journal;
    RecordingProcess first(k, kTypeWorldObject, "first", &journal);
    RecordingProcess failing(k, kTypeWorldObject, "failing", &journal);
    RecordingProcess after(k, kTypeWorldObject, "after", &journal);
    RecordingProcess sound(k, kTypeSoundManager, "sound", &journal);
    failing.fail = true;
    EXPECT_EQ(k.executeList.RunFrame(), 0);
    EXPECT_EQ(journal, (Journal{"first", "failing"}));
    failing.fail = false;
    // The process would succeed now, but the earlier failure is remembered, so nothing runs and
    // the journal does not grow.
    EXPECT_EQ(k.executeList.RunFrame(), 0);
    EXPECT_EQ(k.executeList.RunPausedFrame(), 1);  // the paused pass does not test the stop flag
    EXPECT_EQ(journal, (Journal{"first", "failing", "sound"}));
}

TEST_F(ExecuteListTest, LastRunTimeOnlyAfterSuccessfulMainListRun) {
    Kernel k;
    RecordingProcess p(k, kTypeWorldObject, "p", nullptr);
    RecordingProcess slot(k, kTypeSoundManager, "slot", nullptr);
    platform::AdvanceManualClock(1500);
    ASSERT_EQ(k.executeList.RunFrame(), 1);
    // The time is in seconds since the kernel was made. The process in a slot ran in the same
    // frame but keeps its 0.
    EXPECT_NEAR(p.LastRunTime(), 1.5f, 1e-4);
    EXPECT_EQ(slot.LastRunTime(), 0.0f);
}

TEST_F(ExecuteListTest, ProcessCreatedDuringPassRunsInSamePass) {
    Kernel k;
    Journal journal;
    std::unique_ptr<RecordingProcess> projectile;
    RecordingProcess plane(k, kTypeWorldObject, "plane", &journal);
    plane.onRun = [&] {
        // The guard keeps later runs of the plane from replacing the projectile. The new process
        // joins the end of the main list while the list is being walked, so the walk has to notice
        // entries added behind the current one.
        if (!projectile) projectile = std::make_unique<RecordingProcess>(k, kTypeWorldObject, "projectile", &journal);
    };
    ASSERT_EQ(k.executeList.RunFrame(), 1);
    EXPECT_EQ(journal, (Journal{"plane", "projectile"}));
}

TEST_F(ExecuteListTest, SlotReplacementAndRemoval) {
    Kernel k;
    Journal journal;
    auto first = std::make_unique<RecordingProcess>(k, kTypeSoundManager, "first", &journal);
    auto second = std::make_unique<RecordingProcess>(k, kTypeSoundManager, "second", &journal);
    ASSERT_EQ(k.executeList.RunFrame(), 1);
    // The later process takes over the slot; the earlier one still exists but is no longer run.
    EXPECT_EQ(journal, (Journal{"second"}));
    first.reset();  // unregistering either empties the slot
    journal.clear();
    ASSERT_EQ(k.executeList.RunFrame(), 1);
    // The second process is still alive here, but it lost its slot when the first one
    // unregistered.
    EXPECT_TRUE(journal.empty());
    // Removing something that was never registered is reported as 0.
    EXPECT_EQ(k.executeList.Unregister(nullptr, kTypeWorldObject, nullptr), 0);
}

TEST_F(ExecuteListTest, PausedPassRunsCursorBltFirstStreamAndSound) {
    Kernel k;
    Journal journal;
    RecordingProcess sound(k, kTypeSoundManager, "sound", &journal);
    RecordingProcess other(k, kTypeWorldObject, "other", &journal);
    RecordingProcess stream1(k, kTypeSoundStream, "stream1", &journal);
    RecordingProcess stream2(k, kTypeSoundStream, "stream2", &journal);
    RecordingProcess blt(k, kTypeBltManager, "blt", &journal);
    RecordingProcess cursor(k, kTypeMouseCursor, "cursor", &journal);
    ASSERT_EQ(k.executeList.RunPausedFrame(), 1);
    // The cursor was created last and runs first, so the paused pass has a fixed order too. The
    // world object is left out, and of the two streams only the one created first runs.
    EXPECT_EQ(journal, (Journal{"cursor", "blt", "stream1", "sound"}));
}

}  // namespace
