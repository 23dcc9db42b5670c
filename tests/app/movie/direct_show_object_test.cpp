/*
 * Plays movies through the full-screen process, which copies each frame to the back buffer, flips,
 * and keeps the 3D view off until it ends. The back buffer and the flip are supplied through the
 * movie hooks by a stand-alone surface and a counter, so the tests can read the drawn pixels and
 * make a flip fail. Run returns 1 as long as the game may go on, even when the movie could not be
 * opened, and 0 after a failed flip.
 */
#include <gtest/gtest.h>

#include "app/kernel/game_world.h"
#include "app/movie/direct_show_object.h"
#include "tests/app/movie/movie_fixture_app.h"

namespace {

using Heard = std::vector<std::pair<uint32_t, uint32_t>>;

// The frame's back buffer and flip, counted.
struct Frame {
    static platform::Surface* BackBuffer(CGameWorld*) { return back.get(); }
    static int Flip() {
        ++flips;
        return flipResult;
    }
    static inline std::shared_ptr<platform::Surface> back;
    static inline int flips = 0;
    static inline int flipResult = 1;
};

class FullScreenMovie : public MovieRig {
protected:
    void SetUp() override {
        // Has to come first: the rig resets the movie hooks, which would wipe the two installed
        // below.
        MovieRig::SetUp();
        platform::SurfaceDesc desc;
        desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
        // A plain surface in system memory, whose pixels the test can read directly.
        desc.caps = platform::kCapsOffscreenPlain | platform::kCapsSystemMemory;
        desc.width = 640;
        desc.height = 480;
        ASSERT_EQ(display.CreateSurface(desc, &Frame::back), platform::kVideoOk);
        // Static members keep their values from one test to the next, and one test leaves
        // flipResult at 0.
        Frame::flips = 0;
        Frame::flipResult = 1;
        Movies().backBuffer = Frame::BackBuffer;
        Movies().flip = Frame::Flip;
        // Starts with the view on, so that both turning it off and restoring it can be seen.
        k.world.view3DOn = 1;
    }
    void TearDown() override {
        // The surface is held in a static and would otherwise outlive the display that made it.
        Frame::back.reset();
        MovieRig::TearDown();
    }
};

TEST_F(FullScreenMovie, CopiesEachFrameOntoTheBackBufferFlipsAndTurnsThe3DViewBackOn) {
    std::string path = Write(QuadrantMovie(3, 50, false), "launch.avi");
    auto* movie = new CDirectShowObject(&k.world, &k.executeList, &k.postOffice, path.c_str());
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(movie->Run(), 1);
        // Checked after every frame, as the view must stay off for the whole movie and not just at
        // its start.
        EXPECT_EQ(k.world.view3DOn, 0u);
    }
    EXPECT_EQ(Frame::flips, 3);
    auto at = [](int x, int y) {
        return reinterpret_cast<const uint16_t*>(Frame::back->Pixels() + y * Frame::back->Pitch())[x];
    };
    EXPECT_EQ(at(0, 0), 0xF800);
    EXPECT_EQ(at(63, 47), 0xFFFF);
    // The movie covers x 0 to 63 and y 0 to 47, which makes (64, 48) the first pixel diagonally
    // outside it.
    EXPECT_EQ(at(64, 48), 0x0000) << "only the movie's rectangle is drawn";
    EXPECT_EQ(movie->Run(), 1);
    EXPECT_TRUE(movie->Stopped());
    EXPECT_EQ(k.world.view3DOn, 1u);
    // Only the request for deletion is posted. Unlike the animations, this process sends no video
    // end or cursor message, though the listener would hear both.
    EXPECT_EQ(Collect(), (Heard{{1, 1}}));
    EXPECT_TRUE(DeleteRequested(movie));
    delete movie;
}

TEST_F(FullScreenMovie, AFailedOpenIsReportedAndLeavesThe3DViewOn) {
    MessageReportCapture capture;
    CDirectShowObject movie(&k.world, &k.executeList, &k.postOffice, "Animations\\Anim_USA_NoSuchLaunch.avi");
    EXPECT_EQ(movie.Run(), 1);
    EXPECT_EQ(capture.Texts(),
              (std::vector<std::string>{"CDirectShowObject:  Could not OpenFile!\r\n",
                                        "CDirectShowObject:  Unable to initialize DirectShow animation!\r\n"}));
    // The view may be turned off only once the file is open; otherwise a missing movie would leave
    // the game without its picture.
    EXPECT_EQ(k.world.view3DOn, 1u);
    EXPECT_TRUE(movie.Stopped());
    EXPECT_EQ(Frame::flips, 0);
}

TEST_F(FullScreenMovie, AnyKeyOrButtonSkipsAndAFailedFlipStopsTheGame) {
    std::string path = Write(QuadrantMovie(10, 50, false), "eject.avi");
    // No flags are passed here, so these three ids of group 0x2 skip every such movie.
    for (uint32_t id : {6u, 7u, 10u}) {
        CDirectShowObject movie(&k.world, &k.executeList, &k.postOffice, path.c_str());
        ASSERT_EQ(movie.Run(), 1);
        k.postOffice.Deliver(0x2, id, 0, 0, 0);
        EXPECT_EQ(movie.Run(), 1);
        EXPECT_TRUE(movie.Stopped()) << id;
        EXPECT_EQ(k.world.view3DOn, 1u);
    }
    CDirectShowObject movie(&k.world, &k.executeList, &k.postOffice, path.c_str());
    // Fails the very first flip; the 0 must come straight back out of Run.
    Frame::flipResult = 0;
    EXPECT_EQ(movie.Run(), 0);
}

}  // namespace
