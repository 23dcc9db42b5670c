/*
 * Tests which menu events reach a page's registered handler and what the handler is told. Each
 * dispatch function takes a page, finds the handler for its id and passes a message number: 1 for
 * a click, 2 for hover, 3 for a draw, 4 for a key. Two recording handlers log their calls in one
 * shared list, which the tests compare with the calls they expect.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frontend/pages/hot_spots.h"
#include "frontend/pages/screen_dispatch.h"
#include "tests/frontend/pages/menu_fixture.h"

using namespace menu_fixture;

namespace {

// One handler call. hit records just whether a hot-spot was passed, and value stays 0 for the form
// without one.
struct Call {
    int32_t page, message;
    bool hit;
    int32_t value;
    bool operator==(const Call&) const = default;
};
std::vector<Call> gCalls;

int Plain(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    gCalls.push_back({page->pageId, message, hit != nullptr, 0});
    return 1;
}
// The form for ids that PageTakesValue accepts; on a key message the value is the key.
int Valued(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t value, CGameWorld*) {
    gCalls.push_back({page->pageId, message, hit != nullptr, value});
    return 1;
}

class Dispatch : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        gCalls.clear();
        // Every id gets the form it requires, since registration refuses the other one.
        for (int32_t id = 0; id <= kMaxPageId; ++id)
            PageTakesValue(id) ? RegisterPageHandler(id, Valued) : RegisterPageHandler(id, Plain);
    }
    CMenuPage* Page(int32_t id) {
        pages.emplace_back(new CMenuPage);
        pages.back()->pageId = id;
        AddRectHotSpot(pages.back().get(), 0, "button", "button", 100, 100, 200, 200);
        return pages.back().get();
    }
    // Owns the pages through pointers, so those handed out by Page stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<CMenuPage>> pages;
};

}  // namespace

TEST_F(Dispatch, ClicksNeedAHitExceptOnTheSettingsPage) {
    MenuDispatchClick(Page(4), PackPoint(10, 10), &k.world);
    EXPECT_TRUE(gCalls.empty());
    MenuDispatchClick(Page(4), PackPoint(150, 150), &k.world);
    // Page 70 gets the click both off and on the button, and in both cases without the hit.
    MenuDispatchClick(Page(70), PackPoint(10, 10), &k.world);
    MenuDispatchClick(Page(70), PackPoint(150, 150), &k.world);
    EXPECT_EQ(gCalls, (std::vector<Call>{{4, 1, true, 0}, {70, 1, false, 0}, {70, 1, false, 0}}));
}

TEST_F(Dispatch, KeysAndNetworkUpdatesReachOnlyTheirPages) {
    for (int32_t id = 0; id <= kMaxPageId; ++id) {
        CMenuPage* page = Page(id);
        MenuDispatchKey(page, 'k', &k.world);
        MenuDispatchNetUpdate(page, &k.world);
    }
    std::vector<Call> keys, updates;
    // Two kinds of events were sent, so whatever is not a key is a network update.
    for (const Call& c : gCalls) (c.message == kMenuKey ? keys : updates).push_back(c);
    EXPECT_EQ(keys,
              (std::vector<Call>{{7, 4, false, 'k'}, {30, 4, false, 'k'}, {31, 4, false, 'k'}, {43, 4, false, 'k'}}));
    std::vector<int32_t> updated;
    for (const Call& c : updates) updated.push_back(c.page);
    EXPECT_EQ(updated, (std::vector<int32_t>{30, 31, 39, 40, 43, 44}));
}

TEST_F(Dispatch, DrawAndHoverAndUnregisteredPages) {
    MenuDispatchDraw(Page(11), &k.world);
    HotSpotHit* hit = HitTestHotSpots(Page(5), PackPoint(150, 150));
    MenuDispatchHover(Page(5), hit, &k.world);
    // Page 70's handler gets null even though a real hit is passed in.
    MenuDispatchHover(Page(70), hit, &k.world);
    EXPECT_EQ(gCalls, (std::vector<Call>{{11, 3, false, 0}, {5, 2, true, 0}, {70, 2, false, 0}}));

    gCalls.clear();
    ClearPageHandlers();
    CMenuPage* page = Page(30);
    MenuDispatchClick(page, PackPoint(150, 150), &k.world);
    MenuDispatchDraw(page, &k.world);
    MenuDispatchKey(page, 'k', &k.world);
    MenuDispatchNetUpdate(page, &k.world);
    // An id with no registered handler is dropped without a call.
    MenuDispatchDraw(Page(260), &k.world);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(Dispatch, HandlerFormMustMatchThePage) {
    // Page 7 needs the valued form and page 4 the plain one, so both mismatches are refused, as
    // are 71 and -1. Page 46 accepts the valued form although it is not among the pages that
    // receive keys.
    EXPECT_EQ(RegisterPageHandler(7, Plain), 0);
    EXPECT_EQ(RegisterPageHandler(4, Valued), 0);
    EXPECT_EQ(RegisterPageHandler(71, Plain), 0);
    EXPECT_EQ(RegisterPageHandler(-1, Plain), 0);
    EXPECT_EQ(RegisterPageHandler(46, Valued), 1);
}
