/*
 * Turns constant layout tables into the fields of a menu page record. BuildPageHeader comes first,
 * since it sets the table sizes and clears the per-element state that later steps set again. An
 * element starts with BeginElement, after which AddFrame and AddPosition append at the counts kept
 * in the page; buttons, patches and table elements are built on these two steps. Table-built pages
 * also pass one FrameStrip through their elements, and it hands out art cells in call order, so
 * the order of the table decides where frames lie. Hot-spots reuse the same rectangles as the
 * elements they cover.
 */
#include "frontend/pages/page_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/kernel/game_world.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_catalogue.h"

// A null text becomes an empty string, and the "%s" format keeps percent signs in the text
// literal. With a 4-byte field, "config" is stored as "con" plus the terminator.
void CopyField(char* field, size_t size, const char* text) {
    if (size == 0) return;
    std::snprintf(field, size, "%s", text ? text : "");
}

// An id without a catalogue entry gets its pageId stored and nothing else. A null label or a
// kNoLink page leaves the matching field as it was, so those fields rely on the values the record
// was constructed with.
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
    // Clears animating as well, so a builder that starts an element animating has to do it after
    // this call.
    for (int32_t e = 0; e < entry->elements; ++e) {
        page->currentFrame[e] = 0;
        page->positionIndex[e] = 0;
        page->animating[e] = 0;
    }
    page->hotSpots.count = entry->hotSpots;
}

// Slot 0 is refused because frames use surface 0 for the background, whose name BuildPageHeader
// stores.
void SetPageSurface(CMenuPage* page, int32_t slot, const char* member) {
    if (slot < 1 || slot >= kPageSurfaceSlots) return;
    CopyField(page->surfaceNames[slot], member);
}

// The data root is joined without a separator, so it has to end in one itself. With a null world
// the path is relative, such as "Animations\Anim_Credits.avi".
void SetVideoPath(CMenuPage* page, int32_t i, const CGameWorld* world, const char* file) {
    if (i < 0 || i >= kPageVideos) return;
    std::snprintf(page->videoPaths[i], sizeof page->videoPaths[i], "%sAnimations\\%s", world ? world->dataRoot : "",
                  file);
}

// Resets the frame count, so calling it again for the same element starts its frame list over. The
// position count starts at 1 because the spot given here is position 0.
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
    // A full frame list drops further frames and keeps those already stored.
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

// Frame order carries the meaning: 0 rest, 1 lit, 2 chosen. "1 player lite" rests at 64,37 to
// 122,71, so its size is 58 x 34; its lit frame is cut from 0,480 to 58,514 and its chosen one
// from 240,480 to 298,514. "config" has kNoFrame as its chosen point and stops at two frames.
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
    // Right and bottom are the exclusive edges of the rectangle, used unchanged as corners. The
    // casts need coordinates from 0 to 65535.
    const HotSpotPoint corners[4] = {{uint16_t(area.left), uint16_t(area.top)},
                                     {uint16_t(area.right), uint16_t(area.top)},
                                     {uint16_t(area.right), uint16_t(area.bottom)},
                                     {uint16_t(area.left), uint16_t(area.bottom)}};
    AddHotSpot(&page->hotSpots, h, name, label, 4, corners, target);
}

void AddButtonSpot(CMenuPage* page, int32_t h, const ButtonArt& button, int32_t target) {
    AddRectSpot(page, h, button.name, button.name, button.rest, target);
}

void AddNavSpots(CMenuPage* page, int32_t first, int32_t mainTarget, int32_t configTarget, int32_t exitTarget) {
    // Follows the order of kNavStrip (config, prev, main, exit), which differs from the order of
    // the parameters.
    const int32_t targets[4] = {configTarget, 0, mainTarget, exitTarget};
    for (int32_t i = 0; i < 4; ++i)
        AddRectSpot(page, first + i, kNavStrip[i].name, kNavStrip[i].name, kNavSpots[i], targets[i]);
}

// Fills a shelf from left to right and opens a new one below its tallest frame when the width no
// longer fits. With the top at 480, three 300 x 100 frames land at 0,480, then 302,480, then
// 0,582, because 604 + 300 exceeds 640.
ArtRect FrameStrip::Place(int32_t width, int32_t height) {
    constexpr int32_t kGap = 2;
    if (x_ + width > kPageWidth) {
        x_ = 0;
        y_ += shelf_ + kGap;
        shelf_ = 0;
    }
    const ArtRect placed{x_, y_, x_ + width, y_ + height};
    x_ += width + kGap;
    shelf_ = std::max(shelf_, height);
    return placed;
}

