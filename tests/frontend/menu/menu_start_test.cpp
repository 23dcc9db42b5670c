// The menu process's set-up and frame step: the first page by game mode, the failures that
// stop it, the menu music and the launch into a flight.
#include <gtest/gtest.h>

#include <cstring>

#include "app/kernel/player_data.h"
#include "app/report/message_report.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_switch.h"
#include "tests/frontend/menu/menu_process_fixture.h"

using namespace menu_process;

namespace {

// Makes the menu process from different starting worlds and steps it frame by frame. Its
// construction settles the first page from the game mode, the kept page and the session flags, and
// already notes a missing archive; the frames after it load pages, start the music or launch a
// flight. What happens is read from the world, the captured reports and the messages that a
// Listener collects between two calls of Take. Tests that make several processes on the one kernel
// delete each before the next, while the world carries over.
struct StartCase {
    const char* what;
    uint32_t mode;
    uint32_t page;
    uint32_t resultsReady;
    bool holder, host, quit;
    uint32_t expected;
};

}  // namespace

TEST_F(MenuProcessTest, FirstPageFollowsTheGameModeAndThePageTheMenusWereLeftAt) {
    const StartCase cases[] = {
        {"program start", 0, 0, 0, false, false, false, 38},
        {"campaign, page kept", 0, 10, 0, false, false, false, 10},
        {"aircraft configuration", 0, 18, 0, false, false, false, 7},
        {"debriefing without results", 0, 36, 0, false, false, false, 7},
        {"second debriefing without results", 0, 37, 0, false, false, false, 7},
        {"debriefing with results", 0, 36, 1, false, false, false, 36},
        {"test mission", 1, 12, 0, false, false, false, 4},
        {"free flight", 2, 12, 0, false, false, false, 5},
        {"two players, no session", 3, 12, 0, false, false, false, 4},
        {"two players, host", 3, 12, 0, true, true, false, 30},
        {"two players, joined", 3, 12, 0, true, false, false, 43},
        {"network", 4, 12, 0, false, false, false, 31},
        {"landing training", 5, 12, 0, false, false, false, 17},
        {"air-to-ground training", 6, 12, 0, false, false, false, 23},
        {"air-to-air training", 7, 12, 0, false, false, false, 22},
        {"carrier training", 8, 12, 0, false, false, false, 17},
        {"online, connection lost", 9, 12, 0, false, false, true, 4},
        {"online", 9, 12, 0, false, false, false, 39},
        {"unknown mode", 12, 12, 0, false, false, false, 12},
    };
    int sessionStandIn = 0;
    for (const StartCase& c : cases) {
        k.world.gameMode = c.mode;
        k.world.currentPage = c.page;
        // Opened in place of the kept page when that is 18, or when it is a debriefing, 36 or 37,
        // without results.
        k.world.returnPage = 7;
        k.world.missionResultsReady = c.resultsReady;
        // The address of a plain int plays the session. Only whether the pointer is null may
        // matter here, as no sender stands behind it.
        k.world.dplayInfo->directPlay = c.holder ? reinterpret_cast<PeerSender*>(&sessionStandIn) : nullptr;
        k.world.dplayHost = c.host;
        k.world.netSessionEnded = c.quit;
        MakeMenus();
        EXPECT_EQ(k.world.currentPage, c.expected) << c.what;
        // The set-up uses the mode up, so a later process starts from mode 0 unless something sets
        // it again.
        EXPECT_EQ(k.world.gameMode, 0u) << c.what;
        EXPECT_EQ(k.world.netSessionEnded, 0u) << c.what;
        EXPECT_EQ(GetMenuResult(), kMenuStay) << c.what;
        delete menus;
    }
    k.world.dplayInfo->directPlay = nullptr;
}

TEST_F(MenuProcessTest, EverySetUpCountsInTheGameVarsFile) {
    for (uint32_t expected : {1u, 2u, 3u}) {
        // No frame is run: making the process is what counts, and the count goes on from one
        // process to the next.
        delete MakeMenus();
        EXPECT_EQ(k.world.startCount, expected);
    }
}

