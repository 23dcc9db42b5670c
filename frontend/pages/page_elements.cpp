/*
 * Sets up and switches groups of elements that pages have in common. The Init functions write the
 * two disc sprites into fixed slots, while the other functions find their elements by name, so
 * they work wherever a page has placed them. Visibility changes go through Show, which also marks
 * the element dirty; button changes add the enabled flag on top. The page has to hold the named
 * elements before these switches are used.
 */
#include "frontend/pages/page_elements.h"

#include <cstring>
#include <initializer_list>

#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_page.h"

namespace {

// The unlit frames are the background patch at the element's own position, so drawing one restores
// the page. Run it after BuildPageHeader, which would clear the animating flag again.
void InitFlasher(CMenuPage* page, int e, const char* name, const ArtRect& unlit, const ArtRect& lit) {
    std::strncpy(page->elementNames[e], name, kElementNameSize - 1);
    page->frameCount[e] = 8;
    page->frameDelay[e] = 175;
    page->animating[e] = 1;
    page->enabled[e] = 0;
    page->visible[e] = 0;
    page->positionCount[e] = 1;
    page->screenX[e][0] = unlit.left;
    page->screenY[e][0] = unlit.top;
    for (int f = 0; f < 8; ++f) {
        // Frames 0, 2, 4 and 6 are unlit; 1, 3, 5 and 7 are lit.
        const ArtRect& r = f % 2 ? lit : unlit;
        page->srcLeft[e][f] = r.left;
        page->srcTop[e][f] = r.top;
        page->srcRight[e][f] = r.right;
        page->srcBottom[e][f] = r.bottom;
        page->frameSurface[e][f] = 0;
    }
}

// Rewinds to frame 0 and sets the range 0 to 7, matching the eight frames InitFlasher made; a
// changed frame count has to be changed in both.
void StartFlasher(CMenuPage* page, const char* name) {
    const int32_t e = FindPageElement(page, name);
    page->dirty[e] = 1;
    page->visible[e] = 1;
    page->currentFrame[e] = 0;
    page->lastTick[e] = 0;
    page->animating[e] = 1;
    page->loopStart[e] = 0;
    page->lastFrame[e] = 7;
    page->hideAtEnd[e] = 0;
}

// Sets dirty when hiding too, since the spot changes either way.
void Show(CMenuPage* page, const char* name, int32_t on) {
    const int32_t e = FindPageElement(page, name);
    page->dirty[e] = 1;
    page->visible[e] = on;
}

// Keeps visible and enabled equal, so a hidden button is also disabled.
void ShowButton(CMenuPage* page, const char* name, int32_t on) {
    Show(page, name, on);
    page->enabled[FindPageElement(page, name)] = on;
}

void ShowButtons(CMenuPage* page, std::initializer_list<const char*> names, int32_t on) {
    for (const char* name : names) ShowButton(page, name, on);
}

void ShowSlot(CMenuPage* page, std::initializer_list<const char*> marks, const char* returnButton, int32_t on) {
    for (const char* mark : marks) Show(page, mark, on);
    ShowButton(page, returnButton, on);
    // A return button reappears in its rest frame, whatever frame it had when hidden.
    if (on) page->currentFrame[FindPageElement(page, returnButton)] = 0;
}

}  // namespace

void InitCdAnimElement(CMenuPage* page) { InitDiscAnimations(page, 0, kCdAnimLit, kLiteAnimLit); }

// Lit cells must match the rest patches in size: 34 x 82 for the cd, 25 x 24 for the lite.
void InitDiscAnimations(CMenuPage* page, int32_t first, const ArtRect& cdLit, const ArtRect& liteLit) {
    InitFlasher(page, first, "cd anim", kCdAnimRest, cdLit);
    InitFlasher(page, first + 1, "lite anim", kLiteAnimRest, liteLit);
}

void SetCdAnimState(CMenuPage* page) {
    StartFlasher(page, "cd anim");
    StartFlasher(page, "lite anim");
}

void SetWeaponButtons(CMenuPage* page, int32_t on) {
    ShowButtons(page, {"EPSP btn", "APL-25 btn", "ML-50 btn", "ACP btn"}, on);
}

void SetUSWeaponButton(CMenuPage* page, int32_t button, int32_t on) {
    // Index 0 is button 1, and the order differs from the list in SetWeaponButtons.
    static const char* const kButtons[] = {"EPSP btn", "ACP btn", "ML-50 btn", "APL-25 btn"};
    if (button >= 1 && button <= 4) ShowButton(page, kButtons[button - 1], on);
}

void SetDaduzWeaponButtons(CMenuPage* page, int32_t on) {
    ShowButtons(page, {"Z-ACP btn", "WPP btn", "HP-200 btn"}, on);
}

void HideWeaponPictures(CMenuPage* page) {
    Show(page, "Weapon Pics Center", 0);
    Show(page, "Weapon Pics Wings", 0);
}

void SetWeaponPlacement(CMenuPage* page, const char* slot, int32_t on) {
    if (std::strcmp(slot, "wings") == 0) {
        ShowSlot(page, {"weapon placement left", "weapon placement right"}, "rtn wing btn", on);
    } else if (std::strcmp(slot, "center") == 0) {
        // The centre slot has a single mark, where the wings have a left and a right one.
        ShowSlot(page, {"weapon placement center"}, "rtn center btn", on);
    } else if (!on) {
        for (const char* mark : {"weapon placement left", "weapon placement right", "weapon placement center"})
            Show(page, mark, 0);
        ShowButtons(page, {"rtn wing btn", "rtn center btn"}, 0);
    }
}
