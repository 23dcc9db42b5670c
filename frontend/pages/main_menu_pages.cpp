// The main menu (4) and the single-player menu (5): the disc animation, the navigation
// strip, the message window and the four mode buttons of the top row.
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_builders.h"
#include "frontend/pages/page_elements.h"

namespace {

// "msg win": the background patch until a handler shows one of the four panels.
void BuildMessageWindow(CMenuPage* page, int32_t e, const ArtRect (&panels)[4]) {
    BuildPatch(page, e, "msg win", kMsgWinRest);
    for (const ArtRect& panel : panels) AddFrame(page, e, panel);
    page->enabled[e] = 1;
}

// Elements 0 to 10 and hot-spots 0 to 7, the part both menus share.
void BuildMenuFrame(CMenuPage* page, int32_t pageId, const ArtRect (&panels)[4], const ButtonArt (&modes)[4],
                    const int32_t (&modeTargets)[4], int32_t mainTarget) {
    BuildPageHeader(page, pageId);
    InitCdAnimElement(page);
    BuildNavStrip(page, 2);
    BuildMessageWindow(page, 6, panels);
    for (int32_t i = 0; i < 4; ++i) BuildButton(page, 7 + i, modes[i]);
    AddNavSpots(page, 0, mainTarget);
    for (int32_t i = 0; i < 4; ++i) AddButtonSpot(page, 4 + i, modes[i], modeTargets[i]);
}

ArtRect ModeAnimCell(int32_t row, int32_t cell) {
    const int32_t top = kModeAnimRows[row];
    return {cell * kModeAnimCell, top, (cell + 1) * kModeAnimCell, top + kModeAnimCell};
}

}  // namespace

void InitMainMenuPage(CMenuPage* page, CGameWorld*) {
    BuildMenuFrame(page, 4, kMsgPanels4, kMainMenuModes, {7, 30, 31, 39}, 0);
    // Slots 11 to 14 hold the animations in this order; their cells lie in kModeAnimNames' rows.
    struct SlotAnim {
        int32_t row;
        int32_t delay;
    };
    constexpr SlotAnim kSlots[4] = {{0, 100}, {2, 150}, {3, 175}, {1, 175}};
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t e = 11 + i;
        BeginElement(page, e, kModeAnimNames[kSlots[i].row], kModeAnimAt.x, kModeAnimAt.y);
        for (int32_t cell = 0; cell < 8; ++cell) AddFrame(page, e, ModeAnimCell(kSlots[i].row, cell));
        page->frameDelay[e] = kSlots[i].delay;
        page->animating[e] = 1;
        page->visible[e] = 0;
    }
    BuildPatch(page, 15, "anim pic", kAnimPicRest);
    for (int32_t row = 0; row < 4; ++row) AddFrame(page, 15, ModeAnimCell(row, 0));
    page->enabled[15] = 1;
}

void InitSinglePlayerPage(CMenuPage* page, CGameWorld*) {
    BuildMenuFrame(page, 5, kMsgPanels5, kSinglePlayerModes, {6, 0, 21, 10}, 4);
    for (int32_t i = 0; i < 4; ++i) BuildButton(page, 11 + i, kSinglePlayerPictures[i]);
}