TEST_F(MenuProcessTest, WithoutTheArtworkArchiveTheFirstRunStops) {
    // The path has to be wrong before the process is made, since the archive is looked for there.
    // That only sets the error flag; the first Run then reports again and stops.
    std::strcpy(k.world.dataRoot, "nowhere\\");
    MessageReportCapture reports;
    MakeMenus();
    EXPECT_TRUE(menus->ErrorFlag());
    EXPECT_FALSE(Frame());
    ASSERT_EQ(reports.Texts().size(), 2u);
    EXPECT_NE(reports.Texts()[0].find("Could not find SkyrendData\\MenuArtWork.hrk"), std::string::npos);
    EXPECT_NE(reports.Texts()[1].find("215-CMenuPageObj bFatalError..bye bye"), std::string::npos);
}

namespace {

constexpr const char* kGoodArt = "MenuArtWork\\PIC_MainMenu.bmp";

// A page on the main menu's picture whose element draws from an associated picture that is
// missing when `drawable` is false, so that queueing it fails; `loadable` false names a missing
// background.
void BuildTestPage(CMenuPage* page, int32_t id, int32_t back, bool loadable, bool drawable) {
    BuildPageHeader(page, id);
    page->backPageId = back;
    std::strcpy(page->backgroundNames[0], loadable ? kGoodArt : "MenuArtWork\\missing.bmp");
    page->elementCount = 1;
    page->frameCount[0] = 1;
    page->positionCount[0] = 1;
    page->srcRight[0][0] = page->srcBottom[0][0] = 8;
    page->frameSurface[0][0] = drawable ? 0 : 1;
    // Drawable pages carry the missing name too, but their frame uses surface 0, so it does no
    // harm to them.
    std::strcpy(page->surfaceNames[1], "MenuArtWork\\missing.bmp");
}

template <int Id, int Back, bool Loadable, bool Drawable>
void TestPage(CMenuPage* page, CGameWorld*) {
    // Builders take no settings, so each mixture of settings is a function of its own made from
    // the template.
    BuildTestPage(page, Id, Back, Loadable, Drawable);
}

struct FailCase {
    const char* text;
    PageBuilder first, back;
    bool viaSwitch;  // reached by a switch, so its bitmap loads in the frame after it
};

}  // namespace

TEST_F(MenuProcessTest, APageThatFailsFallsBackOnceThenStopsWithItsText) {
    // In each row page 5 fails and falls back to 6, which fails as well. The number tells where
    // the second failure struck: 216 for a missing background on the back page, 217 for an element
    // that cannot be queued, and 218 for a missing background reached through a switch.
    const FailCase cases[] = {
        {"216-Fatal page loading error", TestPage<5, 6, true, false>, TestPage<6, 0, false, true>, false},
        {"217-Fatal page loading error", TestPage<5, 6, true, false>, TestPage<6, 0, true, false>, false},
        {"218-Fatal page loading error", TestPage<5, 6, false, true>, TestPage<6, 0, false, true>, true},
    };
    for (const FailCase& c : cases) {
        RegisterPageBuilder(5, c.first);
        RegisterPageBuilder(6, c.back);
        k.world.gameMode = 0;
        k.world.currentPage = c.viaSwitch ? 4 : 5;
        MakeMenus();
        if (c.viaSwitch) {
            ASSERT_TRUE(Frame()) << c.text;
            // Going back: page 5 keeps its own back page, which fails too.
            Page(4)->nextPageId = 5;
            Page(4)->backSkipOnce = 1;
            Page(4)->switchPending = 1;
        }
        // Made only now, so that reports from the set-up and the first good frame are not among
        // those checked.
        MessageReportCapture reports;
        // The limit of ten ends the loop even if no page ever fails; the check after it tells that
        // case from a real stop.
        int frames = 0;
        while (frames < 10 && Frame()) ++frames;
        EXPECT_LT(frames, 10) << c.text;
        // Page 6 names 0 as its back page, and the menus do not follow it: the fallback happens
        // once.
        EXPECT_EQ(k.world.currentPage, 6u) << c.text;
        ASSERT_FALSE(reports.Texts().empty()) << c.text;
        EXPECT_NE(reports.Texts().back().find(c.text), std::string::npos) << reports.Texts().back();
        delete menus;
    }
}

