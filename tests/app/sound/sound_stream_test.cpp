/*
 * Drives streamed sound from a manual clock, so the place of the play cursor follows from
 * arithmetic and not from real time. StreamTest works on one SoundStream directly: Open starts it
 * on a ring of six blocks, moving the clock moves the cursor, and Refill tops up the ring, then
 * adds silence and ends playback. StreamerTest works a level higher: posted messages make the
 * sound object create streams, and frames must run before these start, take turns and are deleted.
 * Each fixture declares its SoundTree first, because that sets the data root and the clock the
 * later members rely on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/kernel/game_world.h"
#include "app/kernel/mission_launcher.h"
#include "app/report/message_report.h"
#include "app/sound/sound_object.h"
#include "app/sound/sound_stream.h"
#include "app/sound/sound_streamer.h"
#include "platform/base/clock.h"
#include "platform/sound/sound_buffer.h"
#include "platform/sound/sound_device.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/app/sound/sound_tree.h"
#include "tests/fixtures/sound_fixture.h"

using namespace platform;

namespace {

constexpr uint32_t kBlockFrames = SoundStream::kBlockBytes / 2;  // mono 16-bit

// Milliseconds after which the play cursor of a mono stream is inside block `block` of
// the ring (counting on past the end of the ring).
uint32_t MsIntoBlock(uint32_t block) {
    // The division rounds up and one millisecond is added, so the cursor lies past the block's
    // first frame and not on its edge. If a block had 22050 frames, block 1 would give (22050000 +
    // 22049) / 22050 + 1 = 1001 ms.
    return (block * kBlockFrames * 1000 + SoundTree::kRate - 1) / SoundTree::kRate + 1;
}

// A mono stream file whose block k holds the value 1000 x (k + 1).
void WriteBlocks(SoundTree& tree, const std::string& name, size_t frames) {
    std::vector<int16_t> samples(frames);
    // Integer division yields the block number, so frame kBlockFrames - 1 gets 1000 and the next
    // one 2000. The values fit 16 bits for up to 32 blocks.
    for (size_t i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>(1000 * (i / kBlockFrames + 1));
    // The rate and channel count stay at the spec's defaults; the cursor times hold only if these
    // mean mono at SoundTree::kRate.
    kit::SoundFileSpec spec;
    spec.samples = kit::PcmBytes(samples);
    kit::WriteSoundFile(tree.Path(name), spec);
}

// The samples of one block of the stream's ring.
std::vector<int16_t> Block(SoundStream& stream, int block) {
    void* p = nullptr;
    uint32_t n = 0;
    std::vector<int16_t> out(kBlockFrames);
    // A whole block on a block boundary cannot wrap at the end of the ring, so the second pointer
    // pair may be null.
    EXPECT_EQ(
        stream.Buffer()->Lock(block * SoundStream::kBlockBytes, SoundStream::kBlockBytes, &p, &n, nullptr, nullptr),
        SoundResult::Ok);
    std::memcpy(out.data(), p, n);
    stream.Buffer()->Unlock(p, n, nullptr, 0);
    return out;
}

// The range is half open: `to` itself is not looked at.
bool All(const std::vector<int16_t>& v, int16_t value, size_t from = 0, size_t to = kBlockFrames) {
    for (size_t i = from; i < to; ++i)
        if (v[i] != value) return false;
    return true;
}

// Members are built from top to bottom and destroyed in reverse. The tree must set the clock
// before `start` reads it, and the stream must go before the device and before the texts its
// callback appends to.
struct StreamTest : ::testing::Test {
    SoundTree tree;
    NullSoundDevice sound;
    std::vector<std::string> texts;
    SoundStream stream{
        [this](const char* format, const char* argument) { texts.push_back(std::string(format) + "|" + argument); }};
    uint32_t start = ClockMs();

    void At(uint32_t ms) { SetManualClock(start + ms); }
    WaveFile::OpenResult Open(const std::string& name) { return stream.Open(tree.Path(name), name, 0, sound.device); }
};

}  // namespace

TEST_F(StreamTest, LessThanOneBlockIsFollowedBySilenceAndStops) {
    WriteBlocks(tree, "Sounds\\short.snd", 1000);
    ASSERT_EQ(Open("Sounds\\short.snd"), WaveFile::OpenResult::Opened);
    // A partly filled block counts as a block, so the next one to write is 1 although the file has
    // ended.
    EXPECT_EQ(stream.NextBlock(), 1);
    EXPECT_TRUE(stream.DataExhausted());
    std::vector<int16_t> first = Block(stream, 0);
    EXPECT_TRUE(All(first, 1000, 0, 1000));
    EXPECT_TRUE(All(first, 0, 1000));

    // With the cursor still in block 0 there is nothing to end yet. Silence is marked only when
    // the cursor enters block 1, the first without data, and Refill returns 2 once it reaches
    // EndBlock.
    EXPECT_EQ(stream.Refill(), 1);
    EXPECT_FALSE(stream.SilenceWritten());
    At(MsIntoBlock(1));
    EXPECT_EQ(stream.Refill(), 1);
    EXPECT_TRUE(stream.SilenceWritten());
    EXPECT_EQ(stream.EndBlock(), 2);
    At(MsIntoBlock(2));
    EXPECT_EQ(stream.Refill(), 2);
    uint32_t status = 1;
    stream.Buffer()->GetStatus(status);
    EXPECT_EQ(status & kSoundStatusPlaying, 0u);
    EXPECT_TRUE(texts.empty());
}

TEST_F(StreamTest, SixBlocksFillTheRingOnceThenSilenceWrapsRound) {
    WriteBlocks(tree, "Sounds\\six.snd", 6 * kBlockFrames);
    ASSERT_EQ(Open("Sounds\\six.snd"), WaveFile::OpenResult::Opened);
    // The two blocks at and before the cursor are never written: 1 to 4 now, 5 later.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(stream.Refill(), 1);
    EXPECT_EQ(stream.NextBlock(), 5);
    for (int block = 0; block < 5; ++block) EXPECT_TRUE(All(Block(stream, block), 1000 * (block + 1))) << block;
    EXPECT_TRUE(All(Block(stream, 5), 0));

    // Block 5 was just behind the cursor in block 0; with the cursor in block 1 it is free and
    // takes the sixth block, value 6000.
    At(MsIntoBlock(1));
    stream.Refill();
    EXPECT_TRUE(All(Block(stream, 5), 6000));
    // Block 0 is now the one just behind the cursor, so nothing is read and the end of the file is
    // not noticed until the cursor leaves block 1.
    stream.Refill();
    EXPECT_FALSE(stream.DataExhausted());
    At(MsIntoBlock(2));
    stream.Refill();
    EXPECT_TRUE(stream.DataExhausted());
    EXPECT_EQ(stream.NextBlock(), 0);
    EXPECT_TRUE(All(Block(stream, 0), 0));
    EXPECT_FALSE(stream.SilenceWritten());

    At(MsIntoBlock(6));  // round the ring into block 0
    EXPECT_EQ(stream.Refill(), 1);
    EXPECT_TRUE(stream.SilenceWritten());
    EXPECT_EQ(stream.EndBlock(), 1);
    // Block 1 held 2000 from the first pass, so zeros here show that the old data was overwritten
    // before the cursor could replay it.
    EXPECT_TRUE(All(Block(stream, 1), 0));
    At(MsIntoBlock(7));
    EXPECT_EQ(stream.Refill(), 2);
}

TEST_F(StreamTest, PauseHoldsThePositionAndResumeGoesOn) {
    WriteBlocks(tree, "Sounds\\long.snd", 10 * kBlockFrames);
    ASSERT_EQ(Open("Sounds\\long.snd"), WaveFile::OpenResult::Opened);
    At(100);
    ASSERT_EQ(stream.SetPause(1), 1);
    uint32_t before = 0, after = 0, write = 0;
    stream.Buffer()->GetCurrentPosition(&before, &write);
    At(900);
    EXPECT_EQ(stream.Refill(), 1);
    stream.Buffer()->GetCurrentPosition(&after, &write);
    EXPECT_EQ(after, before);
    ASSERT_EQ(stream.SetPause(0), 1);
    At(1000);
    stream.Buffer()->GetCurrentPosition(&after, &write);
    // Positions are in bytes: 100 ms at 22050 Hz are 2205 frames of 2 bytes, 4410 in all. The 800
    // ms spent paused must not count.
    EXPECT_EQ(after, before + 2205u * 2);
    EXPECT_EQ(stream.StopAndRelease(), 1);
    EXPECT_EQ(stream.Buffer(), nullptr);
}

TEST_F(StreamTest, OpenFailuresNameTheFile) {
    // A missing file is told apart from a bad one by its result and gives no text, so the caller
    // can treat it as harmless.
    EXPECT_EQ(Open("Sounds\\absent.snd"), WaveFile::OpenResult::NotFound);
    EXPECT_TRUE(texts.empty());
    tree.Write("Sounds\\adpcm.snd", 100, 1, 2);
    EXPECT_EQ(Open("Sounds\\adpcm.snd"), WaveFile::OpenResult::Failed);
    kit::SoundFileSpec noData;
    noData.omitData = true;
    tree.WriteBytes("Sounds\\nodata.snd", kit::BuildSoundFile(noData));
    EXPECT_EQ(Open("Sounds\\nodata.snd"), WaveFile::OpenResult::Failed);
    // The list gathers the texts of both failed opens in order. Each entry is the unexpanded
    // format, a bar and the argument, which is why %s is still there.
    std::vector<std::string> expected = {
        "942: File %s is not a Sound File|Sounds\\adpcm.snd",
        "951: Error loading streaming DS file|",
        "943: Unable to find Data Chunk for Sound File %s|Sounds\\nodata.snd",
    };
    EXPECT_EQ(texts, expected);
}

namespace {

// The sound manager in a running execute list, with the mission launcher to delete the
// finished streams.
struct StreamerTest : ::testing::Test {
    SoundTree tree;
    Kernel kernel;
    MessageReportCapture reports;
    CSoundObject* sound = nullptr;

    void SetUp() override {
        // The factory is a global hook, so TearDown has to clear it again. Returning null keeps a
        // setup process out of the list.
        SetSetupProcessFactory([](CGameWorld*, CExecuteList*, CPostOffice*) -> CProcess* { return nullptr; });
        new CMissionLauncherObj(&kernel.world, &kernel.executeList, &kernel.postOffice);
        sound = new CSoundObject(&kernel.world, &kernel.executeList, &kernel.postOffice);
        ASSERT_TRUE(reports.Texts().empty());
    }
    void TearDown() override { SetSetupProcessFactory(nullptr); }

    void Post(uint32_t group, uint32_t id) { kernel.postOffice.Deliver(group, id, 0, 0, 0); }
    // The pointers hold only until the next frame, which may delete a finished stream; the cast
    // relies on the type id being used by CSoundStreamer alone.
    std::vector<CSoundStreamer*> Streams() {
        PtrList<CProcess> list;
        kernel.world.CollectObjectsByType(list, kTypeSoundStream);
        std::vector<CSoundStreamer*> out;
        for (CProcess* p : list) out.push_back(static_cast<CSoundStreamer*>(p));
        return out;
    }
    // Runs 20 ms frames until `done`.
    bool RunUntil(const std::function<bool()>& done, int frames = 500) {
        // The default limit is 500 x 20 ms = 10 s of manual time. `done` is asked before the first
        // frame and once more after the loop, so it must bear being called twice in the same
        // state.
        for (int i = 0; i < frames && !done(); ++i) {
            AdvanceManualClock(20);
            if (!kernel.executeList.RunFrame()) return false;
        }
        return done();
    }
    bool Playing(int slot) {
        uint32_t status = 0;
        return sound->SlotBuffer(slot) && sound->SlotBuffer(slot)->GetStatus(status) == SoundResult::Ok &&
               (status & kSoundStatusPlaying);
    }
};

}  // namespace

TEST_F(StreamerTest, TheCanopyStartsTheWindWhenItHasPlayed) {
    tree.Write("Sounds\\Snd_Canopy.snd", 3000, 2000);
    Post(kGroupSound, 44);
    Post(kGroupSound, 91);
    ASSERT_TRUE(RunUntil([&] { return !Streams().empty(); }));
    EXPECT_FALSE(Playing(19));
    ASSERT_TRUE(RunUntil([&] { return Playing(19); }));
    // The wind may start before the stream object is deleted, so deletion gets a wait of its own.
    ASSERT_TRUE(RunUntil([&] { return Streams().empty(); }));
    EXPECT_EQ(sound->StreamCount(), 0);
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(StreamerTest, VoicesTakeTurns) {
    tree.Write("Sounds\\Snd_Cmp_US_a-a-mode.snd", 3000, 1500);
    tree.Write("Sounds\\Snd_Cmp_US_a-g-mode.snd", 3000, 1600);
    Post(kGroupSound, 1000);
    Post(kGroupSound, 1001);
    // The pointers serve as identities and are not followed later, since a stream may be gone by
    // then.
    std::set<CSoundStreamer*> started;
    size_t most = 0;
    bool firstFinishedBeforeSecond = true;
    ASSERT_TRUE(RunUntil([&] {
        std::vector<CSoundStreamer*> now = Streams();
        size_t running = 0;
        for (CSoundStreamer* s : now) {
            if (s->Started() && !s->Finished()) ++running;
            if (s->Started()) started.insert(s);
        }
        if (now.size() == 2 && now[1]->Started() && !now[0]->Finished()) firstFinishedBeforeSecond = false;
        most = std::max(most, running);
        // An empty list alone would also be true before the first stream exists, hence the count
        // of started ones.
        return started.size() == 2 && now.empty();
    }));
    EXPECT_EQ(most, 1u);
    EXPECT_TRUE(firstFinishedBeforeSecond);
    EXPECT_FALSE(sound->VoicePlaying());
}

TEST_F(StreamerTest, StopRequestAndMissingFilesEndStreamsQuietly) {
    tree.Write("Sounds\\Snd_music.snd", 5 * SoundTree::kRate, 900);
    Post(kGroupSound, 5);   // five seconds of music
    Post(kGroupSound, 13);  // a file that is not there
    ASSERT_TRUE(RunUntil([&] {
        std::vector<CSoundStreamer*> now = Streams();
        return now.size() == 1 && now[0]->FileName() == "Sounds\\Snd_music.snd" && now[0]->Started();
    }));
    uint32_t before = ClockMs();
    Post(kGroupSoundStream, kSoundStopStreams);
    ASSERT_TRUE(RunUntil([&] { return Streams().empty(); }));
    // RunUntil would wait long enough for the music to end by itself, so this bound is what shows
    // that the request cut it short.
    EXPECT_LT(ClockMs() - before, 2000u);
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(StreamerTest, PausingTheGamePausesTheStreams) {
    tree.Write("Sounds\\Snd_music.snd", 5 * SoundTree::kRate, 900);
    Post(kGroupSound, 5);
    ASSERT_TRUE(RunUntil([&] { return !Streams().empty() && Streams()[0]->Started(); }));
    // The 400 frames below are 8 s, longer than the 5 s of music, so a stream that ignored the
    // pause would have ended.
    sound->SoundPauseAll(1);
    // While paused the stream never ends, however long the game stands.
    EXPECT_FALSE(RunUntil([&] { return Streams().empty(); }, 400));
    sound->SoundPauseAll(0);
    EXPECT_TRUE(RunUntil([&] { return Streams().empty(); }));
}
