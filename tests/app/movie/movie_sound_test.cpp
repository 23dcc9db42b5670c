/*
 * Plays a movie with sound through both movie processes and examines what the sound device mixed.
 * The fixture creates the sound object first and turns on capturing, then Play runs the process
 * against the manual clock and hands back the samples mixed meanwhile. Loudness is judged by the
 * highest sample, with wide margins because the sound has passed through a codec and the mixer.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/movie/direct_show_cntrl.h"
#include "app/movie/direct_show_object.h"
#include "app/sound/sound_object.h"
#include "platform/sound/sound_device.h"
#include "platform/video/window.h"
#include "tests/app/movie/movie_fixture_app.h"
#include "tests/app/sound/sound_tree.h"

namespace {

// The samples are widened to int before abs, since 32768, the size of the lowest sample, does not
// fit 16 bits. An empty mix gives 0 and so fails the loudness checks.
int Peak(const std::vector<int16_t>& mix) {
    int peak = 0;
    for (int16_t s : mix) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// The movies' sound reaches the sound manager's mixer while they play, at the master volume.
class MovieSound : public MovieRig {
protected:
    void SetUp() override {
        MovieRig::SetUp();
        // Set before the sound object is created, which is given the world and may look for its
        // window there.
        k.world.mainWindow = &window;
        sound = new CSoundObject(&k.world, &k.executeList, &k.postOffice);
        ASSERT_NE(sound->DirectSound(), nullptr);
        sound->DirectSound()->CaptureMix(true);
        // Ten frames at ten a second, so one second of sound.
        movie = Write(QuadrantMovie(10, 10, true, AviVideoCodec::Mpeg4), "loud.avi");
    }
    void TearDown() override {
        // The sound object uses the kernel of the rig and has to go before it does.
        delete sound;
        MovieRig::TearDown();
    }
    // Runs a movie process frame by frame, as the game's frames pass, and returns the mix.
    template <typename Movie>
    std::vector<int16_t> Play(Movie& m) {
        // Steps of 100 ms match the movie's frames. The limit of 30 gives three times its length,
        // so a movie that never stops fails the check below instead of hanging the test.
        for (int frame = 0; frame < 30 && !m.Stopped(); ++frame) {
            m.Run();
            platform::AdvanceManualClock(100);
        }
        EXPECT_TRUE(m.Stopped());
        return sound->DirectSound()->TakeCapturedMix();
    }

    SoundTree tree;
    platform::Window window;  // the world's window, never shown
    CSoundObject* sound = nullptr;
    std::string movie;
};

TEST_F(MovieSound, AnAnimationAndAFullScreenMovieAreHeard) {
    CDirectShowCntrl intro(&k.world, &k.executeList, &k.postOffice, movie.c_str(), &blits, 43, 101, 0x16);
    std::vector<int16_t> mix = Play(intro);
    // At least 39690 samples, nine tenths of 2 * 22050 for the one-second movie.
    EXPECT_GE(mix.size(), size_t(2 * 22050 * 9 / 10));
    EXPECT_GT(Peak(mix), 7000);

    // The rig cleared the hooks, and a flip that failed would end the movie; success without a
    // display is all that is needed here.
    Movies().flip = [] { return 1; };
    CDirectShowObject launch(&k.world, &k.executeList, &k.postOffice, movie.c_str());
    EXPECT_GT(Peak(Play(launch)), 7000);
}

TEST_F(MovieSound, TheMasterVolumeAttenuatesTheMovie) {
    // In hundredths of a decibel: -20 dB is 10^(-20/20) = 0.1. A peak above 7000 at full volume
    // thus falls to a little over 700, inside the limits below.
    k.world.masterVolume = -2000;  // a tenth of the amplitude
    CDirectShowCntrl intro(&k.world, &k.executeList, &k.postOffice, movie.c_str(), &blits, 0, 0, 0x2);
    int peak = Peak(Play(intro));
    EXPECT_GT(peak, 600);
    EXPECT_LT(peak, 900);
}

}  // namespace
