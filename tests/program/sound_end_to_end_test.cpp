#include <gtest/gtest.h>

#include <chrono>

#include "app/input/game_input.h"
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
        }
    };

    ASSERT_NO_FATAL_FAILURE(run(500));
    const uint32_t effectAt = Now();
    ASSERT_EQ(SendToPostOffice(kGroupSound, uint32_t(effect), 0, 0, 0), 1);
    ASSERT_NO_FATAL_FAILURE(run(2000));
    const uint32_t musicAt = Now();
    ASSERT_EQ(SendToPostOffice(kGroupSound, uint32_t(music), 0, 0, 0), 1);
    ASSERT_NO_FATAL_FAILURE(run(2000));
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts().front();

    const std::vector<int16_t> mix = StopAndRecord();
    ASSERT_GE(mix.size(), size_t(musicAt + 2000) * 22050 / 1000 * 2);
    EXPECT_EQ(Rms(mix, 0, effectAt), 0.0) << "nothing plays before the effect";
    EXPECT_GT(Rms(mix, effectAt + 40, effectAt + 400), 1000.0);
    EXPECT_EQ(Rms(mix, effectAt + 1700, musicAt), 0.0) << "the effect is over, the music not begun";
    EXPECT_GT(Rms(mix, musicAt + 100, musicAt + 2000), 1000.0);
}

// A disk driver that writes about as fast as a sound card plays: the recording lags a
// program clock that runs ahead of real time.
class GameQuit : public RecordedGame {
protected:
    GameQuit() { diskDelayMs_ = "23"; }
};

// The quit prompt pauses every sound; the shut-down then waits for none of the mix the
// driver has yet to write, nor mixes on while it waits.
TEST_F(GameQuit, YesAtTheQuitPromptEndsTheProgramWithinASecondWhileTheSoundsArePaused) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(SendToPostOffice(kGroupSound, uint32_t(StreamId("Sounds\\Snd_music.snd")), 0, 0, 0), 1);
    for (uint32_t end = Now() + 3000; Now() < end;) {
        ASSERT_NO_FATAL_FAILURE(Pass(50));
        platform::SleepMs(1);
    }
    app->Window().PostMessage(platform::kMsgKeyDown, platform::kVkEscape, 1);
    // A pass takes one window message, and the window may have queued its own before the key.
    for (int i = 0; i < 20 && !app->Input()->State().quitPrompt; ++i) ASSERT_TRUE(app->Pass());
    ASSERT_TRUE(app->Input()->State().quitPrompt);

    app->Window().PostMessage(platform::kMsgChar, 'y', 1);
    const auto key = std::chrono::steady_clock::now();
    EXPECT_EQ(app->Run(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - key, std::chrono::seconds(1));
    EXPECT_EQ(app->World(), nullptr);
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts().front();
}

}  // namespace
