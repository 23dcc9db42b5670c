/*
 * Changes and reads single elements of a menu page by name. Each function asks PageElement for the
 * index and takes a negative one as absent; the index then selects the same slot in the page's
 * parallel arrays for visibility, frame, position and animation. ShowAtFrame does the shared part
 * of the two show functions and hands back the index so that ShowElementAt can add the position.
 */
#include "frontend/handlers/element_states.h"

#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/menu_page.h"

namespace {

// The element shown at the frame and marked for redraw: its index, or -1 when the page has none.
int32_t ShowAtFrame(CMenuPage* page, const char* name, int32_t frame) {
    const int32_t e = PageElement(page, name);
    if (e < 0) return e;
    page->visible[e] = 1;
    page->dirty[e] = 1;
    page->currentFrame[e] = frame;
    return e;
}

}  // namespace

void ShowElementFrame(CMenuPage* page, const char* name, int32_t frame) { ShowAtFrame(page, name, frame); }

void ShowElementAt(CMenuPage* page, const char* name, int32_t frame, int32_t position) {
    if (const int32_t e = ShowAtFrame(page, name, frame); e >= 0) page->positionIndex[e] = position;
}

void SetButtonLive(CMenuPage* page, const char* name, int32_t live) {
    const int32_t e = PageElement(page, name);
    if (e < 0) return;
    // The same value goes unchanged into both arrays, so shown and enabled agree after this call.
    page->visible[e] = live;
    page->enabled[e] = live;
    page->dirty[e] = 1;
}

int32_t IsElementShown(const CMenuPage* page, const char* name) {
    const int32_t e = PageElement(page, name);
    return e >= 0 && page->visible[e] ? 1 : 0;
}

int32_t ElementFrame(const CMenuPage* page, const char* name) {
    const int32_t e = PageElement(page, name);
    return e >= 0 ? page->currentFrame[e] : -1;
}

void PlayPress(CMenuPage* page, const char* action) {
    const int32_t e = PageElement(page, action);
    if (e < 0) return;
    page->visible[e] = 1;
    page->dirty[e] = 1;
    page->currentFrame[e] = 1;
    page->lastTick[e] = 0;
    page->animating[e] = 1;
    page->hideAtEnd[e] = 1;
}
