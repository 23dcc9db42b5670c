#include <gtest/gtest.h>

#include <cstdlib>

#include "app/movie/direct_show_cntrl.h"
#include "app/movie/direct_show_object.h"
#include "render/blit/blt_manager.h"
#include "tests/program/recorded_game.h"

namespace {

// The sample movies run at 15 frames a second; one pass of the loop per movie frame.
constexpr uint32_t kMovieFrameMs = 67;

struct Rgb {
    int r, g, b;
};

// A 565 pixel close to a colour: the movies are lossy and the screen holds 16 bits.
testing::AssertionResult Near(uint16_t pixel, Rgb want) {
    const Rgb got{(pixel >> 11) << 3, ((pixel >> 5) & 0x3F) << 2, (pixel & 0x1F) << 3};
    if (std::abs(got.r - want.r) <= 24 && std::abs(got.g - want.g) <= 24 && std::abs(got.b - want.b) <= 24)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "shown (" << got.r << ", " << got.g << ", " << got.b << "), expected about ("
                                       << want.r << ", " << want.g << ", " << want.b << ")";
}

// The sample tree's movies: a vertical gradient with a disc flying across and a band of
// stripes along the bottom; these points lie on the gradient in every frame.
struct GradientPoint {
    int32_t x, y;
    Rgb colour;
};

class GameMovies : public RecordedGame {
protected:
    // The movie's file, named as the front end and the mission loading name it.
    static std::string MoviePath(const char* name) { return platform::DataRoot() + "/Animations\\" + name; }

    // Runs the loop until the movie process of that type is gone (its delete request carried
    // out), checking the screen at a point in its second second; false if it never ends.
    bool PlayUntilGone(int32_t type, const std::vector<GradientPoint>& points, int32_t dx, int32_t dy) {
        const uint32_t begin = Now();
        bool checked = false;
        while (World()->FindObjectByType(type)) {
            if (Now() - begin > 10000) return false;
            Pass(kMovieFrameMs);
            if (HasFatalFailure()) return false;
            if (!checked && Now() - begin >= 1500 && World()->FindObjectByType(type)) {
                checked = true;
                for (const GradientPoint& p : points)
                    EXPECT_TRUE(Near(Shown(p.x + dx, p.y + dy), p.colour)) << "at (" << p.x << ", " << p.y << ")";
            }
        }
        EXPECT_TRUE(checked) << "the movie ended within a second and a half";
        return true;
    }
};

TEST_F(GameMovies, TheIntroPlaysThroughTheBlitManagerOntoTheScreenWithItsSound) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto* ends = new Listener(*app, kGroupVideoEnd | kGroupBlit);
    auto* blits = dynamic_cast<CBltManager*>(World()->FindObjectByType(kTypeBltManager));
    ASSERT_NE(blits, nullptr);
    ASSERT_NO_FATAL_FAILURE(RunFor(500, 20));
    const uint16_t outside = Shown(40, 106);

    const uint32_t begin = Now();
    const std::string name = MoviePath("Pic_IntroAnim.avi");
    new CDirectShowCntrl(World(), app->ExecuteList(), app->PostOffice(), name.c_str(), blits, 43, 101, 0x16);
    // The intro is 596 x 378 at (43, 101): from (20, 40, 110) at its top to (200, 120, 40) at
    // its bottom row; its band of stripes starts below row 340.
    ASSERT_TRUE(PlayUntilGone(kTypeVideoControl, {{5, 5, {22, 41, 109}}, {5, 330, {178, 110, 49}}}, 43, 101));
    const uint32_t end = Now();
    EXPECT_EQ(Shown(40, 106), outside) << "nothing is drawn left of the intro";

    std::vector<std::pair<uint32_t, uint32_t>> heard;
    for (const PostedMessage& m : ends->Drain()) heard.push_back({m.group, m.id});
    // The cursor goes off while the intro plays, the menu hears its end, the cursor comes back.
    EXPECT_EQ(heard, (std::vector<std::pair<uint32_t, uint32_t>>{
                         {kGroupBlit, kBlitCursorOff}, {kGroupVideoEnd, 1}, {kGroupBlit, kBlitCursorOn}}));
    EXPECT_GE(end - begin, 3900u) << "the intro is four seconds long";
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts().front();

    const std::vector<int16_t> mix = StopAndRecord();
    ASSERT_GE(mix.size(), size_t(end) * 22050 / 1000 * 2);
    EXPECT_EQ(Rms(mix, 0, begin), 0.0) << "nothing plays before the intro";
    EXPECT_GT(Rms(mix, begin + 1000, begin + 3000), 500.0);
}

TEST_F(GameMovies, TheLaunchVideoFillsTheScreenWithItsSoundAndTurnsThe3DViewOn) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(RunFor(500, 20));

    const uint32_t begin = Now();
    // As the mission loading leaves it: the 3-D view on, then the launch video.
    World()->view3DOn = 1;
    const std::string name = MoviePath("Anim_USA_OdodLaunch.avi");
    new CDirectShowObject(World(), app->ExecuteList(), app->PostOffice(), name.c_str());
    // 640 x 480 from (100, 150, 230) at the top to (30, 80, 40) at the bottom; stripes below row 432.
    ASSERT_TRUE(PlayUntilGone(kTypeFullScreenMovie, {{5, 5, {99, 149, 228}}, {5, 400, {42, 92, 71}}}, 0, 0));
    const uint32_t end = Now();
    EXPECT_EQ(World()->view3DOn, 1u);
    EXPECT_GE(end - begin, 2900u) << "the launch video is three seconds long";
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts().front();
    for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(Pass(20));  // the flight's frames go on

    const std::vector<int16_t> mix = StopAndRecord();
    ASSERT_GE(mix.size(), size_t(end) * 22050 / 1000 * 2);
    EXPECT_EQ(Rms(mix, 0, begin), 0.0) << "nothing plays before the launch video";
    EXPECT_GT(Rms(mix, begin + 800, begin + 2200), 500.0);
}

}  // namespace
