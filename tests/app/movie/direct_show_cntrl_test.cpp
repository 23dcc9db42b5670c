/*
 * Plays small generated movies through the animation process and checks the blits it queues, the
 * messages it posts and the ways it can end. Each Run queues a frame or finds the end; key, button
 * and stop messages arrive through the post office and take effect at the next Run. At its end an
 * animation posts a request for its own deletion but stays alive, so the tests delete it
 * themselves. Flags given to the constructor decide whether it is exclusive, can be skipped, loops
 * or stops the others.
 */
#include <gtest/gtest.h>

#include "app/movie/direct_show_cntrl.h"
#include "platform/base/clock.h"
#include "tests/app/movie/movie_fixture_app.h"

namespace {

using Heard = std::vector<std::pair<uint32_t, uint32_t>>;

using AnimationTest = MovieRig;

TEST_F(AnimationTest, PlaysEveryFrameThroughTheBlitQueueWithExactColoursAndEnds) {
    // Each frame is due when its Run comes: on the real clock a late Run skips frames.
    platform::SetManualClock(1000);
    // Four frames at 50 a second are 20 ms each, the step by which the clock is advanced after
    // every Run.
    std::string path = Write(QuadrantMovie(4, 50, false), "anim.avi");
    auto* anim = new CDirectShowCntrl(&k.world, &k.executeList, &k.postOffice, path.c_str(), &blits, 43, 101, 0x16);
    EXPECT_EQ(Collect(), (Heard{{0x40, 0}})) << "the intro turns the cursor off";
    EXPECT_TRUE(anim->Exclusive());
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(anim->Run(), 1);
        platform::AdvanceManualClock(20);
    }
    ASSERT_EQ(blits.blts.size(), 4u);
    const auto& b = blits.blts.back();
    EXPECT_EQ(b.x, 43);
    EXPECT_EQ(b.y, 101);
    EXPECT_EQ(b.flags, 0u);
    EXPECT_EQ(b.source, (platform::Rect{0, 0, 64, 48}));
    // The movie's 64 by 48 pixels placed at (43, 101) reach to 43 + 64 = 107 and 101 + 48 = 149.
    EXPECT_EQ(anim->DestRect(), (platform::Rect{43, 101, 107, 149}));
    const uint8_t* pixels = b.surface->Pixels();
    int32_t pitch = b.surface->Pitch();
    // The pitch counts bytes, so the row is found before the cast to 16-bit pixels. The corners
    // are red, green, blue and white in 5-6-5 bits.
    auto at = [&](int x, int y) { return reinterpret_cast<const uint16_t*>(pixels + y * pitch)[x]; };
    EXPECT_EQ(at(0, 0), 0xF800);
    EXPECT_EQ(at(63, 0), 0x07E0);
    EXPECT_EQ(at(0, 47), 0x001F);
    EXPECT_EQ(at(63, 47), 0xFFFF);
    EXPECT_TRUE(Collect().empty());

    EXPECT_EQ(anim->Run(), 1);  // end of the stream
    EXPECT_TRUE(anim->Stopped());
    EXPECT_FALSE(anim->Exclusive());
    // In order: the video has ended, the process asks to be deleted, and the cursor comes back on,
    // undoing the message from the start.
    EXPECT_EQ(Collect(), (Heard{{0x200000, 1}, {1, 1}, {0x40, 1}}));
    EXPECT_TRUE(DeleteRequested(anim));
    // A stopped animation may still be run until somebody deletes it; it must neither blit nor
    // post again.
    EXPECT_EQ(anim->Run(), 1);
    EXPECT_EQ(blits.blts.size(), 4u);
    EXPECT_TRUE(Collect().empty()) << "the end is posted once";
    delete anim;
    // The manual clock would outlast this test, and later ones play on the real clock.
    platform::UseRealClock();
}

// A missing file, and a header whose time base would hold a frame for an hour (and the game
// with it), are reported and end the video with its usual end message.
TEST_F(AnimationTest, AMissingOrFreezingFileIsReportedAndStillEndsTheVideo) {
    MessageReportCapture capture;
    const std::string hour = Write(QuadrantMovie(2, 10, false), "hour.avi");
    // A scale of 3600 over a rate of 1 makes each frame last 3600 seconds.
    PatchAviTimeBase(hour, 3600, 1);
    for (const std::string& name : {std::string("/nonexistent/Animations/Pic_IntroAnim.avi"), hour}) {
        capture.Clear();
        auto* anim = new CDirectShowCntrl(&k.world, &k.executeList, &k.postOffice, name.c_str(), &blits, 43, 101, 0x16);
        // Drains the cursor message of the start, so that the comparison below sees only those of
        // the end.
        Collect();
        EXPECT_EQ(anim->Run(), 1);
        EXPECT_EQ(capture.Texts(),
                  (std::vector<std::string>{"CDirectShowCntrl:  Cannot OpenFile():  " + name + "\r\n",
                                            "CDirectShowCntrl:  Unable to initialize DirectShow animation!\r\n"}));
        EXPECT_EQ(Collect(), (Heard{{0x200000, 1}, {1, 1}, {0x40, 1}}));
        EXPECT_TRUE(blits.blts.empty());
        delete anim;
    }

    capture.Clear();
    // Without a display device the movie file is fine but has nowhere to draw; this too must stop
    // the animation.
    k.world.ddraw = nullptr;
    std::string path = Write(QuadrantMovie(2, 50, false), "nodisplay.avi");
    auto* anim = new CDirectShowCntrl(&k.world, &k.executeList, &k.postOffice, path.c_str(), &blits, 0, 0, 0x2);
    // One Run is enough for the failure to be reported and the animation to stop.
    anim->Run();
    EXPECT_EQ(capture.Texts().front(), "CDirectShowCntrl:  Cannot add video media stream to pAMStream\r\n");
    EXPECT_TRUE(anim->Stopped());
    delete anim;
}

