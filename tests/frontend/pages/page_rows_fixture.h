#pragma once
// The real builders over the menus' test bed, and a look at one element's frames and positions.
#include <tuple>

#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builders.h"
#include "tests/frontend/pages/menu_fixture.h"

namespace menu_fixture {

class BuiltPages : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        RegisterMenuPageBuilders();
        ASSERT_NE(CreateFirstMenuPage(&k.world), nullptr);
    }
};

using FrameRow = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>;  // left, top, right, bottom, surface
inline FrameRow FrameOf(const CMenuPage* page, const char* name, int32_t f) {
    const int32_t e = FindPageElement(page, name);
    return {page->srcLeft[e][f], page->srcTop[e][f], page->srcRight[e][f], page->srcBottom[e][f],
            page->frameSurface[e][f]};
}
inline std::pair<int32_t, int32_t> PositionOf(const CMenuPage* page, const char* name, int32_t p) {
    const int32_t e = FindPageElement(page, name);
    return {page->screenX[e][p], page->screenY[e][p]};
}
// The slot the point hits, -1 for none.
inline int32_t HitAt(CMenuPage* page, int32_t x, int32_t y) {
    const HotSpotHit* hit = HitTestHotSpots(page, PackPoint(x, y));
    return hit ? hit->index : -1;
}

}  // namespace menu_fixture