// Elements with the same digit size and key share one set of cells, so a row of wheels takes strip
// space once.
ArtRect FrameStrip::Digits(int32_t width, int32_t height, bool keyed) {
    for (size_t i = 0; i < digitCount_; ++i)
        if (digits_[i].width == width && digits_[i].height == height && digits_[i].keyed == keyed)
            return digits_[i].first;
    // The ten cells are reserved as one block with no gaps between them, which lets callers step
    // by the width alone. For 14 x 20 digits the block is 140 wide and digit 3 starts 42 to the
    // right of digit 0.
    const ArtRect all = Place(10 * width, height);
    const ArtRect first{all.left, all.top, all.left + width, all.bottom};
    // Once the array is full, a new set is still placed but not remembered, so asking for it again
    // places another copy.
    if (digitCount_ < digits_.size()) digits_[digitCount_++] = {width, height, keyed, first};
    return first;
}

void BuildTableElement(CMenuPage* page, int32_t e, const ElementArt& art, FrameStrip& strip) {
    BeginElement(page, e, art.name, art.rest.left, art.rest.top);
    const int32_t w = art.rest.Width(), h = art.rest.Height();
    switch (art.look) {
        case Look::Rest:
            AddFrame(page, e, art.rest);
            // Starts at 1 because frame 0 is the patch of the background itself and takes no strip
            // space.
            for (int32_t f = 1; f < art.frames; ++f) AddFrame(page, e, strip.Place(w, h));
            break;
        case Look::Strip:
            for (int32_t f = 0; f < art.frames; ++f) AddFrame(page, e, strip.Place(w, h));
            break;
        case Look::Digits: {
            const ArtRect zero = strip.Digits(w, h, art.flags & kKeyPink);
            for (int32_t f = 0; f < art.frames; ++f) AddFrame(page, e, zero.At(zero.left + f * w, zero.top));
            break;
        }
    }
    page->enabled[e] = art.flags & kEn ? 1 : 0;
    if (art.flags & kHid) page->visible[e] = 0;
    if (art.flags & kTop) page->layer[e] = 1;
    if (art.flags & kKeyPink) page->colorKey[e] = ElementColorKey{1, 255, 0, 247};
    // Comes after the pink key, so black wins when an entry carries both flags.
    if (art.flags & kKeyBlack) page->colorKey[e] = ElementColorKey{1, 0, 0, 0};
    page->frameDelay[e] = art.delay;
    if (art.flags & kAnim) page->animating[e] = 1;
}

void BuildTableElements(CMenuPage* page, int32_t first, std::span<const ElementArt> table, FrameStrip& strip) {
    for (size_t i = 0; i < table.size(); ++i) BuildTableElement(page, first + int32_t(i), table[i], strip);
}

// Copies the source rectangles and surfaces, not the pixels. Both elements need their BeginElement
// call first, and the source its frames, since only the frames present at this moment are copied.
void ShareFrames(CMenuPage* page, int32_t e, int32_t from) {
    if (from < 0 || from >= kMaxPageElements) return;
    for (int32_t f = 0; f < page->frameCount[from]; ++f)
        AddFrame(page, e, ArtRect{page->srcLeft[from][f], page->srcTop[from][f], page->srcRight[from][f],
                                  page->srcBottom[from][f]},
                 page->frameSurface[from][f]);
}

// BeginElement leaves the count at 1, so the first call fills position 1.
void AddPosition(CMenuPage* page, int32_t e, int32_t x, int32_t y) {
    if (e < 0 || e >= kMaxPageElements) return;
    const int32_t p = page->positionCount[e];
    if (p >= kMaxElementPositions) return;
    page->screenX[e][p] = x;
    page->screenY[e][p] = y;
    page->positionCount[e] = p + 1;
}

// Names are compared exactly, case included, and the first match wins.
const ElementArt* FindElementArt(std::span<const ElementArt> table, const char* name) {
    for (const ElementArt& art : table)
        if (std::strcmp(art.name, name) == 0) return &art;
    return nullptr;
}

void AddTableSpots(CMenuPage* page, std::span<const SpotArt> spots, std::span<const ElementArt> table) {
    for (const SpotArt& spot : spots) {
        const char* label = spot.label ? spot.label : spot.name;
        ArtRect area = spot.area;
        // A width of 0 marks an area left out of the table. The element is looked up by label, not
        // by name, so a spot can carry its own name and still take another element's rectangle.
        if (area.Width() == 0) {
            const ElementArt* art = FindElementArt(table, label);
            if (!art) continue;  // never at 0,0: the builder tests find the slot left empty
            area = art->rest;
        }
        AddRectSpot(page, spot.slot, spot.name, label, area, spot.target);
    }
}
