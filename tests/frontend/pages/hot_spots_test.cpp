/*
 * Tests hit testing, name lookup, hovering, the disc animation and the weapon buttons on a small
 * page filled by hand. A test sets up elements and hot-spots, passes in a packed point or a state
 * change, then reads back the hit, the page's arrays or the recorded handler calls. Those calls go
 * to one list shared by the whole file, so it is emptied after any setup step that may add to it.
 * Order matters in the hover tests, because the menu module remembers the last hovered hot-spot
 * from one call to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/pages/hot_spots.h"
#include "frontend/pages/page_elements.h"
#include "frontend/pages/page_switch.h"
#include "tests/frontend/pages/menu_fixture.h"

using namespace menu_fixture;

namespace {

// The label is copied into a string, so a record stays readable whatever later happens to the hit
// it was taken from.
struct HoverCall {
    int32_t index;
    std::string label;
};
// Global because the page handler is a plain function and is given no pointer to the fixture.
std::vector<HoverCall> gHovers;

// Other messages are answered with 1 but not recorded. A hover hit must carry a label, since a
// string cannot be built from null.
int RecordHover(int32_t message, HotSpotHit* hit, CMenuPage*, CGameWorld*) {
    if (message == kMenuHover) gHovers.push_back({hit->index, hit->label});
    return 1;
}

class HotSpots : public MenuTest {
protected:
    // The page takes the same number the handler is registered under; with different numbers the
    // hovers would not reach RecordHover.
    void SetUp() override {
        MenuTest::SetUp();
        gHovers.clear();
        page.pageId = 4;
        RegisterPageHandler(4, RecordHover);
    }
    CMenuPage page;
};

}  // namespace

TEST_F(HotSpots, ConvexPolygonHoldsItsInsideAndEdgesOnly) {
    AddRectHotSpot(&page, 0, "square", "sq", 100, 100, 200, 200);
    // Both 100 and 200 count as inside, and one pixel further out on a single axis is already a
    // miss.
    struct Case {
        int32_t x, y;
        bool hit;
    } cases[] = {{150, 150, true}, {100, 100, true}, {200, 200, true}, {99, 150, false}, {150, 201, false}};
    for (const Case& c : cases)
        EXPECT_EQ(HitTestHotSpots(&page, PackPoint(c.x, c.y)) != nullptr, c.hit) << c.x << "," << c.y;

    // Listed the other way round, the inside is on the negative side of every edge.
    const HotSpotPoint ccw[4] = {{100, 100}, {100, 200}, {200, 200}, {200, 100}};
    // For (150,150) the first edge here, (100,100) to (100,200), gives the cross product 0*50 -
    // 100*50 = -5000. The clockwise first edge, (100,100) to (200,100), gives 100*50 - 0*50 =
    // 5000, so corners must be listed clockwise as seen on screen.
    AddHotSpot(&page.hotSpots, 0, "square", "sq", 4, ccw, 0);
    EXPECT_EQ(HitTestHotSpots(&page, PackPoint(150, 150)), nullptr);
}

TEST_F(HotSpots, LowestIndexWinsAndCornerlessSpotsHitNothing) {
    // Raised before the adds, because AddHotSpot stores a name and target only for an index below
    // the count.
    page.hotSpots.count = 3;
    AddHotSpot(&page.hotSpots, 0, "empty", "none", 0, nullptr, 0);
    AddRectHotSpot(&page, 1, "first", "a", 0, 0, 300, 300, 12);
    AddRectHotSpot(&page, 2, "second", "b", 100, 100, 400, 400, 13);
    // (150,150) lies in both rectangles and the lower index is returned; (350,350) lies in the
    // second alone.
    HotSpotHit* hit = HitTestHotSpots(&page, PackPoint(150, 150));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->index, 1);
    EXPECT_STREQ(hit->name, "first");
    EXPECT_STREQ(hit->label, "a");
    EXPECT_EQ(hit->target, 12);
    EXPECT_EQ(hit->count, 3);
    EXPECT_EQ(HitTestHotSpots(&page, PackPoint(350, 350))->index, 2);
    EXPECT_EQ(HitTestHotSpots(&page, PackPoint(500, 10)), nullptr);
    // Negative packed coordinates are signed, so they lie left of and above the screen.
    EXPECT_EQ(HitTestHotSpots(&page, PackPoint(-5, 150)), nullptr);
}

TEST_F(HotSpots, AddHotSpotStaysInsideTheTable) {
    const HotSpotPoint seven[7] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {1, 1}, {2, 2}, {3, 3}};
    page.hotSpots.count = 2;
    AddHotSpot(&page.hotSpots, 1, "seven", "s", 7, seven, 5);
    EXPECT_EQ(page.hotSpots.pointCounts[1], 6);
    // Points are indexed by corner first and hot-spot second: this is the sixth and last kept
    // corner, {2, 2}, of hot-spot 1.
    EXPECT_EQ(page.hotSpots.points[5][1].x, 2);
    // At and above the count only the corner count is kept.
    AddHotSpot(&page.hotSpots, 2, "beyond", "b", 4, seven, 9);
    EXPECT_EQ(page.hotSpots.pointCounts[2], 4);
    EXPECT_EQ(page.hotSpots.names[2], nullptr);
    EXPECT_EQ(page.hotSpots.targets[2], 0);
    // Outside the table nothing at all.
    AddHotSpot(&page.hotSpots, 100, "out", "o", 4, seven, 1);
    AddHotSpot(&page.hotSpots, -1, "out", "o", 4, seven, 1);
    EXPECT_EQ(page.hotSpots.pointCounts[99], 0);
}

// A result of 0 can mean a miss or a real match in entry 0, so a caller that must tell them apart
// has to compare the name found there.
TEST_F(HotSpots, LookupsOfMissingNamesGiveEntryZero) {
    EXPECT_EQ(FindPageElement(&page, "anything"), 0);
    EXPECT_EQ(FindHotSpot(&page, "anything"), 0);
    SetElement(&page, 0, "a", {{0, 0, 1, 1}}, 0, 0);
    SetElement(&page, 1, "b", {{0, 0, 1, 1}}, 0, 0);
    AddRectHotSpot(&page, 0, "x", "a", 0, 0, 1, 1);
    AddRectHotSpot(&page, 1, "y", "b", 0, 0, 1, 1);
    EXPECT_EQ(FindPageElement(&page, "b"), 1);
    EXPECT_EQ(FindPageElement(&page, "B"), 0);
    EXPECT_EQ(FindHotSpot(&page, "y"), 1);
    EXPECT_EQ(FindHotSpot(&page, "z"), 0);
    for (int32_t index : {-1, 2, 100}) EXPECT_EQ(CheckElementIndex(&page, index), 0) << index;
    EXPECT_EQ(CheckElementIndex(&page, 1), 1);
}

// Three buttons side by side: "one" and "three" enabled, "two" disabled; each shows frame 1
// when hovered (the handler's highlight) and rests on frame 0.
class Hover : public HotSpots {
protected:
    // The entry call at (400,400), off all three buttons, leaves no hot-spot hovered, so a test's
    // first move onto a button counts as new.
    void SetUp() override {
        HotSpots::SetUp();
        const char* names[3] = {"one", "two", "three"};
        for (int e = 0; e < 3; ++e) {
            SetElement(&page, e, names[e], {{0, 0, 10, 10}, {0, 10, 10, 20}}, e * 100, 0);
            AddRectHotSpot(&page, e, names[e], names[e], e * 100, 0, e * 100 + 50, 50);
            page.enabled[e] = 1;
        }
        page.enabled[1] = 0;
        Over(400, 400, 1);
        gHovers.clear();
    }
    int32_t Over(int32_t x, int32_t y, int32_t entered = 0) {
        return MenuMouseOver(&page, entered, PackPoint(x, y), &k.world);
    }
};

TEST_F(Hover, EnabledHotSpotsReachTheHandlerOnceEach) {
    EXPECT_EQ(Over(10, 10), 1);
    EXPECT_EQ(Over(11, 10), 0);  // the same hot-spot again
    Over(110, 10);               // disabled: no handler
    ASSERT_EQ(gHovers.size(), 2u);
    EXPECT_EQ(gHovers[0].label, "one");
    EXPECT_EQ(Over(210, 10), 1);
    EXPECT_EQ(gHovers.back().label, "three");
}

TEST_F(Hover, LockHoldsOverDisabledSpotsAndItselfUntilAnEnabledOne) {
    Over(10, 10);
    page.lockedHotSpot = 0;
    page.currentFrame[0] = 1;
    // Drops the record of the first hover, so that the list shows only what happens while the lock
    // is held.
    gHovers.clear();
    Over(12, 12);   // itself
    Over(110, 10);  // disabled
    EXPECT_TRUE(gHovers.empty());
    EXPECT_EQ(page.lockedHotSpot, 0);
    EXPECT_EQ(page.currentFrame[0], 1);
    Over(210, 10);  // enabled: the lock goes
    EXPECT_EQ(page.lockedHotSpot, -1);
    EXPECT_EQ(page.currentFrame[0], 0);
    ASSERT_EQ(gHovers.size(), 1u);
    EXPECT_EQ(gHovers[0].label, "three");

    // Off every hot-spot the hover is cleared: coming back counts as a new hover.
    page.lockedHotSpot = 2;
    // A lock set beforehand does not keep the last hovered hot-spot from being forgotten here.
    Over(400, 400);
    EXPECT_EQ(Menu().lastHovered, -1);
}

TEST_F(Hover, EntryPutsEnabledElementsToRestWithoutMovement) {
    Over(10, 10);
    page.currentFrame[0] = 1;
    page.currentFrame[1] = 1;  // disabled: left alone
    // Rest is each element's own frame, not a fixed 0: element 2 has to move from 0 to 1.
    page.restFrame[2] = 1;
    EXPECT_EQ(Over(10, 10, 1), 1);
    EXPECT_EQ(page.currentFrame[0], 0);
    EXPECT_EQ(page.currentFrame[1], 1);
    EXPECT_EQ(page.currentFrame[2], 1);
    // Without movement and without entry nothing is looked at.
    page.currentFrame[0] = 1;
    EXPECT_EQ(Over(10, 10), 0);
    EXPECT_EQ(page.currentFrame[0], 1);
}

TEST_F(HotSpots, DiscAnimationFlashesFourTimesAndEndsUnlit) {
    InitCdAnimElement(&page);
    page.elementCount = 2;
    EXPECT_STREQ(page.elementNames[0], "cd anim");
    EXPECT_EQ(page.srcLeft[0][1], 485);
    EXPECT_EQ(page.srcTop[1][2], 353);
    EXPECT_EQ(page.visible[0], 0);
    SetCdAnimState(&page);
    std::vector<int32_t> frames;
    // Twelve steps for eight expected frames leave four that must not redraw, so an animation that
    // started over would add entries to the list.
    for (int step = 0; step < 12; ++step) {
        int32_t redraw = 0;
        AnimatePageElements(&page, &redraw);
        if (redraw) frames.push_back(page.currentFrame[0]);
        platform::AdvanceManualClock(176);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_EQ(page.animating[0], 0);
    EXPECT_EQ(page.currentFrame[1], 0);
    EXPECT_EQ(page.visible[0], 1);
}

TEST_F(HotSpots, WeaponGroupsFollowTheirOnFlag) {
    const char* names[] = {"EPSP btn",
                           "ACP btn",
                           "ML-50 btn",
                           "APL-25 btn",
                           "weapon placement left",
                           "weapon placement right",
                           "rtn wing btn",
                           "rtn center btn",
                           "weapon placement center"};
    for (int e = 0; e < 9; ++e) SetElement(&page, e, names[e], {{0, 0, 1, 1}}, 0, 0);
    // Buttons are numbered from 1: number 2 is "ACP btn" in element 1, and 5 is one past the last.
    // The check on element 0 shows that a bad number does not fall back to the first entry.
    SetUSWeaponButton(&page, 2, 1);
    EXPECT_EQ(page.enabled[1], 1);
    EXPECT_EQ(page.dirty[1], 1);
    SetUSWeaponButton(&page, 5, 1);  // no such button
    EXPECT_EQ(page.enabled[0], 0);
    SetWeaponButtons(&page, 0);
    for (int e = 0; e < 4; ++e) EXPECT_EQ(page.visible[e] + page.enabled[e], 0) << e;

    page.currentFrame[6] = 2;
    // "wings" covers both side placements and the return button, which also goes from frame 2 back
    // to 0. The sum is 3 when all three flags are 1.
    SetWeaponPlacement(&page, "wings", 1);
    EXPECT_EQ(page.visible[4] + page.visible[5] + page.enabled[6], 3);
    EXPECT_EQ(page.currentFrame[6], 0);
    // Switching off under a name other than "wings" must hide the wing elements shown just above
    // as well.
    SetWeaponPlacement(&page, "other", 0);
    for (int e = 4; e < 9; ++e) EXPECT_EQ(page.visible[e], 0) << e;
    EXPECT_EQ(page.enabled[6] + page.enabled[7], 0);
}
