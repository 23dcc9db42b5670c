/*
 * These tests step one effect object at chosen clock times and check its age, the frame it shows
 * and its request for deletion. StepAt sets the clock, runs the object and collects what the
 * listener heard, so deletions fills up while the object itself stays alive and readable. Only
 * Frame also runs the launcher, which does the deleting. That is why the live-count test uses
 * Frame and the single-object tests use StepAt.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/report/message_report.h"
#include "render/model/transform_node.h"
#include "sim/explosion/explosion_object.h"
#include "sim/explosion/explosion_statistics.h"
#include "tests/sim/explosion/explosion_fixture.h"

namespace {

using Explosion = fixtures::Munitions;
// Tests that need a fixed run of frames set exploding and the frame range by hand on this kind.
constexpr int32_t kNoStep = 500;  // a kind the force model leaves alone

// A sample of the table, not all of it. The zeros matter to playback: entries 182 and 186 are 0,
// and the frame-order test below expects exactly those to be passed over.
TEST(ExplosionFrameTimes, EntriesOfTheTable) {
    ExplosionFrameTimes t;
    InitExplosionFrameTimes(t);
    struct Entry {
        int frame;
        float time;
    } const entries[] = {{0, 0.0f},   {10, 0.2f},  {19, 0.0f},  {23, 0.65f}, {28, 0.1f},   {34, 0.625f}, {39, 0.5f},
                         {56, 0.4f},  {69, 0.3f},  {79, 1.1f},  {97, 1.8f},  {99, 4.0f},   {106, 0.4f},  {119, 6.0f},
                         {132, 0.0f}, {136, 1.7f}, {137, 0.0f}, {142, 0.0f}, {170, 1.25f}, {182, 0.0f},  {186, 0.0f},
                         {196, 0.0f}, {200, 0.1f}, {201, 0.2f}, {215, 1.6f}, {219, 9.0f},  {225, 0.1f},  {245, 1.6f},
                         {250, 0.1f}, {265, 1.6f}, {275, 0.6f}, {279, 0.1f}};
    for (const Entry& e : entries) EXPECT_FLOAT_EQ(t[size_t(e.frame)], e.time) << "frame " << e.frame;
}

TEST_F(Explosion, ConstructionCountsAndPresets) {
    // Both values start away from zero, so the checks can tell a reset or a copied clock from a
    // field that was merely left alone.
    k.world.lastGroundHitSound = 7.0f;
    k.executeList.clock = 3.5f;
    CExplosionObject* m = Make(11);
    EXPECT_EQ(k.world.liveExplosions, 1);
    EXPECT_EQ(k.world.lastGroundHitSound, 0.0f);
    EXPECT_EQ(m->kind, 11);
    EXPECT_EQ(m->currentVariant, 11);
    EXPECT_EQ(m->lastTime, 3.5f);
    EXPECT_EQ(m->ViewWordA(), 0x100);
    EXPECT_EQ(m->viewDistance, 90.0f);
    EXPECT_EQ(m->scale, 1.0f);
    EXPECT_EQ(m->categoryFlags, kCategoryMunitions);
    ASSERT_NE(m->instance, nullptr);
    EXPECT_EQ(m->instance->maxScale, 1.0f);
    delete m;
    EXPECT_EQ(k.world.liveExplosions, 0);

    // A count already at 0 stays there.
    m = Make(1);
    // The object is still alive while the count is forced to 0, so a plain decrement in the
    // destructor would give -1.
    k.world.liveExplosions = 0;
    delete m;
    EXPECT_EQ(k.world.liveExplosions, 0);
}

// The first step jumps to clock 10 but ages only 0.25. The next, 0.1 later, gives 0.35, which
// shows that the object remembers the real clock and does not catch up the lost time.
TEST_F(Explosion, StepIsCappedAndFrozenWithoutTheView) {
    CExplosionObject* m = Make(kNoStep);
    StepAt(m, 10.0f);
    EXPECT_FLOAT_EQ(m->age, 0.25f);
    EXPECT_FLOAT_EQ(m->stepTime, 0.25f);
    StepAt(m, 10.1f);
    EXPECT_NEAR(m->age, 0.35f, 1e-5);

    m->exploding = 1;
    // A range of one frame, so that the explosion can end on the next step that is allowed to run.
    m->firstFrame = m->lastFrame = 24;
    k.world.view3DOn = 0;
    StepAt(m, 50.0f);
    EXPECT_NEAR(m->age, 0.35f, 1e-5);
    EXPECT_TRUE(deletions.empty());
    k.world.view3DOn = 1;
    // The clock is the same as in the step before, so only the view flag can have held the
    // explosion back.
    StepAt(m, 50.0f);
    EXPECT_TRUE(DeletionAsked(m));
}

TEST_F(Explosion, FramesPlayInOrderSkippingZeroEntries) {
    CExplosionObject* m = Make(kNoStep);
    m->exploding = 1;
    m->firstFrame = 180;
    m->lastFrame = 195;
    std::vector<int32_t> shown;
    for (int i = 1; deletions.empty() && i < 100; ++i) {
        StepAt(m, 0.05f * float(i));
        // Several steps can show the same frame, so repeats are collapsed. The step that asks for
        // deletion is left out, because nothing more is to be shown by then.
        if (deletions.empty() && (shown.empty() || shown.back() != m->currentVariant))
            shown.push_back(m->currentVariant);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{180, 181, 183, 184, 185, 187, 188, 189, 190, 191, 193, 194, 195}));
    EXPECT_TRUE(DeletionAsked(m));
    // The end can only be noticed on a step, so the tolerance is a little more than one step of
    // 0.05.
    EXPECT_NEAR(m->age, 1.6f, 0.06f);
}

TEST_F(Explosion, FirstFrameAboveLastEndsAtOnce) {
    CExplosionObject* m = Make(kNoStep);
    m->exploding = 1;
    m->firstFrame = 30;
    m->lastFrame = 20;
    // With 30 to 20 no frame lies in the range. One short step must end it, rather than let it
    // play on upwards from 30.
    StepAt(m, 0.01f);
    EXPECT_TRUE(DeletionAsked(m));
}

TEST_F(Explosion, Frame213HalvesTheViewConeScale) {
    CExplosionObject* m = Make(kNoStep);
    m->exploding = 1;
    m->firstFrame = 212;
    m->lastFrame = 214;
    StepAt(m, 0.2f);
    EXPECT_EQ(m->currentVariant, 212);
    EXPECT_EQ(m->instance->maxScale, 1.0f);
    // Continues from clock 0.2 and stops at the first step that shows 213, before 214 can take its
    // place. The limit on i keeps a failure from looping for ever.
    for (int i = 5; m->currentVariant != 213 && i < 40; ++i) StepAt(m, 0.05f * float(i));
    EXPECT_EQ(m->currentVariant, 213);
    EXPECT_EQ(m->instance->maxScale, 0.5f);
}

TEST_F(Explosion, Kind21IsLargeAndStays) {
    CExplosionObject* m = Make(21, {10, 20, -500}, {800, 0, 0});
    EXPECT_EQ(m->instance->scale[0], 5.0f);
    EXPECT_EQ(m->instance->scale[1], 5.0f);
    EXPECT_EQ(m->instance->scale[2], 5.0f);
    // Each step is exactly the 0.25 cap, so no time is lost: 400 steps make 100 seconds. At
    // velocity 800 a moving object would end 80000 away.
    for (int i = 1; i <= 400; ++i) StepAt(m, 0.25f * float(i));
    EXPECT_FLOAT_EQ(m->position.x, 10.0f);
    EXPECT_FLOAT_EQ(m->position.z, -500.0f);
    EXPECT_TRUE(deletions.empty());
    EXPECT_EQ(m->currentVariant, 21);
}

TEST_F(Explosion, WithoutInstanceRunStopsThePass) {
    // The fixture adds no model 77, so the object gets no instance. Run then returns 0 instead of
    // the 1 that StepAt insists on, which is why Run is called directly.
    auto* m = new CExplosionObject(&k.world, &k.executeList, &k.postOffice, scene, 77, 1);
    EXPECT_EQ(m->Run(), 0);
    delete m;
}

TEST_F(Explosion, CreateMunitionSkipsAShotWithoutItsModel) {
    // The constructor sets this time to 0, so finding 4 afterwards shows that the two refused
    // calls never built an object, not even one deleted again at once.
    k.world.lastGroundHitSound = 4.0f;
    EXPECT_EQ(CreateMunition(&k.world, &k.executeList, &k.postOffice, scene, 77, 1), nullptr);
    EXPECT_EQ(CreateMunition(&k.world, &k.executeList, &k.postOffice, nullptr, kModelOrdnance, 1), nullptr);
    EXPECT_EQ(k.world.liveExplosions, 0);
    EXPECT_EQ(k.world.lastGroundHitSound, 4.0f);
    CExplosionObject* m = CreateMunition(&k.world, &k.executeList, &k.postOffice, scene, kModelOrdnance, 3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, 3);
    EXPECT_EQ(k.world.liveExplosions, 1);
}

TEST_F(Explosion, LiveCountReturnsOnceTheyFinish) {
    const int32_t before = k.world.liveExplosions;
    for (int32_t kind : {53, 51, 999}) Make(kind, {0, 0, -50});
    EXPECT_EQ(k.world.liveExplosions, before + 3);
    // An object that asks for deletion in one frame is deleted by the launcher at the start of the
    // next, and only then does the count fall.
    for (int i = 1; i <= 40 && Live() > 0; ++i) Frame(0.1f * float(i));
    EXPECT_EQ(Live(), 0);
    EXPECT_EQ(k.world.liveExplosions, before);
}

TEST_F(Explosion, SoundReportOfAFreshRunIsAllZeros) {
    CExplosionObject* m = Make(50);
    m->ExplosionSoundReport();
    Collect();
    EXPECT_TRUE(DeletionAsked(m));
    const std::vector<std::string> expected = {
        "   Aircraft Strikes \n Played AC Strike Sound 1: 0 \n Played AC Strike Sound 2: 0 \n Played AC Strike Sound "
        "3: 0 \n Played AC Strike Anim 1: 0 \n Played AC Strike Anim 2: 0 \n Played AC Strike Anim 3: 0 \n",
        "   Aircraft Final Explosions \n Played AC FinalExp Sound 1: 0 \n Played AC FinalExp Sound 2: 0 \n Played AC "
        "FinalExp Sound 3: 0 \n Played AC FinalExp Anim 1: 0 \n Played AC FinalExp Anim 2: 0 \n Played AC FinalExp "
        "Anim 3: 0 \n",
        "   Ground Target Strikes \n Played GrdTgt Strike Sound 1: 0 \n Played GrdTgt Strike Sound 2: 0 \n Played "
        "GrdTgt Strike Sound 3: 0 \n Played GrdTgt Strike Anim 1: 0 \n Played GrdTgt Strike Anim 2: 0 \n",
        " Ground Target Secondary Explosions \n Played Bldg Sound 1: 0 \n Played Bldg Sound 2: 0 \n Played Bldg Sound "
        "3: 0 \n Played Bldg Anim 1: 0 \n Played Bldg Anim 2: 0 \n Played Bldg Anim 3: 0 \n",
        "  Ground Target Final Explosions \n Played final bldg Exp Sound 1: 0 \n Played final bldg Exp Sound 2: 0 \n "
        "Played final bldg Exp Sound 3: 0 \n Played final bldg Exp Anim 1 0 \n Played final bldg Exp Anim 2: 0 \n "
        "Played final bldg Exp Anim 3: 0 \n Played Final FAR EXP Sound: 0 \n"};
    // Each text is cut at 253 characters: with the carriage return, line feed and closing zero
    // that fills the 256 bytes.
    ASSERT_EQ(reports.Texts().size(), expected.size());
    // The reporter's 256-byte buffer cuts the last box short of its far-sound counter.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(reports.Texts()[i], expected[i].substr(0, 253) + "\r\n") << i;
    EXPECT_LT(expected[3].size(), 253u);
}

TEST_F(Explosion, SoundReportPrintsTheFirstThirtyCounters) {
    // Counter i holds 100 + i, so a printed number tells which index it came from: 116 in the
    // third text is index 16. Finding 130 anywhere would mean that a counter past the first thirty
    // was printed.
    for (int i = 0; i < kExplosionCounters; ++i) k.world.explosionStats[i] = 100 + i;
    Make(50)->ExplosionSoundReport();
    ASSERT_EQ(reports.Texts().size(), 5u);
    EXPECT_NE(reports.Texts()[0].find("Sound 1: 100 "), std::string::npos);
    EXPECT_NE(reports.Texts()[2].find("Anim 2: 116 "), std::string::npos);
    EXPECT_NE(reports.Texts()[4].find("Anim 3: 128 "), std::string::npos);
    for (const std::string& text : reports.Texts()) EXPECT_EQ(text.find("130"), std::string::npos);
}

}  // namespace
