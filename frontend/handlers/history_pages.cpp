// The historical data page and its story pages, which the pilot leafs through.
#include <cstring>

#include "app/kernel/address_book.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

bool IsStory(const HotSpotHit* hit) { return hit && std::strncmp(hit->name, "story ", 6) == 0; }

void SetVisible(CMenuPage* page, int32_t element, int32_t visible) {
    if (element < 0) return;
    page->visible[element] = visible;
    page->dirty[element] = 1;
}

// The index is used unchecked: callers must have ruled out a negative one.
void ShowText(CMenuPage* page, int32_t text, int32_t frame) {
    page->currentFrame[text] = frame;
    page->dirty[text] = 1;
}

}  // namespace

int sel_HistoricalData(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    if (!hit) return 1;
    if (message == kMenuHover && (OnNavigationStrip(hit) || IsStory(hit))) MarkElement(page, hit->name, 1);
    // FollowNavigationStrip gets each click first; a story is looked at only when the strip did
    // not take it.
    if (message != kMenuClick || FollowNavigationStrip(page, hit)) return 1;
    if (IsStory(hit)) {
        PlayMenuSound(kSoundMenuButton);
        SwitchToPage(page, hit->target);
    }
    return 1;
}

// The text element's current frame is the only record of the place in the story, and the
// visibility of "back" and "next" tells which way the pilot can still go. Drawing the page starts
// again at frame 0.
int sel_HistoryPage(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    const int32_t back = PageElement(page, "back"), next = PageElement(page, "next"), text = PageElement(page, "text");
    if (message == kMenuDraw) {
        SetVisible(page, back, 0);
        SetVisible(page, next, 1);
        if (text >= 0) ShowText(page, text, 0);
        return 1;
    }
    if (!hit) return 1;
    if (message == kMenuHover) {
        if (HitNamed(hit, "next") || HitNamed(hit, "back")) MarkElement(page, hit->name, 1);
        if (HitNamed(hit, "rtn")) MarkElement(page, "rtn 2 history data", 1);
        return 1;
    }
    if (message != kMenuClick) return 1;
    if (HitNamed(hit, "rtn")) {
        PlayMenuSound(kSoundMenuClick);
        SwitchBack(page);
        return 1;
    }
    if (text < 0) return 1;
    // The hot spot can be hit while its button is hidden, so visibility decides whether the click
    // counts.
    if (HitNamed(hit, "next") && next >= 0 && page->visible[next]) {
        PlayMenuSound(kSoundMenuClick);
        const int32_t n = page->currentFrame[text] + 1;
        if (n < page->frameCount[text]) {
            ShowText(page, text, n);
            SetVisible(page, back, 1);
            // With three frames, "next" goes from 0 to 1 and shows "back", then from 1 to 2 and
            // hides "next" on the last frame.
            if (n == page->frameCount[text] - 1) SetVisible(page, next, 0);
        }
    } else if (HitNamed(hit, "back") && back >= 0 && page->visible[back]) {
        PlayMenuSound(kSoundMenuClick);
        const int32_t p = page->currentFrame[text] - 1;
        if (p > 0) {
            ShowText(page, text, p);
        } else {
            ShowText(page, text, 0);
            SetVisible(page, back, 0);
        }
        // After a step back there is a later frame again, so "next" returns even if the last frame
        // had hidden it.
        SetVisible(page, next, 1);
    }
    return 1;
}
