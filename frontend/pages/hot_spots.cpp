/*
 * Turns mouse positions into hover changes on a menu page. MenuMouseOver unpacks the point, asks
 * HitTestHotSpots for a polygon around it, and uses the hit's label to find the element whose
 * enabled flag decides whether the page's handler runs. The hit record, the last hovered hot-spot
 * and the last mouse position live in Menu() and carry over between pages, while the lock belongs
 * to the page. The table's count must be set before AddHotSpot can store names, corners or
 * targets.
 */
#include "frontend/pages/hot_spots.h"

#include <algorithm>
#include <cstring>

#include "frontend/pages/menu_page.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

char* CopyName(const char* text) {
    // The zeroed buffer keeps the copy terminated when strncpy fills all but its last byte; null
    // text gives an empty name. The table owns the result and frees it with delete[].
    char* copy = new char[kHotSpotNameSize]();
    if (text) std::strncpy(copy, text, kHotSpotNameSize - 1);
    return copy;
}

void CopyInto(char* dest, size_t size, const char* text) {
    std::strncpy(dest, text ? text : "", size - 1);
    dest[size - 1] = '\0';
}

// The point must lie on the inner side of each edge or on it. Corners must run clockwise on
// screen, where y grows downwards: for the right edge (10,0) to (10,10), x = 5 gives 50 and x = 12
// gives -20, which is outside. The opposite order would refuse inner points.
bool Contains(const CHotSpotTable& t, int h, double px, double py) {
    const int n = std::min(t.pointCounts[h], int32_t(kMaxHotSpotCorners));
    if (n <= 0) return false;
    for (int k = 0; k < n; ++k) {
        const HotSpotPoint& a = t.points[k][h];
        const HotSpotPoint& b = t.points[(k + 1) % n][h];
        const double ax = int16_t(a.x), ay = int16_t(a.y), bx = int16_t(b.x), by = int16_t(b.y);
        if ((bx - ax) * (py - by) - (by - ay) * (px - bx) < 0.0) return false;
    }
    return true;
}

}  // namespace

void AddHotSpot(CHotSpotTable* table, int32_t h, const char* name, const char* label, int32_t pointCount,
                const HotSpotPoint* points, int32_t target) {
    if (h < 0 || h >= kMaxHotSpots) return;
    const int32_t corners = std::clamp(pointCount, 0, kMaxHotSpotCorners);
    // The corner count is stored even for a slot at or above the table's count, which gets nothing
    // else.
    table->pointCounts[h] = corners;
    if (h >= table->count) return;
    delete[] table->names[h];
    delete[] table->labels[h];
    table->names[h] = CopyName(name);
    table->labels[h] = CopyName(label);
    for (int k = 0; points && k < corners; ++k) table->points[k][h] = points[k];
    table->targets[h] = target;
}

HotSpotHit* HitTestHotSpots(CMenuPage* page, uint32_t packedPoint) {
    const CHotSpotTable& t = page->hotSpots;
    const double px = PackedX(packedPoint), py = PackedY(packedPoint);
    for (int h = 0; h < std::min(t.count, int32_t(kMaxHotSpots)); ++h) {
        if (!Contains(t, h, px, py)) continue;
        HotSpotHit& hit = Menu().hit;
        hit.index = h;
        hit.count = t.count;
        CopyInto(hit.name, sizeof hit.name, t.names[h]);
        CopyInto(hit.label, sizeof hit.label, t.labels[h]);
        hit.target = t.targets[h];
        return &hit;
    }
    return nullptr;
}

int32_t FindPageElement(const CMenuPage* page, const char* name) {
    for (int32_t e = 0; e < std::min(page->elementCount, int32_t(kMaxPageElements)); ++e)
        if (std::strncmp(page->elementNames[e], name, kElementNameSize) == 0) return e;
    return 0;
}

int32_t FindHotSpot(const CMenuPage* page, const char* name) {
    const CHotSpotTable& t = page->hotSpots;
    for (int32_t h = 0; h < std::min(t.count, int32_t(kMaxHotSpots)); ++h)
        if (t.names[h] && std::strcmp(t.names[h], name) == 0) return h;
    return 0;
}

int32_t CheckElementIndex(const CMenuPage* page, int32_t index) {
    return index >= 0 && index < page->elementCount ? index : 0;
}

int32_t MenuMouseOver(CMenuPage* page, int32_t entered, uint32_t packedPoint, CGameWorld* world) {
    if (page->elementCount <= 0) return 0;
    MenuModule& m = Menu();
    const int32_t x = PackedX(packedPoint), y = PackedY(packedPoint);
    const bool moved = x != m.lastMouseX || y != m.lastMouseY;
    m.lastMouseX = x;
    m.lastMouseY = y;

    HotSpotHit* hit = HitTestHotSpots(page, packedPoint);
    // A label that matches no element falls back to element 0, whose flag then decides. The lambda
    // reads hit, so call it only after a null check.
    auto hitEnabled = [&] { return page->enabled[FindPageElement(page, hit->label)] != 0; };
    int32_t hovered;
    // With a locked hot-spot the hover state freezes while the mouse is on it or on a disabled
    // one. Reaching another enabled hot-spot releases the lock: locked on 3, moving to 5 makes 5
    // the hovered one. Leaving all hot-spots keeps the lock but clears the last hovered one here,
    // so the reset below sees no change and leaves the frames alone.
    if (page->lockedHotSpot == -1) {
        hovered = hit ? hit->index : -1;
    } else if (!hit) {
        hovered = -1;
        m.lastHovered = -1;
    } else if (hit->index == page->lockedHotSpot) {
        hovered = m.lastHovered;
    } else if (hitEnabled()) {
        hovered = hit->index;
        page->lockedHotSpot = -1;
    } else {
        hovered = m.lastHovered;
    }

    bool changed = false;
    if (moved || entered) {
        if (hovered != m.lastHovered || entered) {
            for (int e = 0; e < std::min(page->elementCount, int32_t(kMaxPageElements)); ++e) {
                if (!page->enabled[e] || page->currentFrame[e] == page->restFrame[e]) continue;
                page->currentFrame[e] = page->restFrame[e];
                changed = true;
            }
        }
        // The handler runs on each move inside an enabled hot-spot, but only a new hot-spot counts
        // as a change here. The index is read again afterwards because the hit record is shared
        // and a hit test in the handler would overwrite it.
        if (hovered != -1 && hit && page->lockedHotSpot == -1 && hitEnabled()) {
            const int32_t previous = m.lastHovered;
            MenuDispatchHover(page, hit, world);
            hovered = hit->index;
            if (hovered != previous) changed = true;
        }
    }
    m.lastHovered = hovered;
    return changed ? 1 : 0;
}
