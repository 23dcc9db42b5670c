/*
 * Tests the path from flight state to stick effect in two halves. CStickFeedbackTrigger looks at
 * an aircraft once per Update and posts messages, which a listening process collects here.
 * CStickEffectObject takes messages from its queue in Run and starts, stops or retunes effects,
 * which a recording device writes to a journal. Both reach their surroundings through the world,
 * so its post office or force feedback pointer has to be set first.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/force/force_feedback.h"
#include "app/force/stick_effect_object.h"
#include "app/force/stick_feedback_trigger.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fixtures/recording_haptic.h"

namespace {

using Journal = std::vector<RecordingHapticDriver::Call>;

// A stick with all twelve effects made straight on a recording device; effect ids follow
// the field order below (gun 1 = 1 ... touchdown = 12).
struct Stick {
    Stick() {
        object.device = MakeRecordingDevice(&journal);
        object.device->Acquire();
        // The order here fixes the effect ids, since the device numbers them as they are created.
        // Moving an entry changes the ids that the tests below expect.
        platform::HapticEffect** slots[] = {
            &object.gun1Effect,        &object.gun2Effect,       &object.cannonEffect,      &object.buffetEffect,
            &object.shakerEffect,      &object.impactEffect,     &object.romEffect,         &object.bumpEffect,
            &object.stickShakerEffect, &object.stickForceEffect, &object.switchClickEffect, &object.touchdownEffect};
        for (platform::HapticEffect** slot : slots)
            platform::CreatePeriodicEffect(object.device.get(), 1, 50000, 50000, 4500, 2500, 0, 0, 0, 0, 0, -1, slot);
        // Drops the calls made during setup, so that a test sees just what it caused itself.
        journal.clear();
    }
    std::vector<std::string> Ops() const {
        std::vector<std::string> ops;
        for (const auto& c : journal) ops.push_back(c.op + " " + std::to_string(c.id));
        return ops;
    }
    // Declared before the object so that it outlives the device, which holds a pointer to it.
    Journal journal;
    CForceFeedbackObject object;
};

TEST(StickTuning, BuffetPeriodFollowsTheValueWithATenHertzFloor) {
    struct Case {
        float value;
        // The frequency is 40 Hz times the value, but at least 10 Hz, and the period is its
        // inverse in microseconds. So 0.5 gives 20 Hz and 50000, 3 gives 120 Hz and 8333 with the
        // fraction cut, and 0.1 would give 4 Hz but is raised to 10.
        uint32_t period;
    } cases[] = {{1.0f, 25000}, {0.1f, 100000}, {0.5f, 50000}, {-3.0f, 100000}, {3.0f, 8333}};
    for (const Case& c : cases) {
        Stick s;
        s.object.SetBuffet(c.value);
        EXPECT_EQ(s.object.buffetEffect->Parameters().periodUs, c.period) << c.value;
        EXPECT_EQ(s.object.effectRecord.period, c.period) << c.value;
    }
}

TEST(StickTuning, ShakerFrequencyAndMagnitudeAndWritesOnlyOnChange) {
    struct Case {
        float value;
        uint32_t period;
        int32_t magnitude;
    } cases[] = {{1.0f, 100000, 10050}, {0.8f, 50000, 2550}};
    for (const Case& c : cases) {
        Stick s;
        s.object.SetShaker(c.value);
        s.object.SetShaker(c.value);
        EXPECT_EQ(s.object.shakerEffect->Parameters().periodUs, c.period) << c.value;
        EXPECT_EQ(s.object.shakerEffect->Parameters().magnitude, c.magnitude) << c.value;
        // The second call with the same value writes nothing, and the first one sends period and
        // magnitude in a single update.
        ASSERT_EQ(s.journal.size(), 1u) << c.value;
        EXPECT_EQ(s.journal[0].op, "update");
        EXPECT_EQ(s.journal[0].id, 5);
    }
    Stick s;
    s.object.SetBuffet(0.1f);
    s.journal.clear();
    s.object.SetBuffet(0.2f);  // still 10 Hz: nothing to write
    EXPECT_TRUE(s.journal.empty());
}

TEST(StickEffects, MessagesStartStopAndTuneTheMatchingEffects) {
    Kernel k;
    Stick s;
    k.world.forceFeedback = &s.object;
    CStickEffectObject process(&k.world, &k.executeList, &k.postOffice);
    struct Case {
        uint32_t group, id;
        // p1 carries an integer such as a hit direction, and p2 the bits of a float. With 0.8 the
        // shaker keeps its period of 50000 and its magnitude goes from 2500 to 2550, which is
        // enough for an update before the start.
        MsgWord p1, p2;
        std::vector<std::string> ops;
    } cases[] = {
        {0x4, 1, 0, 0, {"start 1"}},
        {0x4, 2, 0, 0, {"stop 1"}},
        {0x4, 3, 0, 0, {"start 2"}},
        {0x4, 4, 0, 0, {"stop 2"}},
        {0x4, 11, 0, 0, {"start 12"}},
        {0x4, 12, 0, 0, {"start 12"}},
        {0x4, 19, 0, 0, {"start 7"}},
        {0x4, 55, 0, 0, {"start 6"}},
        {0x4, 5, 0, 0, {}},
        {0x4000, 1, 0, 0, {}},
        {0x20000, 1, 0, 0, {"start 3"}},
        {0x20000, 2, 0, FloatWord(0.8f), {"update 5", "start 5"}},
        {0x20000, 3, static_cast<uint32_t>(-2800), 0, {"update 6", "start 6"}},
        {0x20000, 4, 0, 0, {"start 8"}},
        {0x20000, 5, 0, 0, {"start 9"}},
        {0x20000, 6, 0, FloatWord(1.0f), {"update 4", "start 4"}},
        {0x20000, 7, 0, 0, {"update 10", "start 10"}},
        {0x20000,
         8,
         0,
         0,
         {"stop 2", "stop 4", "stop 1", "stop 5", "stop 6", "stop 7", "stop 8", "stop 9", "stop 10", "stop 11",
          "stop 12"}},
        {0x20000, 9, 0, 0, {"stop 4"}},
        {0x20000, 10, 0, 0, {"start 11"}},
        {0x20000, 11, 0, 0, {"start 12"}},
        {0x20000, 12, 0, 0, {}},
    };
    for (const Case& c : cases) {
        s.journal.clear();
        k.postOffice.Deliver(c.group, c.id, c.p1, c.p2, 0);
        EXPECT_EQ(process.Run(), 1);
        EXPECT_EQ(s.Ops(), c.ops) << std::hex << c.group << " id " << std::dec << c.id;
        for (const auto& call : s.journal) {
            if (call.op == "start") {
                EXPECT_EQ(call.iterations, 1u);
            }
        }
    }
    // The direction -2800 is brought into a full circle of 36000: 36000 - 2800 = 33200. It is
    // still set here because the cases share one stick.
    EXPECT_EQ(s.object.impactEffect->Parameters().direction, 33200u);
    EXPECT_EQ(s.object.stickForceEffect->Parameters().durationUs, platform::kHapticInfinite);
    EXPECT_EQ(process.QueuedMessages(), 0u);
    // The stick is destroyed before the kernel, so the world must not keep a pointer to it.
    k.world.forceFeedback = nullptr;
}

TEST(StickEffects, EffectsThatWereNotCreatedAreSkipped) {
    Kernel k;
    Stick s;
    // A null pointer is what an effect that could not be created leaves behind. The three messages
    // below aim at these two effects, so neither an update nor a start may reach the device.
    s.object.impactEffect = nullptr;
    s.object.shakerEffect = nullptr;
    k.world.forceFeedback = &s.object;
    CStickEffectObject process(&k.world, &k.executeList, &k.postOffice);
    k.postOffice.Deliver(0x20000, 3, 100, 0, 0);
    k.postOffice.Deliver(0x20000, 2, 0, FloatWord(1.0f), 0);
    k.postOffice.Deliver(0x4, 55, 0, 0, 0);
    EXPECT_EQ(process.Run(), 1);
    EXPECT_TRUE(s.journal.empty());
    k.world.forceFeedback = nullptr;
}

struct FakeAircraft : StickFeedbackAircraft {
    CGameWorld* FeedbackWorld() const override { return world; }
    float FeedbackHeightAboveGround() const override { return height; }
    bool FeedbackDestroyed() const override { return destroyed; }
    float FeedbackMachNumber() const override { return mach; }
    bool FeedbackStickShaker() const override { return shaker; }
    float FeedbackFlaps() const override { return flaps; }
    float FeedbackAirDensity() const override { return density; }
    float FeedbackAirspeed() const override { return speed; }
    AircraftHitRecord& FeedbackHitRecord() override { return hit; }

    CGameWorld* world = nullptr;
    // With these defaults no check fires, so a test changes just the state it is about.
    float height = 100.0f, mach = 0.5f, flaps = 0.0f, density = 0.002377f, speed = 300.0f;
    bool destroyed = false, shaker = false;
    AircraftHitRecord hit;
};

struct TriggerRig {
    TriggerRig() {
        k.world.postOffice = &k.postOffice;
        aircraft.world = &k.world;
    }
    // Empties the listener's queue, so a call returns what was posted since the last one. `field`
    // picks the message word to pair with the id.
    std::vector<std::pair<uint32_t, MsgWord>> Posted(MsgWord PostedMessage::*field = &PostedMessage::p1) {
        std::vector<std::pair<uint32_t, MsgWord>> out;
        for (const PostedMessage& m : listener.Drain()) out.push_back({m.id, m.*field});
        return out;
    }
    Kernel k;
    RecordingProcess listener{k, kTypeWorldObject, "listener", nullptr, kGroupStickEffects};
    FakeAircraft aircraft;
    CStickFeedbackTrigger trigger;
};

TEST(StickTrigger, BindStartsTheStickForceAndResetForgetsTheAircraft) {
    TriggerRig r;
    r.trigger.Bind(&r.aircraft);
    EXPECT_EQ(r.Posted(), (std::vector<std::pair<uint32_t, MsgWord>>{{7, 0}}));
    r.trigger.Reset();
    // A destroyed aircraft that was still bound would post an impact, so silence shows that Reset
    // let go of it.
    r.aircraft.destroyed = true;
    EXPECT_EQ(r.trigger.Update(), 1);
    EXPECT_TRUE(r.Posted().empty());
}

TEST(StickTrigger, HitAngleBecomesADirectionAndTheRecordIsCleared) {
    TriggerRig r;
    r.trigger.Bind(&r.aircraft);
    r.Posted();
    r.aircraft.hit = {3, 7, 8, 0.5f};
    EXPECT_EQ(r.trigger.Update(), 1);
    // 0.5 radians is 28.65 degrees, which is cut to 28 and sent in hundredths as 2800. Cutting
    // goes towards zero, so -0.5 gives -2800.
    EXPECT_EQ(r.Posted(), (std::vector<std::pair<uint32_t, MsgWord>>{{3, 2800}}));
    EXPECT_EQ(r.aircraft.hit.marker, -1);
    EXPECT_EQ(r.aircraft.hit.word1, 0u);
    EXPECT_EQ(r.aircraft.hit.angle, 0.0f);
    // The marker of -1 means there is no hit, so one hit is posted once.
    r.trigger.Update();
    EXPECT_TRUE(r.Posted().empty());
}

// An angle whose hundredths of a degree do not fit 32 bits is cut to the limit; NaN is 0.
TEST(StickTrigger, HitAnglesBeyondTheDirectionRangeAreClamped) {
    // Directions are whole degrees times 100, so the limit is rounded down to 2147483600.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max() / 100 * 100;
    struct Case {
        float angle;
        int32_t direction;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), kMax},
        {-std::numeric_limits<float>::infinity(), -kMax},
        {1e30f, kMax},
        {-1e30f, -kMax},
        {-0.5f, -2800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        TriggerRig r;
        r.trigger.Bind(&r.aircraft);
        r.Posted();
        r.aircraft.hit = {3, 7, 8, c.angle};
        r.trigger.Update();
        // The cast through uint32_t keeps a negative direction to 32 bits: -2800 is expected as
        // 4294964496, with no sign extension should MsgWord be wider.
        EXPECT_EQ(r.Posted(), (std::vector<std::pair<uint32_t, MsgWord>>{{3, MsgWord(uint32_t(c.direction))}}));
    }
}

TEST(StickTrigger, FlightStatesPostTheirEffectsAndACrashPostsOnlyTheImpact) {
    TriggerRig r;
    r.trigger.Bind(&r.aircraft);
    r.Posted();
    r.aircraft.mach = 0.81f;
    r.aircraft.shaker = true;
    r.aircraft.flaps = 0.5f;  // 0.002377 x 500 x 249.1 = 296 > 250
    r.aircraft.speed = 500.0f;
    r.aircraft.hit = {1, 0, 0, -0.1f};
    r.trigger.Update();
    // High Mach number and flap load both post id 6, so it appears twice, while the shaker posts
    // 5. The hit shows 0 because its direction travels in p1.
    EXPECT_EQ(r.Posted(&PostedMessage::p2),
              (std::vector<std::pair<uint32_t, MsgWord>>{{6, FloatWord(1.0f)}, {5, 0}, {6, FloatWord(1.0f)}, {3, 0}}));

    r.aircraft.mach = 0.8f;  // strict comparisons
    r.aircraft.shaker = false;
    r.aircraft.speed = 420.0f;  // 0.002377 x 420 x 249.1 = 248.7
    // The flaps are still at 0.5 and the hit record was cleared by the update before, so the load
    // just under 250 is what keeps this quiet.
    r.trigger.Update();
    EXPECT_TRUE(r.Posted().empty());

    struct Crash {
        float height;
        bool destroyed;
    } crashes[] = {{-5.1f, false}, {50.0f, true}};
    for (const Crash& c : crashes) {
        // Assigning in place keeps the trigger bound to the same object. The world has to be set
        // again because the fresh value clears it.
        r.aircraft = FakeAircraft{};
        r.aircraft.world = &r.k.world;
        r.aircraft.height = c.height;
        r.aircraft.destroyed = c.destroyed;
        r.aircraft.mach = 0.95f;
        r.aircraft.shaker = true;
        r.aircraft.hit = {1, 0, 0, 1.0f};
        // The impact is posted on both frames, with direction 0 in spite of the recorded hit
        // angle.
        for (int frame = 0; frame < 2; ++frame) {
            r.trigger.Update();
            EXPECT_EQ(r.Posted(), (std::vector<std::pair<uint32_t, MsgWord>>{{3, 0}}));
        }
        EXPECT_EQ(r.aircraft.hit.marker, 1) << "the crash leaves the hit record alone";
    }
    r.aircraft = FakeAircraft{};
    r.aircraft.world = &r.k.world;
    // Exactly -5 does not yet count as a crash; -5.1 above did.
    r.aircraft.height = -5.0f;
    r.trigger.Update();
    EXPECT_TRUE(r.Posted().empty());
}

}  // namespace
