// The history pages, the video pages and the exit page, on their built records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/frame/d3d_app.h"
#include "app/kernel/app_services.h"
#include "app/movie/direct_show_cntrl.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builders.h"
#include "frontend/pages/page_list.h"
#include "frontend/pages/screen_dispatch.h"
#include "tests/app/kernel/kernel_services.h"

namespace {

// Runs the history, video and exit pages as the menus make them: the real builders and handlers
// are registered, and pages are fetched by number. A draw through MenuDispatchDraw counts as
// entering a page, while clicks and hovers go straight to the page's handler with a hand-made hit.
// The tests then read the text frame, the "back" and "next" buttons and the pending switch. The
// video and exit pages act on the draw alone, so they are checked through the world's objects and
// the quit requests.
class HistoryPages : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppServices(&services);
        ResetMenuModule();
        // Both registries are emptied and then filled before the first page is made, so that
        // nothing left by another test is used.
        ClearPageBuilders();
        ClearPageHandlers();
        RegisterMenuPageBuilders();
        RegisterMenuPageHandlers();
        Menu().world = &k.world;
        ASSERT_NE(CreateFirstMenuPage(&k.world), nullptr);
    }
    void TearDown() override {
        k.world.DeleteAllObjects();
        SetAppServices(nullptr);
        ClearPageBuilders();
        ClearPageHandlers();
        ResetMenuModule();
    }
    // The page's hot-spot of that name, as a hit test would give it.
    HotSpotHit* Hit(CMenuPage* page, const char* name) {
        // The name must be a hot-spot of the page, since its index picks the target. The hit is a
        // single member, so the next call overwrites it.
        const int32_t h = FindHotSpot(page, name);
        hit = HotSpotHit{};
        std::strcpy(hit.name, name);
        hit.target = page->hotSpots.targets[h];
        return &hit;
    }
    void Click(CMenuPage* page, const char* name) { sel_HistoryPage(kMenuClick, Hit(page, name), page, &k.world); }
    int32_t Element(CMenuPage* page, const char* name) { return FindPageElement(page, name); }
    // "text" frame, and whether "back" and "next" show.
    std::string State(CMenuPage* page) {
        // For example, "1b-" is the second text page with "back" shown and "next" hidden.
        return std::to_string(page->currentFrame[Element(page, "text")]) +
               (page->visible[Element(page, "back")] ? "b" : "-") + (page->visible[Element(page, "next")] ? "n" : "-");
    }

    Kernel k;
    KernelServices services{k};
    HotSpotHit hit;
};

}  // namespace

TEST_F(HistoryPages, TwoTextPagesLeafForwardAndBack) {
    CMenuPage* page = GetMenuPage(26);
    ASSERT_NE(page, nullptr);
    MenuDispatchDraw(page, &k.world);
    EXPECT_EQ(State(page), "0-n");
    Click(page, "next");
    EXPECT_EQ(State(page), "1b-");
    Click(page, "next");  // hidden: nothing
    EXPECT_EQ(State(page), "1b-");
    Click(page, "back");
    EXPECT_EQ(State(page), "0-n");
    Click(page, "back");  // hidden: nothing
    EXPECT_EQ(State(page), "0-n");
}

TEST_F(HistoryPages, ThreeTextPagesReachTheLastAndEnteringStartsOver) {
    CMenuPage* page = GetMenuPage(25);
    MenuDispatchDraw(page, &k.world);
    Click(page, "next");
    EXPECT_EQ(State(page), "1bn");
    Click(page, "next");
    EXPECT_EQ(State(page), "2b-");
    Click(page, "back");
    EXPECT_EQ(State(page), "1bn");
    // A second draw is a new entry: the text goes from frame 1 back to 0.
    MenuDispatchDraw(page, &k.world);
    EXPECT_EQ(State(page), "0-n");
    Click(page, "rtn");
    EXPECT_EQ(page->nextPageId, page->backPageId);
    EXPECT_EQ(page->backSkipOnce, 1);
    EXPECT_EQ(page->switchPending, 1);
}

TEST_F(HistoryPages, TheHistoricalDataPageLeadsToItsStories) {
    CMenuPage* page = GetMenuPage(21);
    sel_HistoricalData(kMenuHover, Hit(page, "story 3"), page, &k.world);
    EXPECT_EQ(page->currentFrame[Element(page, "story 3")], 1);
    sel_HistoricalData(kMenuClick, Hit(page, "story 3"), page, &k.world);
    EXPECT_EQ(page->nextPageId, 26);
    EXPECT_EQ(page->switchPending, 1);
    // No menu loop carries out the switch here, so the flag is put back by hand before the next
    // click.
    page->switchPending = 0;
    sel_HistoricalData(kMenuClick, Hit(page, "prev"), page, &k.world);
    EXPECT_EQ(page->nextPageId, page->backPageId);
    EXPECT_EQ(page->backSkipOnce, 1);
}

TEST_F(HistoryPages, VideoPagesStartTheirVideoAndTheExitPageQuits) {
    for (int32_t id : {46, 47}) {
        MenuDispatchDraw(GetMenuPage(id), &k.world);
        auto* video = dynamic_cast<CDirectShowCntrl*>(k.world.FindObjectByType(kTypeVideoControl));
        ASSERT_NE(video, nullptr) << id;
        // Deleted so that the second round finds its own video; the object has to leave the world
        // on deletion, or TearDown would delete it again.
        delete video;
    }
    // Still 0 after the videos, so the one request below comes from page 11.
    EXPECT_EQ(services.quitRequests, 0);
    MenuDispatchDraw(GetMenuPage(11), &k.world);
    EXPECT_EQ(services.quitRequests, 1);
}
