// The joystick, configuration, training and multiplayer pages: the box grid, the loop fields,
// the doubled launch button, the marker's positions and the shrinking bars.
#include <gtest/gtest.h>

#include <string>

#include "frontend/pages/page_catalogue.h"
#include "tests/frontend/pages/page_rows_fixture.h"

using namespace menu_fixture;

TEST_F(BuiltPages, JoystickBoxGrid) {
    CMenuPage* page = GetMenuPage(3);
    // Box n is element 5 + n, so the 28 boxes fill elements 5 to 32. The checks on the first and
    // last name would catch a shift of the whole run.
    EXPECT_STREQ(page->elementNames[5], "box0");
    EXPECT_STREQ(page->elementNames[32], "box27");
    // The boxes tested here stand in columns 187 pixels apart, at x 43, 230 and 417.
    EXPECT_EQ(PositionOf(page, "box13", 0), std::pair(230, 144));
    EXPECT_EQ(PositionOf(page, "box27", 0), std::pair(417, 248));
    EXPECT_EQ(PositionOf(page, "box27", 2), std::pair(440, 248));
    // The source square is independent of the place on screen: box 13 stands at (230, 144) but its
    // first frame is cut at (43, 66), the spot where box 0 stands.
    EXPECT_EQ(FrameOf(page, "box13", 0), FrameRow(43, 66, 53, 76, 0));
    EXPECT_EQ(FrameOf(page, "box13", 2), FrameRow(341, 480, 351, 490, 0));
    // Box 0's band reaches 20 rows down, the others 10.
    EXPECT_EQ(HitAt(page, 43 + 150, 66 + 20), 5);
    // The band runs from the box's corner 150 to the right and 10 down, with its far edges
    // included: +150 and +10 still hit, while +11 down or +151 across miss. The hot-spot slot is 5
    // plus the box number, as for the elements.
    EXPECT_EQ(HitAt(page, 230 + 150, 144 + 10), 5 + 13);
    EXPECT_EQ(HitAt(page, 230 + 75, 144 + 11), -1);
    EXPECT_EQ(HitAt(page, 230 + 151, 144 + 5), -1);
    EXPECT_STREQ(page->hotSpots.names[0], "confirm");
    // Name and label are separate strings, and the label is compared letter by letter as it
    // stands.
    EXPECT_STREQ(page->hotSpots.labels[0], "comfirm");
    EXPECT_EQ(page->hotSpots.targets[0], 70);
    EXPECT_EQ(FrameOf(page, "confirm", 6), FrameRow(282, 480, 328, 545, 0));
    EXPECT_EQ(page->frameDelay[0], 100);
}

// The press animations play once, the separation button frames 1 to 2.
TEST_F(BuiltPages, ActionElementsKeepTheirLoopFields) {
    struct Case {
        int32_t id;
        const char* name;
        int32_t loopStart, lastFrame;
    };
    for (const Case& c : {Case{22, "grp A lt arrow action", 0, 0}, Case{22, "grp C rt arrow action", 0, 0},
                          Case{23, "next btn action", 0, 0}, Case{30, "separation btn", 1, 2},
                          Case{30, "altitude btn action", 0, 0}}) {
        // Names the element in the output when a row fails, since all rows share the same checks.
        SCOPED_TRACE(c.name);
        CMenuPage* page = GetMenuPage(c.id);
        const int32_t e = FindPageElement(page, c.name);
        // Confirms that the search found the element asked for before its index is used on the
        // other arrays.
        ASSERT_STREQ(page->elementNames[e], c.name);
        EXPECT_EQ(page->loopStart[e], c.loopStart);
        EXPECT_EQ(page->lastFrame[e], c.lastFrame);
        EXPECT_EQ(page->frameDelay[e], 200);
        // The elements are built at rest; the loop fields take effect once something sets
        // animating.
        EXPECT_EQ(page->animating[e], 0);
    }
    CMenuPage* air = GetMenuPage(22);
    // Groups A and B cut this frame from the same rectangle, so their pictures cannot drift apart.
    EXPECT_EQ(FrameOf(air, "grp B AC", 19), FrameOf(air, "grp A AC", 19));
    EXPECT_EQ(air->hotSpots.targets[FindHotSpot(air, "grp C AC list")], 35);
}