TEST_F(AnimationTest, SkipsOnKeysAndButtonsOnlyWhenSkippableAndAlwaysOnTheStopMessage) {
    std::string path = Write(QuadrantMovie(20, 50, false), "skip.avi");
    struct Case {
        uint32_t flags, group, id;
        // In group 0x2 the ids 10, 6 and 7 skip and 8 does not, and with flags 0x04 not even 10
        // does. In group 0x200000 id 0 stops regardless of that, while id 1, the end message of a
        // video, must not.
        bool stops;
    } cases[] = {
        {0x16, 0x2, 10, true},  {0x16, 0x2, 6, true},      {0x16, 0x2, 7, true},       {0x16, 0x2, 8, false},
        {0x04, 0x2, 10, false}, {0x04, 0x200000, 0, true}, {0x04, 0x200000, 1, false},
    };
    for (const Case& c : cases) {
        CDirectShowCntrl anim(&k.world, &k.executeList, &k.postOffice, path.c_str(), &blits, 0, 0, c.flags);
        // The movie has to be playing before the message comes. Its 20 frames last 0.4 s, so it
        // should not end by itself between the two Runs.
        ASSERT_EQ(anim.Run(), 1);
        ASSERT_FALSE(anim.Stopped());
        k.postOffice.Deliver(c.group, c.id, 0, 0, 0);
        anim.Run();
        EXPECT_EQ(anim.Stopped(), c.stops) << std::hex << c.flags << " " << c.group << " " << c.id;
        Collect();
    }
}

TEST_F(AnimationTest, ACampaignAnimationEndingStopsEveryOtherAnimation) {
    std::string shortMovie = Write(QuadrantMovie(1, 50, false), "campaign.avi");
    std::string longMovie = Write(QuadrantMovie(20, 50, false), "other.avi");
    // Flags 0xA make this one post a stop message, id 0 in group 0x200000, ahead of its own end
    // message. The other one has no flags set and still has to obey it.
    CDirectShowCntrl campaign(&k.world, &k.executeList, &k.postOffice, shortMovie.c_str(), &blits, 0, 0, 0xA);
    CDirectShowCntrl other(&k.world, &k.executeList, &k.postOffice, longMovie.c_str(), &blits, 0, 0, 0x0);
    campaign.Run();
    other.Run();
    campaign.Run();  // its stream ends
    EXPECT_TRUE(campaign.Stopped());
    EXPECT_EQ(Collect(), (Heard{{0x200000, 0}, {0x200000, 1}, {1, 1}}));
    other.Run();
    EXPECT_TRUE(other.Stopped());
}

TEST_F(AnimationTest, ALoopingAnimationReplacesItselfAtEachEnd) {
    std::string path = Write(QuadrantMovie(1, 50, false), "loop.avi");
    auto* anim = new CDirectShowCntrl(&k.world, &k.executeList, &k.postOffice, path.c_str(), &blits, 5, 6, 0x1);
    anim->Run();
    anim->Run();
    EXPECT_TRUE(anim->Stopped());
    EXPECT_EQ(Collect(), (Heard{{0x200000, 1}, {1, 1}}));
    // The old animation is only waiting for deletion, so the world holds exactly two: it and its
    // replacement, which was added last and is therefore the tail.
    PtrList<CProcess> videos;
    k.world.CollectObjectsByType(videos, kTypeVideoControl);
    ASSERT_TRUE(videos.head && videos.head->next && !videos.head->next->next);
    auto* fresh = static_cast<CDirectShowCntrl*>(videos.tail->data);
    ASSERT_NE(fresh, anim);
    EXPECT_FALSE(fresh->Stopped());
    fresh->Run();
    // The replacement must take over the position, here (5, 6), and not only the file.
    EXPECT_EQ(blits.blts.back().x, 5);
    EXPECT_EQ(blits.blts.back().y, 6);
    delete anim;
    delete fresh;
}

}  // namespace

namespace {

TEST_F(AnimationTest, WhileAnExclusiveAnimationPlaysTheExecuteListRunsOnlyTheVideos) {
    std::string path = Write(QuadrantMovie(20, 50, false), "exclusive.avi");
    std::vector<std::string> journal;
    // Writes its name to the journal when the execute list runs it, so an empty journal proves
    // that it was held back.
    RecordingProcess menu(k, kTypeMenu, "menu", &journal);
    auto* intro = new CDirectShowCntrl(&k.world, &k.executeList, &k.postOffice, path.c_str(), &blits, 43, 101, 0x16);
    ASSERT_EQ(k.executeList.RunFrame(), 1);
    ASSERT_EQ(k.executeList.RunFrame(), 1);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(blits.blts.size(), 2u);
    k.postOffice.Deliver(0x2, 10, 0, 0, 0);
    ASSERT_EQ(k.executeList.RunFrame(), 1);
    EXPECT_FALSE(intro->Exclusive());
    ASSERT_EQ(k.executeList.RunFrame(), 1);
    // One entry over the frame that skips and the frame after it: the menu is back as soon as the
    // animation no longer claims the frame.
    EXPECT_EQ(journal, std::vector<std::string>{"menu"});
    delete intro;
}

}  // namespace
