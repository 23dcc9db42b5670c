/*
 * Tests how a menu page loads its bitmaps and turns its elements into queued blits. dd_loadpage
 * loads the background and the associated surfaces flagged for it; up_pg then queues the
 * background and the visible elements, loading a missing surface when an element first draws from
 * it; PageSurfacesRelease drops the associated surfaces and keeps the background. The tests read
 * the blit manager's static list and the captured reports instead of pixels. PageSurfaceContext
 * hands over the display and the blit manager before any of these calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/pages/page_surfaces.h"
#include "render/blit/blt_manager.h"
#include "tests/frontend/pages/menu_fixture.h"

using namespace menu_fixture;
using platform::Rect;

namespace {

class PageSurfaces : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        OpenArt({{"page", SolidBmp(640, 600, 0x102030)},
                 {"three", SolidBmp(8, 8, 0x00FF00)},
                 {"five", SolidBmp(8, 8, 0x0000FF)},
                 {"seven", SolidBmp(8, 8, 0xFF0000)}});
        blt = new CBltManager(&k.world, &k.executeList, &k.postOffice);
        PageSurfaceContext(&display, blt);
        page.pageId = 9;
        // The background has its own name table and ends up in surface slot 0, so the associated
        // names use higher slots.
        std::strcpy(page.backgroundNames[0], "page");
        std::strcpy(page.surfaceNames[3], "three");
        std::strcpy(page.surfaceNames[5], "five");
        std::strcpy(page.surfaceNames[7], "seven");
        // OpenArt was given no bitmap of this name, so loading slot 8 fails.
        std::strcpy(page.surfaceNames[8], "missing");
    }
    void TearDown() override {
        // The page lets go of its surfaces while the base fixture's display still exists.
        page.Destroy();
        MenuTest::TearDown();
    }
    // The queued blits as (x, surface slot) pairs, the background first.
    std::vector<std::pair<int32_t, int>> Queued() {
        std::vector<std::pair<int32_t, int>> out;
        for (const BltEntry& e : blt->StaticList()) {
            // Slots are found by comparing surface pointers; -1 would mean a blit from a surface
            // the page does not hold.
            int slot = -1;
            for (int i = 0; i < kPageSurfaceSlots; ++i)
                if (page.surfaces[i].get() == e.surface) slot = i;
            out.emplace_back(e.x, slot);
        }
        return out;
    }
    CBltManager* blt = nullptr;
    CMenuPage page;
};

}  // namespace

TEST_F(PageSurfaces, LoadFlagsChooseWhatLoadsWithThePage) {
    page.surfaceLoad[3] = page.surfaceLoad[5] = 1;
    ASSERT_EQ(dd_loadpage(&page), 1);
    EXPECT_NE(page.bitmap, nullptr);
    EXPECT_EQ(page.surfaces[0], page.bitmap);
    // Slot 7 has a name but no load flag, so it stays empty here, as does the unloadable slot 8.
    for (int i = 1; i < kPageSurfaceSlots; ++i) EXPECT_EQ(page.surfaces[i] != nullptr, i == 3 || i == 5) << i;

    // Slot 7 loads on its first draw and goes with the page's leaving.
    SetElement(&page, 0, "red", {{0, 0, 8, 8}}, 10, 10, 7);
    ASSERT_EQ(up_pg(&page), 1);
    EXPECT_NE(page.surfaces[7], nullptr);
    EXPECT_EQ(PageSurfacesRelease(&page), 1);
    for (int i = 1; i < kPageSurfaceSlots; ++i) EXPECT_EQ(page.surfaces[i], nullptr);
    EXPECT_NE(page.bitmap, nullptr);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PageSurfaces, LayerOneDrawsOverLayerZeroAndInvisibleKeepsItsDirtyFlag) {
    ASSERT_EQ(dd_loadpage(&page), 1);
    for (int e = 0; e < 4; ++e) {
        // Rows 480 to 488 lie below the 640 by 480 part shown as background, so element art and
        // background share one bitmap.
        SetElement(&page, e, "e", {{0, 480, 8, 488}}, e * 10, 0);
        page.dirty[e] = 1;
    }
    page.layer[0] = 1;
    page.visible[2] = 0;
    ASSERT_EQ(up_pg(&page), 1);
    // Background first, then layer 0 with elements 1 and 3 at x 10 and 30, then element 0 of layer
    // 1 at x 0. Invisible element 2 would have been at x 20, and its dirty flag stays 1.
    EXPECT_EQ(Queued(), (std::vector<std::pair<int32_t, int>>{{0, 0}, {10, 0}, {30, 0}, {0, 0}}));
    EXPECT_EQ(blt->StaticList()[0].source, (Rect{0, 0, 640, 480}));
    EXPECT_EQ(blt->StaticList()[1].source, (Rect{0, 480, 8, 488}));
    EXPECT_EQ(std::vector<int32_t>(page.dirty, page.dirty + 4), (std::vector<int32_t>{0, 0, 1, 0}));
}

TEST_F(PageSurfaces, ColourKeyedElementsSetTheirSurfacesKeyFirst) {
    ASSERT_EQ(dd_loadpage(&page), 1);
    SetElement(&page, 0, "black", {{0, 0, 8, 8}}, 0, 0, 3);
    page.colorKey[0] = {1, 0, 0, 0};
    SetElement(&page, 1, "magenta", {{0, 0, 8, 8}}, 20, 0, 5);
    // The members are on, red, green and blue. In 565 form 255 becomes 31 and 247 becomes 30, so
    // the key is 31 << 11 | 30 = 0xF81E, one step below full magenta's 0xF81F.
    page.colorKey[1] = {1, 255, 0, 247};
    SetElement(&page, 2, "plain", {{0, 0, 8, 8}}, 40, 0, 7);
    ASSERT_EQ(up_pg(&page), 1);
    const BltList& list = blt->StaticList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].flags, platform::kFastSrcColorKey);
    EXPECT_EQ(list[2].flags, platform::kFastSrcColorKey);
    EXPECT_EQ(list[3].flags, platform::kFastNoColorKey);
    // The 565 values of the two colours, matched exactly.
    const std::pair<int, uint32_t> keys[] = {{3, 0x0000u}, {5, 0xF81Eu}};
    for (const auto& [slot, value] : keys) {
        // Starts at 1, so black's expected 0 cannot pass on a key that GetColorKey left unfilled.
        platform::ColorKey key{1, 1};
        ASSERT_EQ(page.surfaces[slot]->GetColorKey(platform::kKeySrcBlt, &key), platform::kVideoOk);
        EXPECT_EQ(key.low, value) << slot;
    }
}

TEST_F(PageSurfaces, MissingBitmapsAreReportedInAChain) {
    ASSERT_EQ(dd_loadpage(&page), 1);
    // Slot 8 is not flagged for loading, so the page itself loads and the failure comes with the
    // first draw.
    SetElement(&page, 0, "gone", {{0, 0, 8, 8}}, 0, 0, 8);
    EXPECT_EQ(up_pg(&page), 0);
    ASSERT_GE(Reports().size(), 3u);
    // Each caller adds its line after the one below it has failed. Comparing the last three lets
    // earlier reports be.
    const std::vector<std::string> tail(Reports().end() - 3, Reports().end());
    EXPECT_EQ(tail, (std::vector<std::string>{Line("276-dd_load_assc_surf: Fail to find associated surface missing"),
                                              Line("277-dd_up_pgblt: Fail to load associated surface index:8"),
                                              Line("280-up_pg: fail of page blit 0")}));

    capture.Clear();
    // With the flag set, the same missing name now fails the page load itself.
    page.surfaceLoad[8] = 1;
    EXPECT_EQ(dd_loadpage(&page), 0);
    EXPECT_EQ(Reports().back(), Line("275-dd_loadpage Err: Failed loading associated surface: missing"));
    std::strcpy(page.backgroundNames[1], "nothing");
    // The background loaded earlier must not survive this failed load: bitmap ends as null.
    page.backgroundIndex = 1;
    EXPECT_EQ(dd_loadpage(&page), 0);
    EXPECT_EQ(Reports().back(), Line("274-dd_loadpage Err: Failed loading page: nothing"));
    EXPECT_EQ(page.bitmap, nullptr);
}

TEST_F(PageSurfaces, WithoutBitmapTheElementsStillDraw) {
    SetElement(&page, 0, "green", {{0, 0, 8, 8}}, 40, 0, 3);
    // dd_loadpage was not called, so there is no background to blit and the result is -1. up_pg
    // still succeeds and loads slot 3 on demand.
    EXPECT_EQ(dd_uppgsurf(&page, Rect{0, 0, 640, 480}, 0, 0), -1);
    ASSERT_EQ(up_pg(&page), 1);
    EXPECT_EQ(Queued(), (std::vector<std::pair<int32_t, int>>{{40, 3}}));
}

TEST_F(PageSurfaces, FramesPositionsAndSlotsOutsideThePageDataAreLeftOut) {
    ASSERT_EQ(dd_loadpage(&page), 1);
    // Each row breaks one index: frames 2 and -1 of two frames, positions 1 and -1 of a single
    // one, and two surface slots outside the page's table.
    struct Case {
        int32_t frame, position, slot;
    } bad[] = {{2, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {1, 0, 35}, {1, 0, -2}};
    int e = 0;
    for (const Case& c : bad) {
        SetElement(&page, e, "bad", {{0, 0, 8, 8}, {0, 0, 8, 8}}, 100 + e, 0);
        page.currentFrame[e] = c.frame;
        page.positionIndex[e] = c.position;
        // The slot goes into frame 1, so it matters for the last two rows, which show that frame.
        page.frameSurface[e][1] = c.slot;
        ++e;
    }
    // Placed after the bad ones to show that they are skipped and do not end the drawing.
    SetElement(&page, e, "good", {{0, 0, 8, 8}}, 7, 0);
    ASSERT_EQ(up_pg(&page), 1);
    EXPECT_EQ(Queued(), (std::vector<std::pair<int32_t, int>>{{0, 0}, {7, 0}}));
    EXPECT_TRUE(Reports().empty());
}
