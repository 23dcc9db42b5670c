/*
 * Loads a page's bitmaps into its surface slots and turns its element arrays into blits.
 * dd_loadpage fills the slots on entry; up_pg then queues the background through dd_uppgsurf and
 * the elements through dd_up_pgblt, which loads an empty slot on demand. The device and the blit
 * manager are read from the shared menu state, so PageSurfaceContext has to set them before a page
 * is loaded or drawn.
 */
#include "frontend/pages/page_surfaces.h"

#include <algorithm>
#include <memory>

#include "app/report/message_report.h"
#include "app/surfaces/bitmap_surfaces.h"
#include "app/surfaces/surface_drawing.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"
#include "render/blit/blt_manager.h"

namespace {

constexpr platform::Rect kScreen{0, 0, 640, 480};

std::shared_ptr<platform::Surface> Load(const char* name) {
    return LoadBitmapSurface(Menu().display, name, 0, 0, GetMenuArtArchive());
}

int Queue(platform::Surface* surface, const platform::Rect& source, int32_t x, int32_t y, bool keyed) {
    CBltManager* blt = Menu().blt;
    if (!blt) return 0;
    return blt->AddStaticBlt(x, y, surface, source, keyed ? platform::kFastSrcColorKey : platform::kFastNoColorKey);
}

// The element's frame and position taken from the page data; false when either lies outside
// what the element holds, so the element is left out.
bool ElementPlace(const CMenuPage* page, int e, int32_t* frame, int32_t* position) {
    *frame = page->currentFrame[e];
    *position = page->positionIndex[e];
    // The counts are capped at the array sizes, so a larger count in the page data cannot carry an
    // index past the arrays. With a frameCount of 3, frames 0 to 2 pass; with 0, the element is
    // left out.
    const int32_t frames = std::min(page->frameCount[e], int32_t(kMaxElementFrames));
    const int32_t positions = std::min(page->positionCount[e], int32_t(kMaxElementPositions));
    return *frame >= 0 && *frame < frames && *position >= 0 && *position < positions;
}

}  // namespace

void PageSurfaceContext(platform::DisplayDevice* display, CBltManager* blt) {
    Menu().display = display;
    Menu().blt = blt;
}

int dd_loadpage(CMenuPage* page) {
    page->bitmap.reset();
    const int32_t index = page->backgroundIndex;
    const char* name = index >= 0 && index < kBackgroundNames ? page->backgroundNames[index] : "";
    page->bitmap = Load(name);
    // Slot 0 shares ownership of the page bitmap, so elements can take frames from the background
    // through the same slot lookup. After a failed load both pointers are null.
    page->surfaces[0] = page->bitmap;
    if (!page->bitmap) {
        MessageReport("274-dd_loadpage Err: Failed loading page: %s", name);
        return 0;
    }
    for (int k = 1; k < kPageSurfaceSlots; ++k) {
        if (!page->surfaceLoad[k]) continue;
        page->surfaces[k] = Load(page->surfaceNames[k]);
        if (!page->surfaces[k]) {
            MessageReport("275-dd_loadpage Err: Failed loading associated surface: %s", page->surfaceNames[k]);
            // Stops at the first failure: slots loaded before it stay loaded, and later ones are
            // not tried.
            return 0;
        }
    }
    return 1;
}

int dd_load_assc_surf(CMenuPage* page, int32_t slot) {
    if (slot < 1 || slot >= kPageSurfaceSlots) return 0;
    page->surfaces[slot].reset();
    page->surfaces[slot] = Load(page->surfaceNames[slot]);
    if (!page->surfaces[slot]) {
        MessageReport("276-dd_load_assc_surf: Fail to find associated surface %s", page->surfaceNames[slot]);
        return 0;
    }
    return 1;
}

int PageSurfacesRelease(CMenuPage* page) {
    // Starts at 1, so the page bitmap and its share in slot 0 stay loaded.
    for (int k = 1; k < kPageSurfaceSlots; ++k) page->surfaces[k].reset();
    return 1;
}

int dd_uppgsurf(CMenuPage* page, const platform::Rect& source, int32_t x, int32_t y) {
    if (!page->bitmap) return -1;
    return Queue(page->bitmap.get(), source, x, y, false);
}

// Returns 0 only when an associated bitmap cannot be loaded; a slot that is not drawn counts as
// success, so up_pg goes on with the next element.
int dd_up_pgblt(CMenuPage* page, int32_t slot, const platform::Rect& source, int32_t x, int32_t y,
                const ElementColorKey& key) {
    if (slot < 0 || slot >= kPageSurfaceSlots) return 1;
    // Slot 0 is kept out of the loading because dd_load_assc_surf refuses it.
    if (slot > 0 && !page->surfaces[slot] && !dd_load_assc_surf(page, slot)) {
        MessageReport("277-dd_up_pgblt: Fail to load associated surface index:%d", slot);
        return 0;
    }
    platform::Surface* surface = page->surfaces[slot].get();
    // Slot 0 is empty only while the page has no bitmap: nothing to draw from.
    if (!surface) return 1;
    if (key.on)
        SetSurfaceColorKey(surface, platform::MakeColorRef(uint8_t(key.red), uint8_t(key.green), uint8_t(key.blue)));
    Queue(surface, source, x, y, key.on != 0);
    return 1;
}

int up_pg(CMenuPage* page) {
    // Only 0 is a failure. The -1 of a page without a bitmap passes, and its elements are still
    // queued from their own slots.
    if (dd_uppgsurf(page, kScreen, 0, 0) == 0) {
        MessageReport("279-up_pg: Fail to load page requested..page id:%d", page->pageId);
        return 0;
    }
    const int32_t count = std::min(page->elementCount, int32_t(kMaxPageElements));
    // Layer 0 is queued in full before layer 1, in element order within each. If element 0 is on
    // layer 1 and element 1 on layer 0, element 1 goes first. Another layer value matches neither
    // pass and is not drawn.
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t e = 0; e < count; ++e) {
            if (page->layer[e] != pass || !page->visible[e]) continue;
            // Cleared before the place check, so a visible element that is left out loses its mark
            // too.
            page->dirty[e] = 0;
            int32_t f, p;
            if (!ElementPlace(page, e, &f, &p)) continue;
            const platform::Rect source{page->srcLeft[e][f], page->srcTop[e][f], page->srcRight[e][f],
                                        page->srcBottom[e][f]};
            if (!dd_up_pgblt(page, page->frameSurface[e][f], source, page->screenX[e][p], page->screenY[e][p],
                             page->colorKey[e])) {
                MessageReport("280-up_pg: fail of page blit %d", e);
                // Blits queued up to here stay queued; the remaining elements are skipped.
                return 0;
            }
        }
    }
    return 1;
}
