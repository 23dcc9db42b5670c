// The dirty rectangles: what this frame and the last one drew, merged for presenting in a window.
#include <algorithm>

#include "app/frame/frame_state.h"

// Makes all three lists a single rectangle over the client area, so nothing drawn earlier is
// assumed to be still valid. Used after a paint or a resize.
void ResetDirtyRects() {
    FrameModule& f = Frame();
    const platform::Rect whole{0, 0, f.info.szClient.cx, f.info.szClient.cy};
    for (FrameRectList* list : {&f.ThisExtents, &f.LastExtents, &f.ZExtents}) {
        list->count = 1;
        list->rects[0] = whole;
    }
}

void CopyRectList(FrameRectList* out, int32_t count, const platform::Rect* rects) {
    // A negative count becomes an empty list, and rectangles past the capacity are left out.
    count = std::clamp(count, 0, D3DAPP_MAXCLEARRECTS);
    std::copy(rects, rects + count, out->rects);
    out->count = count;
}

namespace {

// On each axis the rectangle that starts first must reach the start of the other. Touching edges
// count: 0 to 10 and 10 to 20 overlap, since 10 >= 10, and are merged.
bool Overlaps(const platform::Rect& a, const platform::Rect& b) {
    const bool x = a.left < b.left ? a.right >= b.left : b.right >= a.left;
    const bool y = a.top < b.top ? a.bottom >= b.top : b.bottom >= a.top;
    return x && y;
}

platform::Rect Bound(const platform::Rect& a, const platform::Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool Inverted(const platform::Rect& r) { return r.left > r.right || r.top > r.bottom; }

}  // namespace

// Merges two lists into one whose rectangles no longer overlap or touch, falling back to a single
// bounding box if too many remain. The work is done on a copy, so out may be one of the inputs.
void MergeDirtyRects(FrameRectList* out, const FrameRectList& list1, const FrameRectList& list2) {
    struct Item {
        platform::Rect r;
        bool valid;
    };
    Item work[2 * D3DAPP_MAXCLEARRECTS];
    int n = 0;
    for (int32_t i = 0; i < std::min(list1.count, D3DAPP_MAXCLEARRECTS); ++i) {
        const platform::Rect& r = list1.rects[i];
        const bool empty = (r.left == 0 && r.right == 0) || (r.top == 0 && r.bottom == 0);
        work[n++] = {r, !empty && !Inverted(r)};
    }
    for (int32_t i = 0; i < std::min(list2.count, D3DAPP_MAXCLEARRECTS); ++i) {
        const platform::Rect& r = list2.rects[i];
        work[n++] = {r, !Inverted(r)};
    }
    for (int i = 0; i < n - 1; ++i) {
        if (!work[i].valid) continue;
        bool merged = true;
        while (merged) {
            merged = false;
            // The scan restarts from 0 after each merge because the grown rectangle may now reach
            // one that was passed over, even one before i. With 0-10, 20-30 and 8-22 across, the
            // first absorbs the third, becomes 0-22 and then takes the second, ending at 0-30.
            for (int j = 0; j < n; ++j) {
                if (j == i || !work[j].valid || !Overlaps(work[i].r, work[j].r)) continue;
                work[i].r = Bound(work[i].r, work[j].r);
                work[j].valid = false;
                merged = true;
                break;
            }
        }
    }
    int valid = 0;
    for (int i = 0; i < n; ++i) valid += work[i].valid;
    out->count = 0;
    // Up to twice the capacity can survive the merging. When they do not fit, the loop below joins
    // them all into one rectangle: more area is presented, but nothing drawn is missed.
    if (valid <= D3DAPP_MAXCLEARRECTS) {
        for (int i = 0; i < n; ++i)
            if (work[i].valid) out->rects[out->count++] = work[i].r;
        return;
    }
    bool first = true;
    for (int i = 0; i < n; ++i) {
        if (!work[i].valid) continue;
        out->rects[0] = first ? work[i].r : Bound(out->rects[0], work[i].r);
        first = false;
    }
    out->count = 1;
}
