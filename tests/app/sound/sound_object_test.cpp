/*
 * Exercises the sound manager from outside: a message is delivered to the sound or the sound
 * control group, Run() takes it from the queue, and the test then reads the slot buffers, the
 * stored volumes and pans, and the reports captured on the way. The manager loads its slots while
 * it is constructed, so the sound files must be in place before that. SoundManager tests get a
 * manager built on an undamaged tree; SoundManagerSetUp tests first spoil a file or the audio
 * driver and then build their own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "app/sound/sound_object.h"
#include "app/sound/sound_streamer.h"
#include "app/sound/sound_tables.h"
#include "platform/base/clock.h"
#include "platform/base/runtime.h"
#include "platform/sound/sound_buffer.h"
#include "platform/sound/sound_device.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/app/sound/sound_tree.h"

using namespace platform;

namespace {

// The tree, the kernel and the report capture are members, so they exist before SetUp builds the
// manager and catch whatever its constructor loads or reports. The helpers that read a buffer,
// apart from Playing, need a slot that has one.
struct SoundManager : ::testing::Test {
    SoundTree tree;
    Kernel kernel;
    MessageReportCapture reports;
    // The fixture never deletes this pointer itself. A test that deletes it must call Make() again
    // before it uses any helper.
    CSoundObject* sound = nullptr;

    void SetUp() override { Make(); }
    // Kept apart from SetUp so that a test can build a second manager in the same kernel. The
    // fixed seed comes after construction, so the random numbers a test draws do not depend on
    // what loading did.
    void Make() {
        sound = new CSoundObject(&kernel.world, &kernel.executeList, &kernel.postOffice);
        SRand(1);
    }
    // Only queues the message. Use it instead of RunWith when several messages must be waiting for
    // the same Run().
    void Post(uint32_t group, uint32_t id, MsgWord p1 = 0, MsgWord p2 = 0) {
        kernel.postOffice.Deliver(group, id, p1, p2, 0);
    }
    // Run() also handles whatever was queued earlier. Its result is 1 while the manager can go on
    // and 0 once its error flag is set.
    int RunWith(uint32_t group, uint32_t id, MsgWord p1 = 0, MsgWord p2 = 0) {
        Post(group, id, p1, p2);
        return sound->Run();
    }
    // A slot without a buffer counts as not playing, so a false result alone does not prove that a
    // sound was stopped; check that it played first.
    bool Playing(int slot) {
        uint32_t status = 0;
        if (!sound->SlotBuffer(slot)) return false;
        sound->SlotBuffer(slot)->GetStatus(status);
        return (status & kSoundStatusPlaying) != 0;
    }
    uint32_t Cursor(int slot) {
        uint32_t play = 0, write = 0;
        sound->SlotBuffer(slot)->GetCurrentPosition(&play, &write);
        return play;
    }
    // Reads the pan the buffer really has, while StoredPan gives the manager's own record; the
    // tests compare both.
    int32_t BufferPan(int slot) {
        int32_t pan = 0;
        sound->SlotBuffer(slot)->GetPan(pan);
        return pan;
    }
    // This volume includes the effects level, while StoredVolume leaves it out: a sound stored at
    // 0 under a level of -1000 reads -1000 here.
    int32_t BufferVolume(int slot) {
        int32_t volume = 0;
        sound->SlotBuffer(slot)->GetVolume(volume);
        return volume;
    }
    // Capture is on only while the clock advances, so the result holds just those milliseconds.
    // Samples are interleaved stereo: index 0 is the first left sample, index 1 the first right
    // one.
    std::vector<int16_t> Mix(uint32_t ms) {
        sound->DirectSound()->CaptureMix(true);
        AdvanceManualClock(ms);
        std::vector<int16_t> mix = sound->DirectSound()->TakeCapturedMix();
        sound->DirectSound()->CaptureMix(false);
        return mix;
    }
};

// The step through uint32_t keeps the 32-bit pattern and avoids sign extension should MsgWord be
// wider: -300 becomes 0xFFFFFED4, which a cast back to int32_t turns into -300 again.
MsgWord Int(int32_t v) { return static_cast<MsgWord>(static_cast<uint32_t>(v)); }

}  // namespace

TEST_F(SoundManager, LoadsEverySlotAndDuplicatesTwins) {
    EXPECT_TRUE(reports.Texts().empty());
    EXPECT_FALSE(sound->ErrorFlag());
    ASSERT_TRUE(sound->SoundAvailable());
    // Slots 0 to 3 belong to the engine set and stay empty until a message loads one, so the
    // loaded slots start at 4. A stored volume of -1 means that none has been set yet.
    for (int slot = 4; slot < kSoundSlots; ++slot) {
        ASSERT_NE(sound->SlotBuffer(slot), nullptr) << slot;
        EXPECT_EQ(sound->StoredVolume(slot), -1);
    }
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(sound->SlotBuffer(slot), nullptr);
    // Slot 0 has no buffer here and still answers, so looping is a property of the slot and not of
    // a loaded buffer.
    EXPECT_TRUE(sound->SlotLoops(0) && sound->SlotLoops(19) && sound->SlotLoops(46) && !sound->SlotLoops(4));
    // Slots 4 and 5 share a file. Slot 5 finds its twin in 4, but slot 4 gets -1 although 5 is
    // loaded: a higher slot is not offered as the source of a copy.
    EXPECT_EQ(sound->FindLoadedSlot(5, sound->SlotFileName(5)), 4);
    EXPECT_EQ(sound->FindLoadedSlot(4, sound->SlotFileName(4)), -1);

    // Id 1 plays the pair hard left and hard right; slot 5 sounds like slot 4, the file read once.
    tree.Remove("Sounds\\Snd_50MjGun.snd");
    // The file has just been removed, so both slots can only play what was loaded at construction.
    EXPECT_EQ(RunWith(kGroupSound, 1), 1);
    EXPECT_TRUE(Playing(4) && Playing(5));
    EXPECT_EQ(BufferPan(4), kSoundPanLeft);
    EXPECT_EQ(BufferPan(5), kSoundPanRight);
    std::vector<int16_t> mix = Mix(1);
    EXPECT_EQ(mix[0], SoundTree::SlotValue(4));  // played at volume 0 plus the effects level
    // The right channel comes from slot 5 alone, as slot 4 is panned hard left; finding slot 4's
    // value here shows that the twin holds the same samples.
    EXPECT_EQ(mix[1], SoundTree::SlotValue(4));
    EXPECT_EQ(RunWith(kGroupSound, 2), 1);
    EXPECT_FALSE(Playing(4) || Playing(5));
}

TEST_F(SoundManager, AHeldSoundIsNotRestarted) {
    RunWith(kGroupSound, 3);
    // The cursor has to leave 0 first, or a restart could not be told from a sound left alone. The
    // clock then stands still, so an equal cursor means no restart.
    AdvanceManualClock(20);
    uint32_t before = Cursor(6);
    ASSERT_GT(before, 0u);
    RunWith(kGroupSound, 3);
    EXPECT_EQ(Cursor(6), before);
}

TEST_F(SoundManager, PlayMovesThePanToTheOneAskedFor) {
    ASSERT_EQ(sound->PlaySFX(12, 10000, 0, 0), 1);
    // Stopped so that the next call starts the slot again rather than meeting a sound that is
    // still playing.
    sound->StopSFX(12);
    ASSERT_EQ(sound->PlaySFX(12, -10000, 0, 0), 1);
    EXPECT_EQ(sound->StoredPan(12), -10000);
    EXPECT_EQ(BufferPan(12), -10000);

    EXPECT_EQ(sound->PanSound(13, 0), 1);
    EXPECT_EQ(BufferPan(13), 0);
    // PanSound adds to the stored pan instead of replacing it: 0 - 6000 - 6000 gives -12000, which
    // is held at -10000.
    sound->PanSound(13, -6000);
    sound->PanSound(13, -6000);
    EXPECT_EQ(sound->StoredPan(13), -10000);
    EXPECT_EQ(BufferPan(13), -10000);
}

TEST_F(SoundManager, VolumesAreRelativeToTheEffectsLevel) {
    // Levels are held between -6000 and 0: 100 becomes 0, -9000 becomes -6000 and -1000 is kept.
    // The row order matters, because the last row leaves the effects level at -1000 and the later
    // volume checks build on it. An "off" message sets the level too.
    struct Case {
        uint32_t id;
        int32_t p1;
        int32_t level;
    } levels[] = {{kSoundEffectsOn, 100, 0},
                  {kSoundEffectsOn, -9000, -6000},
                  {kSoundVoicesOn, -9000, -6000},
                  {kSoundVoicesOff, 100, 0},
                  {kSoundEffectsOn, -1000, -1000}};
    for (const Case& c : levels) {
        RunWith(kGroupSoundControl, c.id, Int(c.p1));
        int32_t level = c.id == kSoundEffectsOn ? sound->EffectsLevel() : sound->VoiceLevel();
        EXPECT_EQ(level, c.level) << c.id << " " << c.p1;
    }
    EXPECT_FALSE(sound->VoicesEnabled());
    RunWith(kGroupSound, 44);  // id 10 also sets the engine's volume
    // Id 10 with p2 = 0.0 plays the wind at volume 0 plus the effects level.
    RunWith(kGroupSound, 10, Int(-300), FloatWord(0.0f));
    EXPECT_TRUE(Playing(19));
    EXPECT_EQ(BufferVolume(19), -1000);
    EXPECT_EQ(sound->StoredVolume(19), 0);
    // -9500 plus the level of -1000 would be -10500. The buffer stops at -10000, and the stored
    // volume becomes that limit less the level: -10000 + 1000 = -9000.
    sound->Attenuate(19, -9500);
    EXPECT_EQ(BufferVolume(19), -10000);
    EXPECT_EQ(sound->StoredVolume(19), -9000);

    RunWith(kGroupSoundControl, kSoundEffectsOff, Int(0));
    RunWith(kGroupSound, 0);
    EXPECT_FALSE(Playing(27));  // consumed without effect
}

TEST_F(SoundManager, EngineSetAndItsFrequency) {
    RunWith(kGroupSound, 43, 0, FloatWord(1.0f));  // no engine yet: nothing
    EXPECT_TRUE(reports.Texts().empty());
    RunWith(kGroupSound, 44);
    ASSERT_TRUE(sound->EngineSetLoaded());
    EXPECT_EQ(sound->SlotFileName(1), "Sounds\\Snd_jet.snd");
    for (int slot = 0; slot < 4; ++slot) ASSERT_NE(sound->SlotBuffer(slot), nullptr);
    RunWith(kGroupSound, 45);  // a set is loaded: ignored
    EXPECT_EQ(sound->SlotFileName(0), "Sounds\\Snd_InJetEng.snd");

    struct Case {
        float p2;
        uint32_t hz;
    } cases[] = {{1.0f, 10000}, {0.0f, 2500}, {0.5f, 6250}};
    // The frequency runs linearly from 2500 Hz at 0.0 to 10000 Hz at 1.0, so 0.5 gives 2500 + 0.5
    // x 7500 = 6250. The first parameter is the volume, checked after the loop.
    for (const Case& c : cases) {
        RunWith(kGroupSound, 43, Int(-200), FloatWord(c.p2));
        uint32_t hz = 0;
        sound->SlotBuffer(0)->GetFrequency(hz);
        EXPECT_EQ(hz, c.hz);
    }
    EXPECT_TRUE(Playing(0));
    EXPECT_EQ(BufferVolume(0), -200);

    RunWith(kGroupSound, 54, 0, FloatWord(500.0f));  // 500 x 0.004 x -2000
    // The result is -4000 and not -4200: id 54 replaces the -200 that id 43 left and does not add
    // to it.
    EXPECT_EQ(BufferVolume(0), -4000);
    EXPECT_TRUE(reports.Texts().empty());
}

// Floats from messages that no plain cast could take (NaN, infinities, huge values) become
// the nearest volume or frequency a buffer takes; a NaN counts as 0.
TEST_F(SoundManager, FloatParametersOutOfRangeAreClamped) {
    // Ids 43 and 54 act on slot 0, which has a buffer only once an engine set is loaded.
    RunWith(kGroupSound, 44);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Frequencies end at 100 and 100000 Hz: for id 43, -1.0 would give 2500 - 7500 = -5000 and
    // becomes 100. Id 54 multiplies by a negative factor, so plus infinity ends at -10000 and
    // -1e30 at 0, the reverse of ids 10 and 118. Rows for other ids carry an hz of 0 that is not
    // checked.
    struct Case {
        uint32_t id;
        float p2;
        int slot;
        int32_t volume;
        uint32_t hz;  // slot 0's frequency after id 43
    } cases[] = {
        {43, nan, 0, -200, 2500},   {43, inf, 0, -200, 100000},  {43, -inf, 0, -200, 100}, {43, 1e30f, 0, -200, 100000},
        {43, -1.0f, 0, -200, 100},  {54, nan, 0, 0, 0},          {54, inf, 0, -10000, 0},  {54, -1e30f, 0, 0, 0},
        {10, nan, 19, 0, 0},        {10, -1e30f, 19, -10000, 0}, {10, inf, 19, 0, 0},      {118, nan, 46, 0, 0},
        {118, -inf, 46, -10000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.p2);
        RunWith(kGroupSound, c.id, Int(-200), FloatWord(c.p2));
        EXPECT_EQ(BufferVolume(c.slot), c.volume);
        if (c.id == 43) {
            uint32_t hz = 0;
            sound->SlotBuffer(0)->GetFrequency(hz);
            EXPECT_EQ(hz, c.hz);
        }
    }
    // Integer volumes and pans at the ends of their range do not overflow the sums.
    RunWith(kGroupSound, 120, Int(std::numeric_limits<int32_t>::min()));
    EXPECT_EQ(BufferVolume(46), -10000);
    // With the level at -6000, adding it to the smallest int32_t would wrap round to a large
    // positive number and play at full volume.
    RunWith(kGroupSoundControl, kSoundEffectsOn, Int(-6000));
    RunWith(kGroupSound, 120, Int(std::numeric_limits<int32_t>::min()));
    EXPECT_EQ(BufferVolume(46), -10000);
    EXPECT_EQ(sound->PanSound(13, std::numeric_limits<int32_t>::max()), 1);
    EXPECT_EQ(BufferPan(13), 10000);
    // The second argument is the pan and the last the volume. The largest volume plus the level of
    // -6000 is still far above 0, so the buffer gets 0 and not -6000: the limit is applied to the
    // sum.
    EXPECT_EQ(sound->PlaySFX(13, std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max()), 1);
    EXPECT_EQ(BufferPan(13), -10000);
    EXPECT_EQ(BufferVolume(13), 0);
    EXPECT_TRUE(reports.Texts().empty());
}

// The ids that only play or stop slots, as the sound table gives them.
TEST_F(SoundManager, SlotIdsPlayAndStopTheirSlots) {
    struct Case {
        uint32_t id;
        std::vector<int> playing;  // slots playing afterwards, with their pans
        std::vector<int32_t> pans;
    } plays[] = {
        {0, {27}, {0}},
        {27, {20}, {0}},
        {32, {25}, {0}},
        {105, {37}, {0}},
        {113, {45}, {0}},
        {53, {17}, {0}},
        {115, {36}, {0}},
        {1, {4, 5}, {-10000, 10000}},
        {3, {6, 7}, {-10000, 10000}},
        {18, {15, 16}, {-10000, 10000}},
        {19, {10, 11}, {-10000, 10000}},
        {103, {8, 9}, {-10000, 10000}},
    };
    // Rows share one manager and nothing is stopped between them, so the pairs started here are
    // still playing when the stop table needs them.
    for (const Case& c : plays) {
        SCOPED_TRACE(c.id);
        RunWith(kGroupSound, c.id);
        for (size_t i = 0; i < c.playing.size(); ++i) {
            EXPECT_TRUE(Playing(c.playing[i]));
            EXPECT_EQ(BufferPan(c.playing[i]), c.pans[i]);
        }
    }
    // The first four rows stop pairs started by the table above; slots 28 and 46 are not in it and
    // are started separately just below.
    struct Stop {
        uint32_t id;
        std::vector<int> slots;
    } stops[] = {{2, {4, 5}}, {4, {6, 7}}, {99, {15, 16}}, {104, {8, 9}}, {117, {28}}, {119, {46}}};
    RunWith(kGroupSound, 116);                      // slot 28
    RunWith(kGroupSound, 118, 0, FloatWord(0.0f));  // slot 46
    for (const Stop& c : stops) {
        SCOPED_TRACE(c.id);
        // Without this check the test would also pass for a slot that had never started.
        for (int slot : c.slots) ASSERT_TRUE(Playing(slot));
        RunWith(kGroupSound, c.id);
        for (int slot : c.slots) EXPECT_FALSE(Playing(slot));
    }
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(SoundManager, PropellerSetFillsAllFourSlots) {
    RunWith(kGroupSound, 45);
    for (int slot = 0; slot < 4; ++slot) EXPECT_NE(sound->SlotBuffer(slot), nullptr) << slot;
    // Only the loading id has been posted before this, and the stop must still raise no report.
    RunWith(kGroupSound, 56);  // stop the outside engine
    EXPECT_TRUE(reports.Texts().empty());
    EXPECT_FALSE(sound->ErrorFlag());
}

TEST_F(SoundManager, PauseStopsAndResumesOnlyTheLoops) {
    RunWith(kGroupSound, 44);
    RunWith(kGroupSound, 43, 0, FloatWord(1.0f));   // engine
    RunWith(kGroupSound, 116);                      // boost, from a random place
    RunWith(kGroupSound, 118, 0, FloatWord(0.0f));  // menu music
    RunWith(kGroupSound, 0);                        // a one-shot click
    // Moves the cursors away from the start, so that the zeros checked after the resume show a
    // real restart.
    AdvanceManualClock(10);
    ASSERT_TRUE(Playing(0) && Playing(28) && Playing(46) && Playing(27));

    RunWith(kGroupSoundControl, kSoundPause);
    EXPECT_FALSE(Playing(0) || Playing(28) || Playing(46));
    EXPECT_TRUE(Playing(27));  // plays out
    RunWith(kGroupSoundControl, kSoundResume);
    EXPECT_TRUE(Playing(0) && Playing(28) && Playing(46));
    // Slot 28 began at a random place, but a resume does not return to it or to the place where
    // the pause came.
    EXPECT_EQ(Cursor(28), 0u);  // from the start
    EXPECT_EQ(Cursor(0), 0u);

    sound->StopSFX(46);
    // The first resume uses up the record of paused loops. If it were kept, this one would bring
    // back slot 46, which was stopped on purpose.
    RunWith(kGroupSoundControl, kSoundResume);  // a second resume without a pause
    EXPECT_FALSE(Playing(46));
}

TEST_F(SoundManager, StopFlightEndsTheDrainingAndReleasesTheEngine) {
    RunWith(kGroupSound, 44);
    RunWith(kGroupSound, 43, Int(-500), FloatWord(1.0f));
    RunWith(kGroupSound, 18);
    // Both messages are queued before a single Run(). The stop ends that run early, so the second
    // message stays in the queue and takes effect only in the next Run(); handled in the same run,
    // it would switch the effects back on at once.
    Post(kGroupSoundControl, kSoundStopFlight);
    Post(kGroupSoundControl, kSoundEffectsOn, Int(0));
    EXPECT_EQ(sound->Run(), 1);
    EXPECT_EQ(sound->QueuedMessages(), 1u);
    EXPECT_FALSE(sound->EffectsEnabled() || sound->VoicesEnabled() || sound->EngineSetLoaded());
    EXPECT_FALSE(Playing(15) || Playing(16));
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(sound->SlotBuffer(slot), nullptr);
        EXPECT_EQ(sound->StoredVolume(slot), -1);
    }
    EXPECT_EQ(sound->Run(), 1);
    EXPECT_TRUE(sound->EffectsEnabled());
    // A stop of the flight sounds with no engine set loaded is no failure either.
    EXPECT_EQ(RunWith(kGroupSoundControl, kSoundStopFlight), 1);
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(SoundManager, MessagesPostedByIdsReachEveryListener) {
    RunWith(kGroupSound, 44);
    // Joins after id 44 was handled, so its list starts with id 55.
    RecordingProcess listener(kernel, kTypeWorldObject, "listener", nullptr, kGroupSound);
    RunWith(kGroupSound, 55);
    std::vector<PostedMessage> seen = listener.Drain();
    // Entry 0 is id 55 itself, and the four messages it causes follow, with ids 92 to 95.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[1].id, 92u);
    EXPECT_EQ(seen[4].id, 95u);

    RunWith(kGroupSound, 57);  // -> (0x4, 10, -300, 0.0): the wind starts
    // One Run() was enough: the manager hears its own posted message and handles it before that
    // run ends.
    EXPECT_TRUE(Playing(19));
    seen = listener.Drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].id, 10u);
    EXPECT_EQ(static_cast<int32_t>(seen[1].p1), -300);
}

TEST_F(SoundManager, ALostBufferIsReloadedAndPlayed) {
    SoundBuffer* before = sound->SlotBuffer(12);
    before->MarkLost();
    EXPECT_EQ(sound->PlaySFX(12, 0, 0, 0), 1);
    EXPECT_NE(sound->SlotBuffer(12), nullptr);
    EXPECT_TRUE(Playing(12));
    std::vector<int16_t> mix = Mix(1);
    EXPECT_EQ(mix[0], static_cast<int16_t>(SoundTree::SlotValue(12)));  // the reload is at full volume

    // Unlike the plain call above, this loss cannot be made good. The play fails quietly: it
    // returns 0 but leaves no report and no error flag.
    sound->SlotBuffer(13)->MarkLost(false);
    EXPECT_EQ(sound->PlaySFX(13, 0, 0, 0), 0);
    EXPECT_TRUE(reports.Texts().empty());
    EXPECT_FALSE(sound->ErrorFlag());

    sound->SlotBuffer(14)->MarkLost();
    // The reload needs the file on disk, so removing it turns a recoverable loss into a fatal one.
    // Reports come from the inside out: first the failed opening, then the callers that gave up
    // because of it.
    tree.Remove("Sounds\\Snd_lowrgard.snd");
    EXPECT_EQ(sound->PlaySFX(14, 0, 0, 0), 0);
    ASSERT_GE(reports.Texts().size(), 3u);
    // rfind with position 0 matches only at the start of the text, so this compares the report
    // number and ignores the wording.
    EXPECT_EQ(reports.Texts()[0].rfind("929:", 0), 0u);
    EXPECT_EQ(reports.Texts()[1].rfind("912:", 0), 0u);
    EXPECT_EQ(reports.Texts()[2].rfind("913:", 0), 0u);
    EXPECT_EQ(sound->Run(), 0);
}

TEST_F(SoundManager, SlotOperationsCheckTheirSlot) {
    // Negative slots are reported but leave the manager running, and so does loading slot 12,
    // which is already filled. Slot 47, past the last one, and the empty engine slots 0 to 3 set
    // the error flag, after which Run() returns 0.
    struct Case {
        int (*call)(CSoundObject*);
        const char* text;
        bool error;
    } cases[] = {
        {[](CSoundObject* s) { return s->PlaySFX(-1, 0, 0, 0); }, "907:", false},
        {[](CSoundObject* s) { return s->PlaySFX(47, 0, 0, 0); }, "908:", true},
        {[](CSoundObject* s) { return s->PlaySFX(2, 0, 0, 0); }, "909:", true},
        {[](CSoundObject* s) { return s->StopSFX(-3); }, "914:", false},
        {[](CSoundObject* s) { return s->StopSFX(1); }, "915:", true},
        {[](CSoundObject* s) { return s->Attenuate(-1, 0); }, "920:", false},
        {[](CSoundObject* s) { return s->Attenuate(0, 0); }, "921:", true},
        {[](CSoundObject* s) { return s->PanSound(-1, 5); }, "923:", false},
        {[](CSoundObject* s) { return s->PanSound(3, 5); }, "924:", true},
        {[](CSoundObject* s) { return s->LoadSFX(-1); }, "916:", false},
        {[](CSoundObject* s) { return s->LoadSFX(12); }, "917:", false},
    };
    for (const Case& c : cases) {
        // The error flag would carry over into the next case, so each gets a new manager. Reports
        // are cleared after the deletion and before Make(), so the single report counted below
        // comes from the call alone.
        delete sound;
        reports.Clear();
        Make();
        ASSERT_TRUE(reports.Texts().empty());
        EXPECT_EQ(c.call(sound), 0) << c.text;
        ASSERT_EQ(reports.Texts().size(), 1u) << c.text;
        EXPECT_EQ(reports.Texts()[0].rfind(c.text, 0), 0u) << reports.Texts()[0];
        EXPECT_EQ(sound->ErrorFlag(), c.error) << c.text;
        EXPECT_EQ(sound->Run(), c.error ? 0 : 1) << c.text;
    }
}

TEST_F(SoundManager, TheStreamTablesAreSortedAndComplete) {
    EXPECT_EQ(EffectStreamTable().size(), 35u);
    EXPECT_EQ(VoiceStreamTable().size(), 177u);
    // The strict comparison rules out duplicate ids as well as a wrong order.
    for (const auto* table : {&EffectStreamTable(), &VoiceStreamTable()})
        for (size_t i = 1; i < table->size(); ++i) EXPECT_LT((*table)[i - 1].id, (*table)[i].id);
    const SoundStreamRecord* canopy = FindSoundStream(EffectStreamTable(), 91);
    ASSERT_NE(canopy, nullptr);
    EXPECT_EQ(canopy->fileName, "Sounds\\Snd_Canopy.snd");
    EXPECT_EQ(canopy->completionGroup, 4u);
    // Group 4 with id 57 is the sound message that, in the listener test above, leads to the wind
    // starting.
    EXPECT_EQ(canopy->completionId, 57u);
    EXPECT_EQ(FindSoundStream(VoiceStreamTable(), 1087)->fileName, "Sounds\\Snd_Cmp_US_EACApp.snd");
    EXPECT_EQ(FindSoundStream(VoiceStreamTable(), 2088)->fileName, "Sounds\\Snd_Cmp_Zin_EACApp.snd");
    EXPECT_EQ(FindSoundStream(VoiceStreamTable(), 2003)->fileName, "Sounds\\Snd_Cmp_Zin_WPPJet.snd");
    // An id with no record gives null, whether it falls just after a known one, is negative or is
    // simply not in that table.
    EXPECT_EQ(FindSoundStream(VoiceStreamTable(), 1088), nullptr);
    EXPECT_EQ(FindSoundStream(EffectStreamTable(), -5), nullptr);
    EXPECT_EQ(FindSoundStream(EffectStreamTable(), 122), nullptr);
}

TEST_F(SoundManager, ANinthStreamIsNeverMade) {
    for (int i = 0; i < 9; ++i) RunWith(kGroupSound, 13);
    EXPECT_EQ(sound->StreamCount(), kMaxSoundStreams);
    PtrList<CProcess> streams;
    kernel.world.CollectObjectsByType(streams, kTypeSoundStream);
    size_t count = 0;
    // The collected list may hold null entries, so only real objects are counted. This checks the
    // manager's own counter against the streams that exist in the world.
    for (CProcess* p : streams) count += p != nullptr;
    EXPECT_EQ(count, 8u);
    EXPECT_TRUE(reports.Texts().empty());
    // Effects and voices share the one limit.
    RunWith(kGroupSound, 1000);  // a voice is not made either
    EXPECT_EQ(sound->StreamCount(), kMaxSoundStreams);
}

TEST(SoundManagerSetUp, MissingSlotFileStopsTheGame) {
    SoundTree tree;
    tree.Remove("Sounds\\Snd_HitObj2.snd");
    Kernel kernel;
    MessageReportCapture reports;
    ::testing::internal::CaptureStderr();
    auto* sound = new CSoundObject(&kernel.world, &kernel.executeList, &kernel.postOffice);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(reports.Texts().empty());
    EXPECT_EQ(reports.Texts()[0], "929: Error Opening Temp Buffer Sounds\\Snd_HitObj2.snd\r\n");
    // The log names the file on disk it tried, and why it could not be opened.
    EXPECT_NE(log.find("/Sounds/Snd_HitObj2.snd: No such file or directory"), std::string::npos) << log;
    EXPECT_TRUE(sound->ErrorFlag());
    EXPECT_EQ(sound->Run(), 0);
    EXPECT_EQ(sound->SlotBuffer(35), nullptr);
    // A missing file leaves only its own slot empty; loading goes on with the next slot, although
    // the error flag already stops the game from running.
    EXPECT_NE(sound->SlotBuffer(36), nullptr);
}

TEST(SoundManagerSetUp, BrokenSlotFilesAreReported) {
    // Each spoil function damages the file of slot 17 in a different way, so that loading fails at
    // a different step with its own numbered text.
    struct Case {
        const char* text;
        void (*spoil)(SoundTree&);
    } cases[] = {
        {"930: File Sounds\\Snd_Trigger.snd is not a Sound File",
         [](SoundTree& t) { t.Write("Sounds\\Snd_Trigger.snd", 100, 5, 2); }},
        {"937: Error Opening DS File",
         [](SoundTree& t) {
             // Three bytes are too few even for the four-letter tag that opens a RIFF file.
             t.WriteBytes("Sounds\\Snd_Trigger.snd", {'R', 'I', 'F'});
         }},
        {"939: Error loading DS file",
         [](SoundTree& t) {
             kit::SoundFileSpec spec;
             spec.omitData = true;
             t.WriteBytes("Sounds\\Snd_Trigger.snd", kit::BuildSoundFile(spec));
         }},
        {"940: Error in File handler DS",
         [](SoundTree& t) {
             kit::SoundFileSpec spec;
             spec.samples.assign(100, 1);
             // The header promises 400 bytes of data while only 100 follow.
             spec.dataSizeField = 400;
             t.WriteBytes("Sounds\\Snd_Trigger.snd", kit::BuildSoundFile(spec));
         }},
    };
    for (const Case& c : cases) {
        // A new tree for each case keeps the damage of one out of the next. It must be spoiled
        // before the manager is built, because the constructor reads the files.
        SoundTree tree;
        c.spoil(tree);
        Kernel kernel;
        MessageReportCapture reports;
        auto* sound = new CSoundObject(&kernel.world, &kernel.executeList, &kernel.postOffice);
        ASSERT_FALSE(reports.Texts().empty()) << c.text;
        // Every refusal names the file: in its own words, else on a line of its own.
        const std::string text = c.text;
        EXPECT_EQ(reports.Texts()[0], text.find("Snd_Trigger") != std::string::npos
                                          ? text + "\r\n"
                                          : text + "\n  File: Sounds\\Snd_Trigger.snd\r\n");
        EXPECT_EQ(sound->SlotBuffer(17), nullptr);
        EXPECT_EQ(sound->Run(), 0);
    }
}

TEST(SoundManagerSetUp, WithoutADeviceTheGameRunsSilently) {
    SoundTree tree;
    std::string previous = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
    // SDL takes its audio driver from this variable, and a name it does not know makes opening the
    // device fail.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Kernel kernel;
    MessageReportCapture reports;
    auto* sound = new CSoundObject(&kernel.world, &kernel.executeList, &kernel.postOffice);
    // Put back before the first ASSERT, since a failing one leaves the test at once and later
    // tests would then inherit the bad driver.
    if (previous.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);

    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_EQ(reports.Texts()[0], "900: Unable to Create DirectSound Object, Sound Will not be Supported\r\n");
    EXPECT_FALSE(sound->SoundAvailable());
    // The ids cover slots, streams, the engine and a voice. The stop of the flight is delivered
    // last because it can end a run early; nothing is left behind it in the queue.
    for (uint32_t id : {0u, 1u, 5u, 44u, 43u, 91u, 1000u, 120u}) kernel.postOffice.Deliver(kGroupSound, id, 0, 0, 0);
    kernel.postOffice.Deliver(kGroupSoundControl, kSoundPause, 0, 0, 0);
    kernel.postOffice.Deliver(kGroupSoundControl, kSoundStopFlight, 0, 0, 0);
    EXPECT_EQ(sound->Run(), 1);
    EXPECT_EQ(sound->QueuedMessages(), 0u);
    // Slot 60 does not exist, yet the call returns 1 without a report: with no device, it succeeds
    // before the slot number is checked.
    EXPECT_EQ(sound->PlaySFX(60, 0, 0, 0), 1);
    EXPECT_EQ(sound->SoundPauseAll(1), 1);
    EXPECT_EQ(sound->StreamCount(), 0);
    EXPECT_EQ(sound->Run(), 1);
    // Still only the report from construction: a game without sound tells the player once and not
    // again for each message.
    EXPECT_EQ(reports.Texts().size(), 1u);
}