TEST_F(MenuProcessTest, TheMusicStartsOnceOutsideTheIntroAtTheWorldsVolume) {
    Listener sound(k, kGroupSound);
    k.world.currentPage = 38;
    MakeMenus();
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(sound.Take().empty()) << "no music over the intro";
    delete menus;

    for (int32_t volume : {-1200, -3000}) {
        // The previous set-up used the mode up. Mode 1 opens the main menu, away from the intro.
        k.world.gameMode = 1;
        MakeMenus();
        k.world.musicVolume = volume;  // after the option files' own
        // Two frames have to give a single message: the request is used up when the music starts
        // and is not repeated each frame.
        ASSERT_TRUE(Frame());
        ASSERT_TRUE(Frame());
        const std::vector<PostedMessage> posts = sound.Take();
        ASSERT_EQ(posts.size(), 1u) << volume;
        // -1200 is passed on as a float in p2. At -3000 the one message is a stop, so the music is
        // not started silently.
        if (volume > -3000) {
            EXPECT_EQ(posts[0].id, kSoundMenuMusic);
            EXPECT_EQ(WordFloat(posts[0].p2), float(volume));
        } else {
            EXPECT_EQ(posts[0].id, kSoundMenuMusicStop);
        }
        // A video's end asks for the music again.
        Post(kGroupVideoEnd, kVideoEnded);
        // The first frame drains its messages at its end, so the music can follow only in the
        // second.
        ASSERT_TRUE(Frame());
        ASSERT_TRUE(Frame());
        EXPECT_EQ(sound.Take().size(), 1u) << volume;
        delete menus;
    }
}

TEST_F(MenuProcessTest, LaunchSavesThePilotReadiesTheDisplayAndAsksForTheMissionAndItsDeletion) {
    Listener launcher(k, kGroupLauncher | kGroupBlit);
    k.world.gameMode = 1;
    k.appState.driverInUse = 3;
    MakeMenus();
    ASSERT_TRUE(Frame());
    // Drops what the first frame posted, so that the three messages counted below belong to the
    // launch.
    launcher.Take();
    SetMenuResult(kMenuFly);
    SetPilotSaveFlag(1);
    // The driver change is made to fail on purpose: the launch reports it and goes on all the
    // same.
    services.changeDriverResult = 0;
    MessageReportCapture reports;
    ASSERT_TRUE(Frame());
    ASSERT_EQ(services.driverChanges.size(), 1u);
    EXPECT_EQ(services.driverChanges[0], 3);
    ASSERT_FALSE(reports.Texts().empty());
    EXPECT_NE(reports.Texts()[0].find("Could not destroy the app to reset to hardware capability"), std::string::npos);
    const std::vector<PostedMessage> posts = launcher.Take();
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].group, kGroupBlit);
    EXPECT_EQ(posts[0].id, kBlitCursorOff);
    // The order matters: the mission is asked for before the process asks for its own deletion,
    // naming itself in p3.
    EXPECT_EQ(posts[1].id, kLauncherLoadMission);
    EXPECT_EQ(posts[2].id, kLauncherDelete);
    EXPECT_EQ(WordPtr<CProcess>(posts[2].p3), menus);
}

TEST_F(MenuProcessTest, ANamedFlightLaunchesAtOnceWithoutTheIntroAndLeavesThePilotAlone) {
    Listener launcher(k, kGroupLauncher);
    k.world.savePilot = 0;
    // Called before the first frame, so the launch comes before the intro's page would be made for
    // showing.
    MakeMenus()->LaunchNamedFlight(kModeFreeFlight);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(k.world.gameMode, uint32_t(kModeFreeFlight));
    // An ordinary launch key asks for the pilot to be saved; a named flight leaves this at the 0
    // set above.
    EXPECT_EQ(k.world.savePilot, 0u);
    const std::vector<PostedMessage> posts = launcher.Take();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].id, kLauncherLoadMission);
    for (const CMenuPage* page = k.world.pageList; page; page = page->next)
        EXPECT_NE(page->pageId, 38) << "the intro's page (and its video) was made";
    // After the flight the menus open as for the flight's mode.
    delete menus;
    MakeMenus();
    // Free flight is mode 2, which the table of first pages sends to page 5. The mode set by the
    // launch is still in the world when the new process is made.
    EXPECT_EQ(k.world.currentPage, 5u);
}