// Page 30's launch button has two hot-spots over one rectangle: the lower slot wins; it and
// the join page's are disabled until both players are ready.
TEST_F(BuiltPages, ModemPagesDoubledLaunchButton) {
    CMenuPage* host = GetMenuPage(30);
    EXPECT_STREQ(host->hotSpots.names[1], "launch tube btn");
    EXPECT_STREQ(host->hotSpots.names[4], "launch tube btn");
    // The point lies in slots 1 and 4 alike, so the returned 1 shows the search order.
    EXPECT_EQ(HitAt(host, 520, 436), 1);
    EXPECT_EQ(host->enabled[FindPageElement(host, "launch tube btn")], 0);
    CMenuPage* join = GetMenuPage(43);
    EXPECT_EQ(join->enabled[1], 0);
    EXPECT_STREQ(join->elementNames[13], "join AC");
    EXPECT_STREQ(join->hotSpots.names[8], "join wing wpn rt btn");
    EXPECT_EQ(join->enabled[FindPageElement(join, "host ready")], 0);
}

TEST_F(BuiltPages, NetworkPageRowsAndStatusBars) {
    CMenuPage* page = GetMenuPage(31);
    EXPECT_EQ(FrameOf(page, "player1 ready lite", 1), FrameRow(1, 590, 50, 624, 0));
    EXPECT_EQ(PositionOf(page, "player2 AC", 0), std::pair(192, 69));
    EXPECT_EQ(FrameOf(page, "player8 AC", 9), FrameRow(397, 552, 496, 586, 0));
    EXPECT_EQ(FrameOf(page, "player name1", 0), FrameRow(1, 94, 105, 132, 2));
    // The same rectangle as the player name, but on surface 1 instead of 2, so the blank has
    // exactly the size of the name.
    EXPECT_EQ(FrameOf(page, "blank name 1", 0), FrameRow(1, 94, 105, 132, 1));
    EXPECT_EQ(PositionOf(page, "msg line 1", 0), std::pair(16, 398));
    EXPECT_EQ(FrameOf(page, "msg line 1", 0), FrameRow(9, 10, 278, 23, 2));
    for (const char* bar : {"base A status", "base C"}) {
        const int32_t e = FindPageElement(page, bar);
        ASSERT_EQ(page->frameCount[e], 10);
        for (int32_t f = 0; f < 10; ++f) {
            // Width is 59 - 6 * f: 59 pixels in frame 0, 53 in frame 1 and 5 in frame 9. The left
            // edge stays at 580, so the bar shrinks from its right end.
            EXPECT_EQ(page->srcRight[e][f] - page->srcLeft[e][f], 59 - 6 * f) << bar << " " << f;
            EXPECT_EQ(page->srcLeft[e][f], 580);
        }
    }
    // A null name marks a slot that no hot-spot of this page uses.
    EXPECT_EQ(page->hotSpots.names[14], nullptr);
}

