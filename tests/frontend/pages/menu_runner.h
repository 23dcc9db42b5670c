#pragma once
// Runs the current page the way the menu process's frame step does (the auto-advance timer,
// the pending switch, the draw on entry, the hover step, the redraw, the confirm blink and the
// animations, loading a new page's bitmaps in the frame after the switch), then the blit
// manager's drawing pass and flush. Input comes in between frames, as the message drain at the
// end of a frame brings it.
#include <cstdint>

#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_list.h"
#include "frontend/pages/page_surfaces.h"
#include "frontend/pages/page_switch.h"
#include "frontend/pages/screen_dispatch.h"
#include "platform/base/clock.h"
#include "render/blit/blt_manager.h"

namespace menu_fixture {

class MenuRunner {
public:
    MenuRunner(CGameWorld* world, CBltManager* blt) : world_(world), blt_(blt) {}

    // The first page's bitmaps, as the first frame's load request loads them.
    bool Start() { return dd_loadpage(GetMenuPage(int32_t(world_->currentPage))) == 1; }

    void Move(int32_t x, int32_t y) { mouse_ = PackPoint(x, y); }
    void Click(int32_t x, int32_t y) {
        MenuDispatchClick(Page(), PackPoint(x, y), world_);
        lastInput_ = kInputClick;
        redraw_ = 1;
    }

    // One frame after `ms` milliseconds; false when a step failed.
    bool Frame(uint32_t ms) {
        platform::AdvanceManualClock(ms);
        CMenuPage* page = Page();
        if (!loading_) {
            StartPageTimer(page, lastInput_);
            const int32_t id = Ck_pg_sw(page->pageId);
            if (id != page->pageId) {
                blt_->SkipOnce();
                page->bitmap.reset();
                page->surfaces[0].reset();
                world_->currentPage = uint32_t(id);
                page = Page();
                entered_ = 1;
                if (!page->bitmap) loading_ = 1;
            }
            if (!loading_) {
                if (entered_) {
                    MenuDispatchDraw(page, world_);
                    redraw_ = 1;
                }
                if (MenuMouseOver(page, entered_, mouse_, world_)) redraw_ = 1;
                if (redraw_) {
                    redraw_ = 0;
                    if (!up_pg(page)) return false;
                }
                if (page->confirmBlink && BlinkConfirm(page)) redraw_ = 1;
                AnimatePageElements(page, &redraw_);
                entered_ = 0;
            }
        } else {
            if (!dd_loadpage(page)) return false;
            loading_ = 0;
        }
        lastInput_ = 0;
        return blt_->Run() == 1 && blt_->Flush() == 1;
    }

    CMenuPage* Page() const { return GetMenuPage(int32_t(world_->currentPage)); }

private:
    CGameWorld* world_;
    CBltManager* blt_;
    uint32_t mouse_ = PackPoint(320, 240);
    int32_t entered_ = 1, redraw_ = 1, loading_ = 0, lastInput_ = 0;
};

}  // namespace menu_fixture
