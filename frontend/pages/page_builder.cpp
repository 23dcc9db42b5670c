#include "frontend/pages/page_builder.h"

#include <cstdio>
#include <cstring>

#include "app/kernel/game_world.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_catalogue.h"

void CopyField(char* field, size_t size, const char* text) {
    if (size == 0) return;
    std::snprintf(field, size, "%s", text ? text : "");
}

void BuildPageHeader(CMenuPage* page, int32_t pageId) {
    page->pageId = pageId;
    const PageCatalogueEntry* entry = FindCatalogueEntry(pageId);
    if (!entry) return;
    if (entry->label) CopyField(page->name, entry->label);
    CopyField(page->backgroundNames[0], entry->background);
    if (entry->back != kNoLink) page->backPageId = entry->back;
    if (entry->next != kNoLink) page->nextPageId = entry->next;
    page->autoAdvance = 0;
    page->autoDelay = 0;
    page->switchPending = 0;
    page->elementCount = entry->elements;
    for (int32_t e = 0; e < entry->elements; ++e) {
        page->currentFrame[e] = 0;
        page->positionIndex[e] = 0;
        page->animating[e] = 0;
    }
    page->hotSpots.count = entry->hotSpots;
}

void SetPageSurface(CMenuPage* page, int32_t slot, const char* member) {
    if (slot < 1 || slot >= kPageSurfaceSlots) return;
    CopyField(page->surfaceNames[slot], member);
}

void SetVideoPath(CMenuPage* page, int32_t i, const CGameWorld* world, const char* file) {
    if (i < 0 || i >= kPageVideos) return;
    std::snprintf(page->videoPaths[i], sizeof page->videoPaths[i], "%sAnimations\\%s", world ? world->dataRoot : "",
                  file);
}

void BeginElement(CMenuPage* page, int32_t e, const char* name, int32_t x, int32_t y) {
    if (e < 0 || e >= kMaxPageElements) return;
    CopyField(page->elementNames[e], name);
    page->frameCount[e] = 0;
    page->positionCount[e] = 1;
    page->screenX[e][0] = x;
    page->screenY[e][0] = y;
}

void AddFrame(CMenuPage* page, int32_t e, const ArtRect& source, int32_t surface) {
    if (e < 0 || e >= kMaxPageElements) return;
    const int32_t f = page->frameCount[e];
    if (f >= kMaxElementFrames) return;
    page->srcLeft[e][f] = source.left;
    page->srcTop[e][f] = source.top;
    page->srcRight[e][f] = source.right;
    page->srcBottom[e][f] = source.bottom;
    page->frameSurface[e][f] = surface;
    page->frameCount[e] = f + 1;
}

void BuildPatch(CMenuPage* page, int32_t e, const char* name, const ArtRect& rest) {
    BeginElement(page, e, name, rest.left, rest.top);
    AddFrame(page, e, rest);
}

void BuildButton(CMenuPage* page, int32_t e, const ButtonArt& button) {
    BuildPatch(page, e, button.name, button.rest);
    AddFrame(page, e, button.LitFrame());
    if (button.Frames() == 3) AddFrame(page, e, button.ChosenFrame());
    page->enabled[e] = 1;
}

void BuildNavStrip(CMenuPage* page, int32_t first) {
    for (int32_t i = 0; i < 4; ++i) BuildButton(page, first + i, kNavStrip[i]);
}

void AddRectSpot(CMenuPage* page, int32_t h, const char* name, const char* label, const ArtRect& area,
                 int32_t target) {
    const HotSpotPoint corners[4] = {{uint16_t(area.left), uint16_t(area.top)},
                                     {uint16_t(area.right), uint16_t(area.top)},
                                     {uint16_t(area.right), uint16_t(area.bottom)},
                                     {uint16_t(area.left), uint16_t(area.bottom)}};
    AddHotSpot(&page->hotSpots, h, name, label, 4, corners, target);
}

void AddButtonSpot(CMenuPage* page, int32_t h, const ButtonArt& button, int32_t target) {
    AddRectSpot(page, h, button.name, button.name, button.rest, target);
}

void AddNavSpots(CMenuPage* page, int32_t first, int32_t mainTarget) {
    const int32_t targets[4] = {70, 0, mainTarget, 46};
    for (int32_t i = 0; i < 4; ++i)
        AddRectSpot(page, first + i, kNavStrip[i].name, kNavStrip[i].name, kNavSpots[i], targets[i]);
}
