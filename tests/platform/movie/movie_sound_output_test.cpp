/*
 * Checks that movie sound reaches the mixer, first with a tone written by hand and then with a
 * whole movie played through MovieStream. Both tests move a manual clock and inspect the mix
 * captured from the device, so no real time passes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/movie/movie_sound_output.h"
#include "platform/movie/movie_stream.h"
#include "tests/fixtures/movie_fixture.h"
#include "tests/fixtures/sound_fixture.h"

using namespace platform;

namespace {

// Positions count samples, two per stereo frame, which is why callers multiply by 2. The end is
// clamped to the mix, so SIZE_MAX means all of it, and an empty range gives 0.
int Peak(const std::vector<int16_t>& mix, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < std::min(to, mix.size()); ++i) peak = std::max(peak, std::abs(int(mix[i])));
    return peak;
}

TEST(MovieSoundOutput, PlaysWhatIsWrittenThenGoesQuiet) {
    NullSoundDevice sound;
    ASSERT_NE(sound.device, nullptr);
    auto output = MovieSoundOutput::Create(sound.device);
    ASSERT_NE(output, nullptr);
    std::vector<int16_t> tone(2 * 11025);
    Tone(0, tone.data(), 11025);  // half a second
    output->Start();
    ASSERT_TRUE(output->Write(tone.data(), 11025));
    sound.device->CaptureMix(true);
    // Three seconds: more than the ring holds, so a repeat of the tone would show.
    for (int i = 0; i < 30; ++i) {
        AdvanceManualClock(100);
        output->Pump();
    }
    std::vector<int16_t> mix = sound.device->TakeCapturedMix();
    ASSERT_GE(mix.size(), size_t(2 * 22050 * 3));
    // The tone is 11025 frames long; the two windows stop at 11000 and resume at 11100 to leave
    // its edge out.
    EXPECT_GT(Peak(mix, 0, 2 * 11000), 7000);
    EXPECT_EQ(Peak(mix, 2 * 11100, mix.size()), 0);

    output->SetVolume(-10000);
    output->Write(tone.data(), 11025);
    AdvanceManualClock(300);
    EXPECT_EQ(Peak(sound.device->TakeCapturedMix(), 0, SIZE_MAX), 0) << "silent at -10000";
}

TEST(MovieSoundOutput, AMovieFeedsTheMixerWhileItPlays) {
    NullSoundDevice sound;
    std::string path = ::testing::TempDir() + "mixer_tone.avi";
    std::string error;
    ASSERT_TRUE(WriteAvi(path, QuadrantMovie(10, 10, true, AviVideoCodec::Mpeg4), &error)) << error;
    MovieStream movie;
    ASSERT_TRUE(movie.Open(path, PixelFormat::Rgb565, &error)) << error;
    movie.SetAudioOutput(MovieSoundOutput::Create(sound.device));
    movie.SetSleeper([](uint32_t ms) { AdvanceManualClock(ms); });
    sound.device->CaptureMix(true);
    movie.Run();
    int frames = 0;
    while (movie.Update() == MovieResult::Ok) ++frames;
    AdvanceManualClock(100);
    EXPECT_EQ(frames, 10);
    std::vector<int16_t> mix = sound.device->TakeCapturedMix();
    // At 22050 frames a second this spans 0.1 to 0.9 s, leaving out both ends of the one-second
    // movie.
    EXPECT_GT(Peak(mix, 2 * 2205, 2 * 19845), 7000) << "sound all through the movie";
    std::remove(path.c_str());
}

}  // namespace
