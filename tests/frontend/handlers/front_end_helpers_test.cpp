/*
 * Checks the helpers that turn aircraft and weapons into picture frames by page number, price
 * repairs, draw numbers, set highlights and launch a flight. The pages here come from no builder:
 * Name gives a bare CMenuPage its elements, and the drawing helpers find them by those names. The
 * table helpers answer from their arguments alone, while the launch also writes to the world and
 * the menu module, which its test resets at both ends.
 */
#include "frontend/handlers/front_end_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "app/kernel/game_world.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"

namespace {

// A page whose elements are the given names, in order.
void Name(CMenuPage& page, std::initializer_list<const char*> names) {
    // Each name takes the next free index, so the order of the list is the order of the elements.
    // All start visible, which makes a hidden one the work of the helper under test.
    for (const char* name : names) {
        std::strcpy(page.elementNames[page.elementCount], name);
        page.visible[page.elementCount] = 1;
        ++page.elementCount;
    }
}

// The digits shown by the prefix's six elements, high to low; '-' for a hidden one.
std::string Shown(const CMenuPage& page) {
    std::string s;
    // Starts at 1 because element 0 is "other", which is no digit.
    for (int e = 1; e <= 6; ++e) s += page.visible[e] ? char('0' + page.currentFrame[e]) : '-';
    return s;
}

class DigitPage : public ::testing::Test {
protected:
    DigitPage() {
        Name(page, {"other", "credits 100Ks pos", "credits 10Ks pos", "credits 1Ks pos", "credits 100s pos",
                    "credits 10s pos", "credits 1s pos"});
    }
    CMenuPage page;
};

}  // namespace

TEST(FrontEndHelpers, AircraftRemapsGoBothWaysByPage) {
    struct Case {
        int32_t page, frame, id;
        bool both;  // the id also maps back to the frame
    } cases[] = {
        {18, 3, 3, true},    {30, 7, 11, true},   {44, 9, 13, true},  {31, 10, 0, false},  {18, 0, 0, true},
        {22, 0, 12, false},  {22, 14, 0, true},   {22, 19, 23, true}, {22, 20, -1, false}, {35, 8, 10, false},
        {35, 19, 23, false}, {35, 20, -1, false}, {12, 5, 5, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AircraftIdForFrame(c.page, c.frame), c.id) << c.page << " frame " << c.frame;
        if (c.both) {
            EXPECT_EQ(FrameForAircraftId(c.page, c.id), c.frame) << c.page << " id " << c.id;
        }
    }
    // The air-to-air page: frame 0 is id 12 and back, id 8 has no frame.
    EXPECT_EQ(FrameForAircraftId(22, 12), 0);
    // 0 is also the answer for an id without a frame, so a caller cannot tell it from id 12.
    EXPECT_EQ(FrameForAircraftId(22, 8), 0);
    EXPECT_EQ(FrameForAircraftId(22, 3), 17);
    EXPECT_EQ(FrameForAircraftId(35, 21), 21);
    EXPECT_EQ(FrameForAircraftId(30, 12), 8);
    EXPECT_EQ(FrameForAircraftId(43, 7), 0);
}

TEST(FrontEndHelpers, WeaponFramesOfTheNetworkScreens) {
    struct Case {
        int32_t page, weapon, wing, frame;
    } cases[] = {
        {30, 4, 0, 0}, {43, 7, 0, 0}, {30, 1, 0, 2}, {30, 6, 1, 1}, {43, 2, 1, 3}, {30, 5, 1, 2},
        {30, 4, 1, 0}, {30, 9, 1, 0}, {31, 4, 0, 1}, {31, 7, 0, 2}, {31, 2, 0, 3}, {31, 5, 1, 5},
        {31, 6, 1, 4}, {31, 0, 1, 0}, {18, 6, 1, 6}, {18, 4, 0, 4},
    };
    // Page 31 keeps both wings in one run of frames: weapon 4 gives 1 for wing 0, weapon 6 gives 4
    // for wing 1. On 30 and 43 the wings share the low frames, and 18 uses the weapon number
    // itself. Weapon 9 on page 30 falls back to frame 0.
    for (const Case& c : cases)
        EXPECT_EQ(WeaponFrameForPage(c.page, c.weapon, c.wing), c.frame) << c.page << " " << c.weapon << " " << c.wing;
}

