/*
 * Decides when one menu page gives way to another and steps element animations by clock
 * differences in milliseconds. StartPageTimer and BlinkConfirm raise switchPending on the page
 * record; Ck_pg_sw picks it up, counts down the delay and takes the target from ResolveNextPage.
 * The timer state sits in the shared menu module, while frames and ticks are kept per element on
 * the record.
 */
#include "frontend/pages/page_switch.h"

#include <algorithm>
#include <iterator>

#include "app/kernel/address_book.h"
#include "app/kernel/app_services.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_list.h"
#include "frontend/pages/page_surfaces.h"
#include "platform/base/clock.h"

namespace {

constexpr uint32_t kBlinkStepMs = 75;  // a step comes once more than this has passed
constexpr int32_t kBlinkLastFrame = 6;

// Signed, so a counter that wrapped still gives the small difference.
int32_t Since(uint32_t then) { return int32_t(platform::ClockMs() - then); }

}  // namespace

void StartPageTimer(CMenuPage* page, int32_t lastInputKind) {
    MenuModule& m = Menu();
    // A changed page id marks the entry to a page; timerFirstCall makes the first call count as
    // one even if the ids happen to match.
    if (page->pageId != m.timerPageId || m.timerFirstCall) {
        m.timerFirstCall = 0;
        if (page->autoAdvance) {
            m.timerRunning = 1;
            m.timerStart = platform::ClockMs();
        }
    }
    m.timerPageId = page->pageId;
    // A click counts only while the timer runs. Clearing timerRunning keeps later calls on the
    // same page from requesting the switch again.
    if (m.timerRunning && (lastInputKind == kInputClick || Since(m.timerStart) >= page->autoDelay)) {
        m.timerRunning = 0;
        page->switchPending = 1;
        SendToPostOffice(kGroupSoundStream, kSoundStopStreams, 0, 0, 0);
    }
}

int32_t Ck_pg_sw(int32_t pageId) {
    MenuModule& m = Menu();
    const uint32_t now = platform::ClockMs();
    const int32_t elapsed = int32_t(now - m.lastSwitchCheck);
    // Updated on every call, before the early returns, so elapsed covers one interval between
    // calls and not the whole time since the last switch.
    m.lastSwitchCheck = now;
    CMenuPage* page = GetMenuPage(pageId);
    if (!page || !page->switchPending) return pageId;
    // The call that uses up the delay still returns the old page. A delay of 100 at 40 ms per call
    // goes to 60, 20 and -20, and the fourth call switches.
    if (page->switchDelay > 0) {
        page->switchDelay -= elapsed;
        return pageId;
    }
    // Cleared before the target is looked up, so a missing target is not tried again on each call.
    page->switchPending = 0;
    std::fill(std::begin(page->dirty), std::end(page->dirty), 0);
    CMenuPage* target = ResolveNextPage(pageId);
    if (!target) return pageId;
    // Released only once a target exists, so a page that stays keeps its associated bitmaps.
    PageSurfacesRelease(page);
    return target->pageId;
}

// Changes the back links, so call it once per switch: a second call no longer sees backSkipOnce.
// Going from page 10 to 13 normally gives 13 the back page 10; if 10 has backInherit and back page
// 7, 13 gets 7.
CMenuPage* ResolveNextPage(int32_t pageId) {
    CMenuPage* page = GetMenuPage(pageId);
    if (!page) return nullptr;
    CMenuPage* target = GetMenuPage(page->nextPageId);
    if (!target) return nullptr;
    if (page->backInherit)
        target->backPageId = page->backPageId;
    else if (page->backSkipOnce)
        page->backSkipOnce = 0;
    else
        target->backPageId = page->pageId;
    return target;
}

int32_t BlinkConfirm(CMenuPage* page) {
    const int32_t e = FindPageElement(page, "confirm");
    const uint32_t now = platform::ClockMs();
    // Back-dates the tick by 76 ms, so the step out of frame 0 comes at once.
    if (page->currentFrame[e] == 0) page->lastTick[e] = int32_t(now - kBlinkStepMs - 1);
    if (Since(uint32_t(page->lastTick[e])) <= int32_t(kBlinkStepMs)) return 0;
    ++page->currentFrame[e];
    page->lastTick[e] = int32_t(now);
    // The seventh step takes the frame to 7 and ends the blink; the reset to 0 readies the element
    // for the next one.
    if (page->currentFrame[e] > kBlinkLastFrame) {
        if (page->nextPageId == kPageLaunchFlight) SetMenuResult(kMenuFly);
        page->switchPending = 1;
        page->confirmBlink = 0;
        page->currentFrame[e] = 0;
    }
    return 1;
}

void AnimatePageElements(CMenuPage* page, int32_t* redraw) {
    const uint32_t now = platform::ClockMs();
    for (int32_t e = 0; e < std::min(page->elementCount, int32_t(kMaxPageElements)); ++e) {
        if (!page->animating[e]) continue;
        // A tick of 0 means not yet started: this call only starts the clock, and the first step
        // waits for the frame delay.
        if (page->lastTick[e] == 0) page->lastTick[e] = int32_t(now);
        if (now - uint32_t(page->lastTick[e]) <= uint32_t(page->frameDelay[e])) continue;
        ++page->currentFrame[e];
        page->lastTick[e] = int32_t(now);
        // With lastFrame 3, the step to 4 ends the animation and leaves frame 0 if loopFlag is
        // set, otherwise frame 3. hideAtEnd works once and then clears itself.
        if (page->currentFrame[e] > page->lastFrame[e]) {
            page->animating[e] = 0;
            page->currentFrame[e] = page->loopFlag[e] ? 0 : page->lastFrame[e];
            if (page->hideAtEnd[e]) {
                page->visible[e] = 0;
                page->hideAtEnd[e] = 0;
            }
        } else if (page->currentFrame[e] > page->frameCount[e]) {
            page->currentFrame[e] = page->loopStart[e];
        }
        *redraw = 1;
    }
}
