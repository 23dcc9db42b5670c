/*
 * Routes menu messages to the handler registered for the page's id. Registration stores a handler
 * in one of two members of the page's slot, as PageTakesValue decides, and the MenuDispatch
 * functions choose which pages a message may reach before Call looks up the slot and invokes it.
 * The handler table is shared by all of them, so a message sent before registration or after
 * ClearPageHandlers is dropped without a report.
 */
#include "frontend/pages/screen_dispatch.h"

#include <algorithm>
#include <initializer_list>

#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_page.h"

namespace {

constexpr int32_t kSetupPage = 70;
constexpr int32_t kJoystickPage = 3;

struct HandlerSlot {
    PageHandler plain = nullptr;
    PageValueHandler withValue = nullptr;
};

// Indexed directly by page id, so it needs 71 slots for ids 0 to 70.
HandlerSlot gHandlers[kMaxPageId + 1];

bool OneOf(int32_t id, std::initializer_list<int32_t> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool ValidId(int32_t id) { return id >= 0 && id <= kMaxPageId; }

void Call(CMenuPage* page, int32_t message, HotSpotHit* hit, int32_t value, CGameWorld* world) {
    if (!ValidId(page->pageId)) return;
    const HandlerSlot& slot = gHandlers[page->pageId];
    if (slot.withValue)
        slot.withValue(message, hit, page, value, world);
    else if (slot.plain)
        slot.plain(message, hit, page, world);
}

}  // namespace

bool PageTakesValue(int32_t pageId) { return OneOf(pageId, {7, 30, 31, 39, 40, 43, 44, 46, 47}); }

int RegisterPageHandler(int32_t pageId, PageHandler handler) {
    // Together with the opposite test in the other overload, this keeps at most one member of a
    // slot set.
    if (!ValidId(pageId) || PageTakesValue(pageId)) return 0;
    gHandlers[pageId].plain = handler;
    return 1;
}

int RegisterPageHandler(int32_t pageId, PageValueHandler handler) {
    if (!ValidId(pageId) || !PageTakesValue(pageId)) return 0;
    gHandlers[pageId].withValue = handler;
    return 1;
}

void ClearPageHandlers() { std::fill(std::begin(gHandlers), std::end(gHandlers), HandlerSlot{}); }

void MenuDispatchClick(CMenuPage* page, uint32_t packedPoint, CGameWorld* world) {
    if (page->pageId == kSetupPage) {
        Call(page, kMenuClick, nullptr, 0, world);
        return;
    }
    if (HotSpotHit* hit = HitTestHotSpots(page, packedPoint)) Call(page, kMenuClick, hit, 0, world);
}

void MenuDispatchHover(CMenuPage* page, HotSpotHit* hit, CGameWorld* world) {
    Call(page, kMenuHover, page->pageId == kSetupPage ? nullptr : hit, 0, world);
}

void MenuDispatchDraw(CMenuPage* page, CGameWorld* world) { Call(page, kMenuDraw, nullptr, 0, world); }

void MenuDispatchKey(CMenuPage* page, int32_t key, CGameWorld* world) {
    // The key travels in the value argument, which plain handlers don't receive; all four pages
    // here are value pages, so it reaches them.
    if (OneOf(page->pageId, {7, 30, 31, 43})) Call(page, kMenuKey, nullptr, key, world);
}

void MenuDispatchNetUpdate(CMenuPage* page, CGameWorld* world) {
    if (OneOf(page->pageId, {30, 31, 39, 40, 43, 44})) Call(page, kMenuNetUpdate, nullptr, 0, world);
}

void MenuDispatchJoystick(CMenuPage* page, CGameWorld* world) {
    if (page->pageId == kJoystickPage) Call(page, kMenuJoystick, nullptr, 0, world);
}