// The launch marker stands on each of the ten bases in turn; each base's hot-spot covers it.
TEST_F(BuiltPages, OnlineMapMarkerPositions) {
    CMenuPage* page = GetMenuPage(39);
    const int32_t marker = FindPageElement(page, "launch marker");
    // An ASSERT, because the loop below indexes ten positions.
    ASSERT_EQ(page->positionCount[marker], 10);
    const std::pair<int32_t, int32_t> spots[10] = {{31, 25},  {158, 224}, {390, 303}, {446, 284}, {494, 389},
                                                   {77, 122}, {151, 247}, {305, 96},  {481, 306}, {470, 323}};
    for (int32_t b = 0; b < 10; ++b) {
        EXPECT_EQ(PositionOf(page, "launch marker", b), spots[b]);
        // Three numberings run side by side: base b is marker position b, element 13 + b and
        // hot-spot 10 + b. A base inserted in one table has to be inserted in the others at the
        // same place.
        EXPECT_EQ(page->screenX[13 + b][0], spots[b].first);
        // The marker is 27 pixels square (391 to 418), so an offset of 13 tests its middle.
        EXPECT_EQ(HitAt(page, spots[b].first + 13, spots[b].second + 13), 10 + b) << b;
    }
    EXPECT_EQ(FrameOf(page, "launch marker", 0), FrameRow(391, 511, 418, 538, 0));
    EXPECT_EQ(page->colorKey[marker].on, 1);
    EXPECT_EQ(FrameOf(page, "damage state", 10), FrameRow(391, 555, 511, 562, 0));
    EXPECT_EQ(FrameOf(page, "Florida (Solomon-Tulaghi) base", 1), FrameRow(560, 510, 586, 536, 0));
    EXPECT_STREQ(page->elementNames[54], "plane 31");
    EXPECT_STREQ(page->hotSpots.labels[8], "Daduz side");
    CMenuPage* comm = GetMenuPage(40);
    EXPECT_EQ(FrameOf(comm, "cd anim", 1), FrameRow(601, 481, 635, 563, 0));
    EXPECT_EQ(FrameOf(comm, "lite anim", 3), FrameRow(601, 565, 626, 589, 0));
    // Slot 2 leads to a configuration page from both maps: 18 from page 40, and 44, the online
    // one, from page 39.
    EXPECT_EQ(comm->hotSpots.targets[2], 18);
    EXPECT_EQ(GetMenuPage(39)->hotSpots.targets[2], 44);
}

// Pages 18 and 44 share their layout; the online one's "config" and "exit" lead nowhere.
TEST_F(BuiltPages, ConfigurationPages) {
    // A target of 0 means that the hot-spot leads to no page.
    for (const auto& [id, config, exit] : {std::tuple{18, 70, 46}, std::tuple{44, 0, 0}}) {
        CMenuPage* page = GetMenuPage(id);
        EXPECT_EQ(page->hotSpots.targets[0], config);
        EXPECT_EQ(page->hotSpots.targets[3], exit);
        // This target is the same on both pages, unlike slots 0 and 3 above.
        EXPECT_EQ(page->hotSpots.targets[8], 12);
        EXPECT_STREQ(page->hotSpots.names[22], "btn 9");
        // Name and label differ on purpose of lookup: slot 22 is "btn 9" by name and "rtn wing
        // btn" by label.
        EXPECT_STREQ(page->hotSpots.labels[22], "rtn wing btn");
        // Run for both ids, so a layout change made for one page shows up as a failure on the
        // other.
        EXPECT_EQ(PositionOf(page, "AC Pics", 0), std::pair(160, 70));
        EXPECT_EQ(PositionOf(page, "HP-200 btn", 0), std::pair(495, 246));
        EXPECT_EQ(PositionOf(page, "rtn center btn", 0), std::pair(495, 322));
        EXPECT_EQ(PositionOf(page, "weapon placement left", 0), std::pair(228, 232));
    }
}

// Every catalogue id is built; the ids without a page still report.
TEST_F(BuiltPages, OnlyIdsWithoutPagesReport) {
    // Builds the whole catalogue first. The log must still be empty afterwards, so the reports
    // counted below come from the failing ids alone.
    for (const PageCatalogueEntry& entry : PageCatalogue()) EXPECT_NE(GetMenuPage(entry.pageId), nullptr);
    EXPECT_TRUE(Reports().empty());
    for (int32_t id : {27, 41, 48, 69, 71}) {
        // Cleared per id, so the count of one belongs to this request.
        capture.Clear();
        EXPECT_EQ(GetMenuPage(id), nullptr) << id;
        EXPECT_EQ(Reports().size(), 1u) << id;
    }
}
