/*
 * Tests what moves the menu from one page to the next: a pending switch with its delay, an
 * auto-advance, a click and the confirm blink. RunFrame plays one frame by advancing a manual
 * clock, calling StartPageTimer with the input and then Ck_pg_sw, which returns the id of the page
 * to show. The hand-driven clock lets the tests meet millisecond limits exactly. Further tests
 * cover the back links set by ResolveNextPage and the frame stepping of AnimatePageElements.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/kernel/address_book.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_switch.h"
#include "tests/frontend/pages/menu_fixture.h"

using namespace menu_fixture;

namespace {

// Pages with back pages of their own (40 + id); page 5 has a "confirm" element.
template <int Id>
void BuildPage(CMenuPage* page, CGameWorld*) {
    page->pageId = Id;
    // No test switches to the ids 42 to 46, so a back link that still holds one of them is known
    // to be untouched.
    page->backPageId = 40 + Id;
    if (Id == 5) SetElement(page, 0, "confirm", {{0, 0, 1, 1}}, 0, 0);
}

class Switching : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        RegisterPageBuilder(2, BuildPage<2>);
        RegisterPageBuilder(4, BuildPage<4>);
        RegisterPageBuilder(5, BuildPage<5>);
        RegisterPageBuilder(6, BuildPage<6>);
        ASSERT_NE(CreateFirstMenuPage(&k.world), nullptr);
        Ck_pg_sw(2);  // the switch check's clock starts here
    }
    // One frame of the menu process's switch steps: the id shown after it.
    int32_t RunFrame(int32_t id, uint32_t ms, int32_t input = 0) {
        // The clock moves before the steps, so both of them see this frame's time as already
        // passed.
        platform::AdvanceManualClock(ms);
        StartPageTimer(GetMenuPage(id), input);
        return Ck_pg_sw(id);
    }
};

}  // namespace

TEST_F(Switching, DelayRunsDownOverFrameTime) {
    CMenuPage* a = GetMenuPage(4);
    a->nextPageId = 5;
    a->switchPending = 1;
    a->switchDelay = 1500;
    // The count also caps the loop, so a switch that does not come fails the test instead of
    // hanging it.
    int frames = 0;
    int32_t id = 4;
    while (id == 4 && frames < 100) id = RunFrame(4, 100, 0), ++frames;
    // 15 frames of 100 ms use the delay up; the switch comes in the frame after.
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(id, 5);
    // Delay 0: the next frame switches.
    CMenuPage* b = GetMenuPage(5);
    b->nextPageId = 6;
    b->switchPending = 1;
    EXPECT_EQ(RunFrame(5, 16), 6);
}

TEST_F(Switching, AutoAdvanceWaitsItsDelayOrAClickAndStopsTheStreams) {
    // Listens on the stream group to catch the stop message that goes out when the page advances.
    auto* sound = new RecordingProcess(k, 99, "sound", nullptr, kGroupSoundStream);  // the kernel deletes it
    CMenuPage* a = GetMenuPage(4);
    a->autoAdvance = 1;
    a->autoDelay = 3000;
    a->nextPageId = 5;
    // The first frame starts the wait. 2999 ms later the page still stands, and 1 ms more
    // completes the 3000.
    EXPECT_EQ(RunFrame(4, 0), 4);
    EXPECT_EQ(RunFrame(4, 2999), 4);
    EXPECT_EQ(RunFrame(4, 1), 5);
    PostedMessage m{};
    sound->GetMessage(m);
    EXPECT_EQ(m.group, kGroupSoundStream);
    EXPECT_EQ(m.id, kSoundStopStreams);

    // Back on the page, a click ends the wait at once.
    GetMenuPage(5)->nextPageId = 4;
    GetMenuPage(5)->switchPending = 1;
    EXPECT_EQ(RunFrame(5, 10), 4);
    // The second visit starts a new wait: 10 ms without a click stays, and the click in the next
    // frame leaves long before 3000 ms.
    EXPECT_EQ(RunFrame(4, 10), 4);
    EXPECT_EQ(RunFrame(4, 10, kInputClick), 5);
}

TEST_F(Switching, BackLinksFollowTheThreeNavigationForms) {
    CMenuPage* a = GetMenuPage(4);
    CMenuPage* b = GetMenuPage(5);
    CMenuPage* c = GetMenuPage(6);
    // Forward: the target returns here.
    a->nextPageId = 5;
    EXPECT_EQ(ResolveNextPage(4), b);
    EXPECT_EQ(b->backPageId, 4);
    // "prev": back to the back page, which keeps its own back page.
    b->nextPageId = b->backPageId;
    // Without this flag the forward rule would make page 4 return to page 5, and going back would
    // bounce between the two. It is used up by one switch.
    b->backSkipOnce = 1;
    EXPECT_EQ(ResolveNextPage(5), a);
    EXPECT_EQ(a->backPageId, 44);
    EXPECT_EQ(b->backSkipOnce, 0);
    // A sub-page hands its own back page on.
    b->nextPageId = 6;
    // Page 6 receives page 5's own back page, 4, so going back from it passes over page 5.
    b->backInherit = 1;
    EXPECT_EQ(ResolveNextPage(5), c);
    EXPECT_EQ(c->backPageId, 4);
}

TEST_F(Switching, ConfirmBlinkStepsEvery76MsThenSwitchesOrLaunches) {
    CMenuPage* b = GetMenuPage(5);
    b->confirmBlink = 1;
    b->nextPageId = 6;
    std::vector<uint32_t> stepTimes;
    // The clock advances 1 ms per pass, so t is also the time since the blink began.
    for (uint32_t t = 0; t <= 600 && b->confirmBlink; ++t) {
        if (BlinkConfirm(b)) stepTimes.push_back(t);
        platform::AdvanceManualClock(1);
    }
    // Seven steps: one at once, then one every 76 ms up to 6 * 76 = 456. Afterwards the element is
    // back on frame 0 and the switch to page 6 is pending.
    EXPECT_EQ(stepTimes, (std::vector<uint32_t>{0, 76, 152, 228, 304, 380, 456}));
    EXPECT_EQ(b->switchPending, 1);
    EXPECT_EQ(b->currentFrame[0], 0);
    EXPECT_EQ(GetMenuResult(), kMenuStay);

    b->switchPending = 0;
    b->confirmBlink = 1;
    // This target is no page to show: when the blink ends, the menu result becomes kMenuFly, where
    // the first blink left kMenuStay.
    b->nextPageId = kPageLaunchFlight;
    for (int t = 0; t < 600 && b->confirmBlink; ++t) {
        BlinkConfirm(b);
        platform::AdvanceManualClock(1);
    }
    EXPECT_EQ(GetMenuResult(), kMenuFly);
}

TEST_F(Switching, AnimationsPlayOnceOrCycle) {
    CMenuPage* a = GetMenuPage(4);
    SetElement(a, 0, "once", {{0, 0, 1, 1}}, 0, 0);
    a->animating[0] = 1;
    a->frameDelay[0] = 200;
    a->loopFlag[0] = 0;
    SetElement(a, 1, "cycle", std::vector<Frame>(8, Frame{0, 0, 1, 1}), 0, 0);
    a->animating[1] = 1;
    a->frameDelay[1] = 200;
    a->lastFrame[1] = 100;  // beyond the frame count: cycles from the loop start
    a->loopStart[1] = 2;
    std::vector<int32_t> cycle;
    for (int step = 0; step < 12; ++step) {
        int32_t redraw = 0;
        AnimatePageElements(a, &redraw);
        if (redraw) cycle.push_back(a->currentFrame[1]);
        // One millisecond more than the 200 ms frame delay, so a step is due on the next pass.
        platform::AdvanceManualClock(201);
    }
    EXPECT_EQ(a->animating[0], 0);
    EXPECT_EQ(a->currentFrame[0], 0);
    // Eleven of the twelve passes ask for a redraw. The index climbs from 1 to 8 and then returns
    // to loopStart, 2, not to 0.
    EXPECT_EQ(cycle, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 2, 3, 4}));
    EXPECT_EQ(a->animating[1], 1);
}

TEST_F(Switching, HideAtEndHidesOnceStopped) {
    CMenuPage* a = GetMenuPage(4);
    SetElement(a, 0, "flash", {{0, 0, 1, 1}, {0, 0, 1, 1}}, 0, 0);
    a->animating[0] = 1;
    a->frameDelay[0] = 10;
    a->lastFrame[0] = 1;
    a->hideAtEnd[0] = 1;
    // Four passes, 11 ms apart against a delay of 10, are enough to reach the last frame, stop and
    // hide. The hide request is used up with it.
    for (int step = 0; step < 4; ++step) {
        int32_t redraw = 0;
        AnimatePageElements(a, &redraw);
        platform::AdvanceManualClock(11);
    }
    EXPECT_EQ(a->visible[0], 0);
    EXPECT_EQ(a->hideAtEnd[0], 0);
}

TEST_F(Switching, SwitchToAPageWithoutBuilderIsDroppedAndThePageStays) {
    CMenuPage* a = GetMenuPage(4);
    a->nextPageId = kPageLaunchFlight;
    a->switchPending = 1;
    a->dirty[0] = 1;
    capture.Clear();
    EXPECT_EQ(RunFrame(4, 16), 4);
    EXPECT_EQ(a->switchPending, 0);
    EXPECT_EQ(a->dirty[0], 0);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0], Line("AddToMenuList: Asked to add page 260, but cudn't find init data"));
    // The cleared switchPending keeps this second frame quiet; left set, it would ask for the
    // missing page again and add another report.
    EXPECT_EQ(RunFrame(4, 16), 4);
    EXPECT_EQ(Reports().size(), 1u);
}
