/*
 * Checks the menu module's event list, where entries are appended in order, found by type, and
 * read or removed by slot. The list outlives a single call, so the order of clears and adds
 * decides what each test sees.
 */
#include <gtest/gtest.h>

#include <string>

#include "frontend/pages/menu_events.h"
#include "frontend/pages/menu_module.h"

namespace {

// The first clear after a reset behaves differently from later ones, so without the reset a test
// could inherit another's entries.
class MenuEvents : public ::testing::Test {
protected:
    void SetUp() override { ResetMenuModule(); }
    void TearDown() override { ResetMenuModule(); }
};

}  // namespace

TEST_F(MenuEvents, FirstClearEmptiesTheListAndLaterOnesKeepIt) {
    AddMenuEvent(2, "before", 1, 2);
    ClearMenuEvents();
    EXPECT_EQ(FindMenuEvent(2), -1);
    AddMenuEvent(2, "kept", 1, 2);
    ClearMenuEvents();
    EXPECT_EQ(FindMenuEvent(2), 0);
}

TEST_F(MenuEvents, TenOfElevenKeptAndBadTypesDropped) {
    ClearMenuEvents();
    // Types 0 to 6 are accepted. Had either bad entry been kept, e3 would not be found in slot 3
    // below.
    AddMenuEvent(7, "bad", 0, 0);
    AddMenuEvent(-1, "bad", 0, 0);
    for (int i = 0; i < 11; ++i) AddMenuEvent(i % 7, ("e" + std::to_string(i)).c_str(), i, -i);
    EXPECT_EQ(Menu().events.count, 10);
    EXPECT_EQ(FindMenuEvent(3), 3);
    EXPECT_STREQ(GetMenuEventText(9), "e9");
    EXPECT_EQ(GetMenuEventValueA(9), 9);
    EXPECT_EQ(GetMenuEventValueB(9), -9);
    // e10 (type 3) was dropped: type 3 is only in slot 3.
    RemoveMenuEvent(3);
    EXPECT_EQ(FindMenuEvent(3), -1);
}

TEST_F(MenuEvents, RemovalMovesTheRestDown) {
    ClearMenuEvents();
    AddMenuEvent(1, "a", 10, 11);
    AddMenuEvent(2, "b", 20, 21);
    AddMenuEvent(3, "c", 30, 31);
    RemoveMenuEvent(-1);
    // With three entries, slot 3 is one past the end and the call changes nothing.
    RemoveMenuEvent(3);
    EXPECT_EQ(Menu().events.count, 3);
    RemoveMenuEvent(0);
    EXPECT_EQ(Menu().events.count, 2);
    EXPECT_EQ(FindMenuEvent(2), 0);
    EXPECT_STREQ(GetMenuEventText(1), "c");
    EXPECT_EQ(GetMenuEventValueB(1), 31);
    EXPECT_EQ(Menu().events.types[2], -1);
}

TEST_F(MenuEvents, LongTextIsCutTo49) {
    ClearMenuEvents();
    const std::string longText(80, 'x');
    AddMenuEvent(4, longText.c_str(), 0, 0);
    EXPECT_EQ(std::string(GetMenuEventText(0)), std::string(49, 'x'));
}