TEST(FrontEndHelpers, WhichAircraftCarriesWhichWeapon) {
    // Rows: aircraft; columns: weapons 0 to 7.
    struct Row {
        int32_t aircraft;
        const char* allowed;
    } rows[] = {
        {0, "01000000"},  {1, "01100000"},  {2, "11111111"},  {3, "01100000"},  {4, "01101000"},
        {5, "11111111"},  {6, "11111111"},  {7, "00000000"},  {10, "00000000"}, {11, "11111111"},
        {12, "00000110"}, {13, "00000110"}, {14, "00000000"},
    };
    // Column w of the text is weapon w, so "00000110" for aircraft 12 allows weapons 5 and 6; the
    // answer must be exactly 1 or 0.
    for (const Row& r : rows)
        for (int32_t w = 0; w < 8; ++w)
            EXPECT_EQ(IsWeaponAllowed(r.aircraft, w), r.allowed[w] - '0') << r.aircraft << " " << w;
}

TEST(FrontEndHelpers, RepairCosts) {
    const int32_t costs[] = {10000, 2500, 2000, 1500, 1000, 3500, 0};
    for (int32_t flag = 0; flag < 7; ++flag) EXPECT_EQ(RepairCost(flag), costs[flag]) << flag;
    // Flags on either side of the table cost nothing.
    EXPECT_EQ(RepairCost(-1), 0);
    EXPECT_EQ(RepairCost(7), 0);
}

TEST_F(DigitPage, SixDigitsWithoutLeadingZeros) {
    struct Case {
        int32_t value;
        const char* shown;
    } cases[] = {{1234, "--1234"},    {0, "-----0"},  {100000, "100000"}, {999999, "999999"},
                 {1000000, "999999"}, {-5, "-----0"}, {70, "----70"},     {5006, "--5006"}};
    // One page serves all cases, so a digit hidden by one value must be shown again by the next,
    // as when 100000 follows 0. Values are held between 0 and 999999, and a 0 keeps its last
    // digit.
    for (const Case& c : cases) {
        DrawNumber6(&page, c.value, "credits");
        EXPECT_EQ(Shown(page), c.shown) << c.value;
    }
    EXPECT_EQ(page.currentFrame[0], 0) << "the page's first element is not a digit";
}

TEST_F(DigitPage, ThreeDigitsShowTheirZerosWithTheLeadingFlag) {
    // DrawNumber3 uses the 100s, 10s and 1s elements, the last three of Shown. 1205 loses its
    // thousands and shows 205; it is not held at 999.
    DrawNumber3(&page, 5, "credits", 1);
    EXPECT_EQ(Shown(page).substr(3), "005");
    DrawNumber3(&page, 1205, "credits", 0);
    EXPECT_EQ(Shown(page).substr(3), "205");
    DrawNumber3(&page, 7, "credits", 0);
    EXPECT_EQ(Shown(page).substr(3), "--7");
}

TEST(FrontEndHelpers, GroupHighlightAndHotSpotRun) {
    CMenuPage page;
    Name(page, {"grp A hilite", "grp B hilite", "grp C hilite", "grp A map", "grp B map", "grp C map"});
    ShowGroupMapHilite(&page, "grp B");
    for (int e = 0; e < 6; ++e) EXPECT_EQ(page.visible[e], e == 1 || e == 4) << e;
    EXPECT_EQ(page.currentFrame[4], 1);
    // The 3 is there to be cleared: the run starts at element 2, covers 3 elements, and puts its
    // first one back to frame 0.
    page.currentFrame[2] = 3;
    EnableHotspotRun(&page, 2, 3);
    for (int e = 0; e < 6; ++e) EXPECT_EQ(page.enabled[e], e >= 2 && e <= 4) << e;
    EXPECT_EQ(page.currentFrame[2], 0);
}

TEST(FrontEndHelpers, LaunchFromMenuRecordsTheLaunchPage) {
    CGameWorld world;
    ResetMenuModule();
    Menu().world = &world;
    CMenuPage page;
    page.pageId = 18;
    page.backPageId = 12;
    // With back set, the flight returns to the page's backPageId 12; without it, to page 18
    // itself.
    for (int32_t back : {1, 0}) {
        SetMenuResult(kMenuStay);
        world.savePilot = 0;
        world.gameMode = 5;
        EXPECT_EQ(LaunchFromMenu(&page, &world, back), 1);
        EXPECT_EQ(GetMenuResult(), kMenuFly);
        EXPECT_EQ(world.savePilot, 1u);
        EXPECT_EQ(world.currentPage, 18u);
        EXPECT_EQ(world.returnPage, back ? 12u : 18u);
        EXPECT_EQ(world.gameMode, 0u);
    }
    // The menu module holds the address of a world that ends with this test.
    ResetMenuModule();
}
