#include <gtest/gtest.h>

#include "app/sound/sound_object.h"
#include "app/sound/sound_tables.h"
#include "tests/program/recorded_game.h"

namespace {

// The id under which the effect table streams a file.
int32_t StreamId(const char* fileName) {
    for (const SoundStreamRecord& r : EffectStreamTable())
        if (r.fileName == fileName) return r.id;
    ADD_FAILURE() << fileName << " is not in the effect table";
    return -1;
}

using GameSound = RecordedGame;

// From a sound id posted to the running program to the samples its sound device writes.
TEST_F(GameSound, AnEffectAndTheMusicPostedToTheProgramAreHeardWhereTheyPlay) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const int32_t effect = StreamId("Sounds\\Snd_EXP-NEAR.snd");
    const int32_t music = StreamId("Sounds\\Snd_music.snd");
    auto run = [&](uint32_t ms) {
        for (uint32_t end = Now() + ms; Now() < end;) {
            ASSERT_NO_FATAL_FAILURE(Pass(20));
            platform::SleepMs(2);  // the streams' workers refill in real time
        }
    };

    ASSERT_NO_FATAL_FAILURE(run(500));
    const uint32_t effectAt = Now();
    ASSERT_EQ(SendToPostOffice(kGroupSound, uint32_t(effect), 0, 0, 0), 1);
    ASSERT_NO_FATAL_FAILURE(run(1000));
    const uint32_t musicAt = Now();
    ASSERT_EQ(SendToPostOffice(kGroupSound, uint32_t(music), 0, 0, 0), 1);
    ASSERT_NO_FATAL_FAILURE(run(2000));
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts().front();

    const std::vector<int16_t> mix = StopAndRecord();
    ASSERT_GE(mix.size(), size_t(musicAt + 2000) * 22050 / 1000 * 2);
    EXPECT_EQ(Rms(mix, 0, effectAt), 0.0) << "nothing plays before the effect";
    EXPECT_GT(Rms(mix, effectAt + 40, effectAt + 400), 1000.0);
    EXPECT_EQ(Rms(mix, effectAt + 600, musicAt), 0.0) << "the effect is over, the music not begun";
    EXPECT_GT(Rms(mix, musicAt + 100, musicAt + 2000), 1000.0);
}

}  // namespace
