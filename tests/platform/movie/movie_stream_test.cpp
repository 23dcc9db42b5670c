/*
 * Plays small generated AVI files and checks their colours, pacing, sound and refusals. A movie is
 * opened, given a sleeper and perhaps an audio output, started with Run and then stepped by Update
 * until it reports the end. The fixture replaces the clock by a manual one and records each
 * requested wait, so timing can be compared exactly. Sound goes to a capturing output that stores
 * the samples in the test's own variables.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/base/clock.h"
#include "platform/movie/movie_stream.h"
#include "tests/fixtures/movie_fixture.h"

using namespace platform;

namespace {

// The movie takes ownership of its output, so results are written through pointers to variables
// that the test keeps. They must be set before SetAudioOutput, which already calls SetVolume.
// Samples are interleaved stereo, two per frame.
struct CapturingOutput : MovieAudioOutput {
    bool Write(const int16_t* s, size_t frames) override {
        samples->insert(samples->end(), s, s + frames * 2);
        return true;
    }
    void SetVolume(int32_t v) override { *volume = v; }
    void Start() override { ++*starts; }
    void Stop() override {}
    std::vector<int16_t>* samples;
    int32_t* volume;
    int* starts;
};

class Movie : public ::testing::Test {
protected:
    // Starting at 5000 rather than 0 shows that frame times are measured from Run and not from the
    // clock's zero.
    void SetUp() override { SetManualClock(5000); }
    // The clock is shared by the whole process, so the real one has to be put back for later
    // tests.
    void TearDown() override { UseRealClock(); }
    std::string Write(const AviSpec& spec, const char* name) { return WriteTestMovie(spec, name); }
    // Waits advance the manual clock, as a real sleep lets time pass.
    void Pace(MovieStream& movie) {
        movie.SetSleeper([this](uint32_t ms) {
            waits.push_back(ms);
            AdvanceManualClock(ms);
        });
    }
    std::vector<uint32_t> waits;
};

TEST_F(Movie, LosslessFrameHasExactlyTheDrawnColoursInEachFormat) {
    std::string path = Write(QuadrantMovie(2, 10, false), "quadrants.avi");
    struct Case {
        PixelFormat format;
        uint16_t red, green, blue, white;
    } cases[] = {
        {PixelFormat::Rgb565, 0xF800, 0x07E0, 0x001F, 0xFFFF},
        {PixelFormat::Rgb555, 0x7C00, 0x03E0, 0x001F, 0x7FFF},
        {PixelFormat::Argb4444, 0xFF00, 0xF0F0, 0xF00F, 0xFFFF},
    };
    for (const Case& c : cases) {
        MovieStream movie;
        std::string error;
        ASSERT_TRUE(movie.Open(path, c.format, &error)) << error;
        EXPECT_FALSE(movie.HasAudio());
        ASSERT_TRUE(movie.Run());
        ASSERT_EQ(movie.Update(), MovieResult::Ok);
        PixelView v = movie.Frame();
        ASSERT_EQ(v.width, 64);
        ASSERT_EQ(v.height, 48);
        EXPECT_EQ(v.format, c.format);
        // The row offset is added before the cast, so the pitch is not scaled by the pixel size.
        auto at = [&](int x, int y) { return reinterpret_cast<const uint16_t*>(v.pixels + y * v.pitch)[x]; };
        // These are the outer corners and the pixels on both sides of the middle lines at 24 and
        // 32, where a shift or a blur by one pixel would show.
        for (int y : {0, 23, 24, 47})
            for (int x : {0, 31, 32, 63}) {
                uint16_t want = y < 24 ? (x < 32 ? c.red : c.green) : (x < 32 ? c.blue : c.white);
                EXPECT_EQ(at(x, y), want) << "format " << static_cast<int>(c.format) << " at " << x << "," << y;
            }
    }
}

TEST_F(Movie, UpdateWaitsForEachFrameAndReportsTheEnd) {
    std::string path = Write(QuadrantMovie(5, 10, false), "paced.avi");
    MovieStream movie;
    ASSERT_TRUE(movie.Open(path, PixelFormat::Rgb565, nullptr));
    Pace(movie);
    EXPECT_EQ(movie.Update(), MovieResult::Error) << "not running yet";
    ASSERT_TRUE(movie.Run());
    std::vector<uint32_t> times;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(movie.Update(), MovieResult::Ok) << i;
        times.push_back(movie.FrameTimeMs());
    }
    EXPECT_EQ(times, (std::vector<uint32_t>{0, 100, 200, 300, 400}));
    // Five frames need four waits, since the first is due at once. The clock therefore ends at
    // 5000 + 400.
    EXPECT_EQ(waits, (std::vector<uint32_t>{100, 100, 100, 100}));
    EXPECT_EQ(ClockMs(), 5400u);
    EXPECT_EQ(movie.Update(), MovieResult::EndOfStream);
    EXPECT_EQ(movie.Update(), MovieResult::EndOfStream);
}

TEST_F(Movie, FramesWhoseTimeHasPassedAreSkipped) {
    std::string path = Write(QuadrantMovie(6, 10, false), "late.avi");
    MovieStream movie;
    ASSERT_TRUE(movie.Open(path, PixelFormat::Rgb565, nullptr));
    Pace(movie);
    movie.Run();
    ASSERT_EQ(movie.Update(), MovieResult::Ok);
    AdvanceManualClock(250);  // frames at 100 and 200 ms are due; 100 is over, 200 is showing
    ASSERT_EQ(movie.Update(), MovieResult::Ok);
    EXPECT_EQ(movie.FrameTimeMs(), 200u);
    EXPECT_TRUE(waits.empty());
    // The clock stands at 250 and the next frame is due at 300, hence the single wait of 50.
    // Frames 0, 200 and 300 make three shown; the skipped one is not counted.
    ASSERT_EQ(movie.Update(), MovieResult::Ok);
    EXPECT_EQ(movie.FrameTimeMs(), 300u);
    EXPECT_EQ(waits, std::vector<uint32_t>{50});
    EXPECT_EQ(movie.FramesShown(), 3u);
}

// A frame held for a second is the longest a movie may have; each Update sleeps at most
// 100 ms of it, and the picture changes once its time has come.
TEST_F(Movie, UpdateNeverSleepsLongAndShowsAFarOffFrameWhenItIsDue) {
    std::string path = Write(QuadrantMovie(2, 1, false), "slow.avi");
    MovieStream movie;
    std::string error;
    ASSERT_TRUE(movie.Open(path, PixelFormat::Rgb565, &error)) << error;
    Pace(movie);
    movie.Run();
    ASSERT_EQ(movie.Update(), MovieResult::Ok);
    // Nine calls bring the clock to 900 ms and return Ok with the old picture, so the caller's
    // loop keeps running. The tenth reaches 1000 and shows the second frame.
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(movie.Update(), MovieResult::Ok);
        EXPECT_EQ(movie.FramesShown(), 1u) << i;
    }
    ASSERT_EQ(movie.Update(), MovieResult::Ok);
    EXPECT_EQ(movie.FramesShown(), 2u);
    EXPECT_EQ(movie.FrameTimeMs(), 1000u);
    EXPECT_EQ(waits, std::vector<uint32_t>(10, 100));
    EXPECT_EQ(movie.Update(), MovieResult::EndOfStream);
}

TEST_F(Movie, SoundReachesTheOutputAtTheMixerRateWithClampedVolume) {
    std::string path = Write(QuadrantMovie(10, 10, true, AviVideoCodec::Mpeg4), "tone.avi");
    MovieStream movie;
    std::string error;
    ASSERT_TRUE(movie.Open(path, PixelFormat::Rgb565, &error)) << error;
    ASSERT_TRUE(movie.HasAudio());
    std::vector<int16_t> samples;
    int32_t volume = 1;
    int starts = 0;
    auto output = std::make_unique<CapturingOutput>();
    output->samples = &samples;
    output->volume = &volume;
    output->starts = &starts;
    // Set before an output exists, the volume must be kept and handed over, already clamped from
    // 100 to 0, when the output is attached. The initial 1 shows that the call really came.
    movie.SetVolume(100);
    movie.SetAudioOutput(std::move(output));
    EXPECT_EQ(volume, 0) << "above 0 plays at full";
    movie.SetVolume(-20000);
    EXPECT_EQ(volume, -10000);
    movie.SetVolume(-1500);
    EXPECT_EQ(volume, -1500);
    Pace(movie);
    movie.Run();
    EXPECT_EQ(starts, 1);
    while (movie.Update() == MovieResult::Ok) {
    }
    // One second of stereo sound, give or take the resampler's edges.
    EXPECT_NEAR(static_cast<double>(samples.size()), 2.0 * kAviSoundRate, 200.0);
    // The lower bound below catches silence or a badly weakened tone, the upper one samples that
    // come out amplified.
    int16_t peak = 0;
    for (int16_t s : samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
    EXPECT_GT(peak, 7000);
    EXPECT_LE(peak, 8100);
}

TEST_F(Movie, OpenFailuresSayWhy) {
    std::string junk = ::testing::TempDir() + "junk.avi";
    std::ofstream(junk) << "this is not a movie";
    std::string good = Write(QuadrantMovie(1, 10, false), "one.avi");
    // Eight bytes of a stream header: an hour a frame would freeze the game for an hour.
    std::string hour = Write(QuadrantMovie(2, 10, false), "hour.avi");
    // 3600/1 seconds a frame is 3600000 ms, the 3.6e+06 in the expected message.
    PatchAviTimeBase(hour, 3600, 1);
    std::string fast = Write(QuadrantMovie(2, 10, false), "fast.avi");
    // 1/100000 of a second a frame is 0.01 ms, too short at the other end.
    PatchAviTimeBase(fast, 1, 100000);
    // The palette case uses a sound file, so its refusal comes from the requested format alone.
    struct Case {
        std::string path;
        PixelFormat format;
        std::string contains;
    } cases[] = {
        {"/nonexistent/Animations/Pic_IntroAnim.avi", PixelFormat::Rgb565, "cannot open /nonexistent/Animations"},
        {junk, PixelFormat::Rgb565, junk},
        {good, PixelFormat::Pal8, "8-bit palette"},
        {hour, PixelFormat::Rgb565, "frame interval of 3.6e+06 ms"},
        {fast, PixelFormat::Rgb565, "frame interval of 0.01 ms"},
    };
    for (const Case& c : cases) {
        MovieStream movie;
        std::string error;
        EXPECT_FALSE(movie.Open(c.path, c.format, &error)) << c.path;
        EXPECT_NE(error.find(c.contains), std::string::npos) << error;
        // A failed Open leaves the movie closed, and Run refuses it instead of starting on
        // half-read state.
        EXPECT_FALSE(movie.IsOpen());
        EXPECT_FALSE(movie.Run());
    }
}

}  // namespace
