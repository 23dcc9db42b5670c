// The campaign's state room, the mission brief and the mail room on their built records.
#include <gtest/gtest.h>

#include <initializer_list>

#include "app/kernel/game_world.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_builders.h"
#include "tests/frontend/handlers/career_page_fixture.h"

using career_fixture::CareerPageTest;

namespace {

// Runs the state room, mission brief and mail room handlers on freshly built pages and checks the
// page record, the pilot and the menu result after each click. Draw() stands for entering a page:
// it sets the elements from the pilot, so a test changes the pilot first and draws after.
// Sounds(id) empties the whole queue whatever id it counts, so a call with its result unused only
// clears it. The page's pending switch and the menu result outlive a click, and the loops reset
// them between rounds.
class StateRoom : public CareerPageTest {
protected:
    void SetUp() override {
        CareerPageTest::SetUp();
        Build(InitCampaignPage, sel_Campaign);
    }
    // Empties the queue first, so it holds exactly these ids. The first one given is the first one
    // read: with 7 and 12, one click leaves 12 in front.
    void Mail(std::initializer_list<int32_t> ids) {
        while (pilot.HasMail()) pilot.PopMail();
        for (int32_t id : ids) pilot.PushMail(id);
    }
};

// Entering leaves the animation hidden and marked as looping; the click shows it from frame 0,
// takes the loop mark off and sets 13 as its last frame. The page number is set at once, but the
// switch waits for switchDelay.
TEST_F(StateRoom, ARoomPlaysItsThirteenFramesOnceAndLocksThePageUntilItLeaves) {
    const struct {
        const char* lite;
        const char* anim;
        int32_t target;
    } rooms[] = {{"AC config lite", "AC config anim", 18}, {"purchase AC lite", "purchase AC anim", 13},
                 {"mission data lite", "mission data anim", 9}, {"records lite", "records anim", 12},
                 {"bkgr lite", "bkgr anim", 21}, {"learn ctr lite", "learning ctr anim", 6}};
    for (const auto& room : rooms) {
        Draw();
        EXPECT_FALSE(Visible(room.anim)) << room.anim;
        EXPECT_EQ(page.loopFlag[Element(room.anim)], 1) << "drawn as looping";
        Sounds(kSoundMenuButton);
        Click(room.lite);
        EXPECT_EQ(Sounds(kSoundMenuButton), 1) << room.lite;
        const int32_t e = Element(room.anim);
        EXPECT_TRUE(page.visible[e] && page.animating[e]) << room.anim;
        EXPECT_EQ(page.currentFrame[e], 0);
        EXPECT_EQ(page.loopStart[e], 0);
        EXPECT_EQ(page.lastFrame[e], 13);
        EXPECT_EQ(page.loopFlag[e], 0);
        EXPECT_EQ(page.switchDelay, 1750);
        EXPECT_EQ(page.nextPageId, room.target);
        EXPECT_TRUE(page.transitionLock);
        // Locked: the launch tube neither sounds nor launches.
        Click("launch tube btn");
        EXPECT_EQ(GetMenuResult(), kMenuStay);
        EXPECT_EQ(Sounds(kSoundMenuClick), 0);
        // Drops the pending switch so that the next room starts from an open page. The lock is not
        // reset here, so the next round relies on Draw() to make the page clickable again.
        page.switchPending = 0;
    }
}

// A mail is taken off the queue whether or not it has a video, so mail 7 costs a click of its own
// and the light stays on for mail 12.
TEST_F(StateRoom, MailPlaysOneVideoAClickAndTheLightFollowsTheQueue) {
    Mail({7, 12});
    Draw();
    EXPECT_TRUE(Visible("have mail"));
    Click("messages lite");
    EXPECT_EQ(Sounds(kSoundMenuMusicStop), 0) << "mail 7 has no video";
    EXPECT_EQ(page.videoPlaying, 0);
    EXPECT_EQ(pilot.GetFirstMail(), 12) << "but it is read";
    EXPECT_TRUE(Visible("have mail"));

    Click("messages lite");
    EXPECT_EQ(Sounds(kSoundMenuMusicStop), 1);
    EXPECT_EQ(page.videoPlaying, 1);
    EXPECT_NE(k.world.FindObjectByType(kTypeVideoControl), nullptr) << "the campaign's video plays";
    EXPECT_FALSE(pilot.HasMail());
    EXPECT_FALSE(Visible("have mail"));
    // The video plays over the room; no page change is asked for.
    EXPECT_EQ(page.switchPending, 0);

    Sounds(kSoundMenuButton);
    Click("messages lite");
    EXPECT_EQ(Sounds(kSoundMenuButton), 0) << "an empty queue does nothing, not even a sound";

    Mail({3});
    // The light was put out by the last click and is lit again by the entry, which reads the new
    // queue.
    Draw();
    EXPECT_TRUE(Visible("have mail")) << "entering the room again";
}

// Campaign 9 is the last that can be flown and 10 means none is left. A retired pilot stays on the
// ground even in campaign 5.
TEST_F(StateRoom, OnlyAPilotWithACampaignLeftLaunches) {
    const struct {
        int32_t campaign;
        int32_t retired;
        int32_t result;
    } cases[] = {{1, 0, kMenuFly}, {9, 0, kMenuFly}, {10, 0, kMenuStay}, {5, 1, kMenuStay}};
    for (const auto& c : cases) {
        // A launch in an earlier round leaves kMenuFly behind, which would hide a refusal in this
        // one.
        SetMenuResult(kMenuStay);
        pilot.campaignNumber = c.campaign;
        pilot.Retired = c.retired;
        Draw();
        Sounds(kSoundMenuClick);
        Click("launch tube btn");
        // The button clicks even when the launch is refused; only the menu result tells the two
        // apart.
        EXPECT_EQ(Sounds(kSoundMenuClick), 1);
        EXPECT_EQ(GetMenuResult(), c.result) << "campaign " << c.campaign << " retired " << c.retired;
        if (c.result == kMenuFly) {
            EXPECT_EQ(k.world.currentPage, 10u);
            EXPECT_EQ(k.world.returnPage, 10u);
        }
    }
}

class MissionBrief : public CareerPageTest {
protected:
    void SetUp() override {
        CareerPageTest::SetUp();
        Build(InitMissionBriefPage, sel_MissionBrief);
    }
};

// The frame is the mission number less one, held at 26: mission 14 shows frame 13, while 27 and 40
// both show 26.
TEST_F(MissionBrief, TheViewsShowTheFramesOfThePilotsMission) {
    const struct {
        int32_t mission;
        int32_t frame;
    } cases[] = {{1, 0}, {14, 13}, {27, 26}, {40, 26}};
    for (const auto& c : cases) {
        pilot.totalMissionNumber = c.mission;
        Draw();
        EXPECT_EQ(Frame("brief text"), c.frame) << c.mission;
        EXPECT_FALSE(Visible("mission map"));
        EXPECT_TRUE(Visible("location map"));
        EXPECT_EQ(Frame("location map"), c.frame);
        page.transitionLock = 1;  // the brief does not look at it
        Click("tac lite");
        EXPECT_TRUE(Visible("mission map"));
        EXPECT_EQ(Frame("mission map"), c.frame);
        Click("text lite");
        EXPECT_FALSE(Visible("mission map"));
    }
    Click("campaign lite");
    EXPECT_EQ(page.nextPageId, 10);
    EXPECT_EQ(page.backSkipOnce, 1);
    // The switch to page 10 is already set at this point, and the launch is still taken.
    Click("launch tube lite");
    EXPECT_EQ(GetMenuResult(), kMenuFly);
    EXPECT_EQ(k.world.currentPage, 9u);
}

// Needs nothing beyond building the page, so it runs on the shared fixture itself.
TEST_F(CareerPageTest, TheMailRoomsViewAgainDoesNothing) {
    Build(InitMailRoomPage, sel_MailRoom);
    Draw();
    Click("view again");
    // Nothing has emptied the queue since the page was drawn, so this holds the entry to silence
    // as well as the click.
    EXPECT_EQ(Sounds(kAnySound), 0);
    EXPECT_EQ(page.switchPending, 0);
    Click("main");
    EXPECT_EQ(page.nextPageId, 4);
    EXPECT_EQ(page.switchPending, 1);
}

}  // namespace
