/*
 * Helpers through which page handlers request a page switch, change named elements and test what
 * was hit. They act by writing fields of CMenuPage: a switch is only recorded, and an element
 * change sets its dirty flag. Element names go through PageElement, so a name the page lacks is
 * ignored.
 */
#include "frontend/handlers/page_navigation.h"

#include <algorithm>
#include <cstring>

#include "app/kernel/address_book.h"
#include "app/kernel/app_services.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_page.h"

void SwitchToPage(CMenuPage* page, int32_t target) {
    page->nextPageId = target;
    page->switchPending = 1;
}

void SwitchBack(CMenuPage* page) { SwitchKeepingBack(page, page->backPageId); }

// A later SwitchToPage replaces the target but leaves both back fields as set here.
void SwitchKeepingBack(CMenuPage* page, int32_t target) {
    page->nextPageId = target;
    page->backInherit = 0;
    page->backSkipOnce = 1;
    page->switchPending = 1;
}

void PlayMenuSound(uint32_t sound) { SendToPostOffice(kGroupSound, sound, 0, 0, 0); }

void MarkElementHeld(CMenuPage* page, const char* name, int32_t frame) {
    const int32_t e = PageElement(page, name);
    // With 3 frames, a request for 7 gives 2. The inner max keeps the upper bound at 0 for an
    // element without frames, since std::clamp needs low <= high.
    if (e >= 0) MarkElement(page, name, std::clamp(frame, 0, std::max(page->frameCount[e] - 1, 0)));
}

int32_t PageElement(const CMenuPage* page, const char* name) {
    const int32_t index = FindPageElement(page, name);
    // FindPageElement's 0 is also its answer for a name the page does not have.
    if (index == 0 && (page->elementCount == 0 || std::strcmp(page->elementNames[0], name) != 0)) return -1;
    return index;
}

void MarkElement(CMenuPage* page, const char* name, int32_t frame) {
    const int32_t e = PageElement(page, name);
    if (e < 0) return;
    page->dirty[e] = 1;
    // Stored unchecked; MarkElementHeld is the variant that limits the frame.
    page->currentFrame[e] = frame;
}

void SetElementVisible(CMenuPage* page, const char* name, bool visible) {
    const int32_t e = PageElement(page, name);
    if (e < 0) return;
    page->visible[e] = visible ? 1 : 0;
    page->dirty[e] = 1;
}

void PlayElement(CMenuPage* page, const char* name, int32_t lastFrame, bool loop) {
    const int32_t e = PageElement(page, name);
    if (e < 0) return;
    page->visible[e] = 1;
    page->dirty[e] = 1;
    page->currentFrame[e] = 0;
    // Cleared with the frame so that a replay carries over no timing from an earlier run.
    page->lastTick[e] = 0;
    page->animating[e] = 1;
    page->loopStart[e] = 0;
    page->lastFrame[e] = lastFrame;
    page->loopFlag[e] = loop ? 1 : 0;
}

bool HitNamed(const HotSpotHit* hit, const char* name) { return hit && std::strcmp(hit->name, name) == 0; }

bool OnNavigationStrip(const HotSpotHit* hit) {
    return HitNamed(hit, "config") || HitNamed(hit, "prev") || HitNamed(hit, "main") || HitNamed(hit, "exit");
}

// False, with no sound played, leaves the hit for the caller to handle.
bool FollowNavigationStrip(CMenuPage* page, const HotSpotHit* hit) {
    if (!OnNavigationStrip(hit)) return false;
    PlayMenuSound(kSoundMenuClick);
    // "prev" goes to the page's backPageId, not to the spot's own target.
    if (HitNamed(hit, "prev"))
        SwitchBack(page);
    else
        SwitchToPage(page, hit->target);
    return true;
}
