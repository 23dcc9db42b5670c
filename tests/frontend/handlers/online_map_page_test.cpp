// The online arena's map page (39) on its built record: the map's projection and dots, the
// chosen base and its side, the launch and its side rule, the chat rows, the lost connection.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frontend/handlers/online_arena.h"
#include "frontend/pages/menu_events.h"
#include "tests/frontend/handlers/online_pages_fixture.h"

using online_pages::OnlinePageTest;

namespace {

// Exercises the map page through its draw, update, hover and click messages, with the fake arena
// supplying player positions and base damage. Bases go by two numbers: the slot, 0 to 9, used for
// the marker, and the object index, 4 to 13, used for launchSite and the damage map. Changes to
// the arena show only after the handler gets another message, so tests alter its maps and then
// call Enter(), Update() or Click().
class OnlineMap : public OnlinePageTest {
protected:
    void SetUp() override {
        OnlinePageTest::SetUp();
        Open(InitOnlinePage, sel_online);
    }
    // A player placed at a map pixel.
    void At(int32_t slot, int32_t x, int32_t y, int32_t side) {
        // Inverts the map's projection: a pixel is 2640 feet, the world's origin lies at pixel
        // (300, 257), and north runs up the page. Pixel (500, 300) thus becomes 528000 feet east
        // and -113520 feet north.
        arena.players[slot] = OnlinePlayer{float((257 - y) * 2640), float((x - 300) * 2640), side};
    }
    // Gives "hidden" or the dot's position and frame; the position is left out when hidden, so a
    // stale one cannot matter.
    std::string Dot(int32_t slot) {
        const int32_t e = Element(("plane " + std::to_string(slot)).c_str());
        if (!page.visible[e]) return "hidden";
        return std::to_string(page.screenX[e][0]) + "," + std::to_string(page.screenY[e][0]) + " frame " +
               std::to_string(page.currentFrame[e]);
    }
    // Puts the marker's slot, the world's base and side, the lit side signs and the damage gauge
    // into one string, so that a single comparison catches any of them falling out of step.
    std::string Chosen() {
        const int32_t e = Element("launch marker");
        return "slot " + std::to_string(page.positionIndex[e]) + " base " +
               std::to_string(k.world.netChoice.launchSite) + " side " + std::to_string(k.world.netChoice.onlineSide) +
               (Shown("US side") ? " US" : "") + (Shown("Daduz side") ? " Daduz" : "") + " damage " +
               std::to_string(Frame("damage state"));
    }
};

TEST(OnlineMapProjection, WorldFeetBecomePixelsAndNothingOverflows) {
    struct Case {
        float north, east;
        int32_t x, y;
    };
    const float huge = 1e30f, nan = std::numeric_limits<float>::quiet_NaN();
    // 264000 feet north is 100 pixels, so y is 257 - 100 = 157. Values too large for the page stop
    // one pixel beyond its 640 by 480 edge, and NaN gives -1, which is off the page as well.
    for (const Case& c : {Case{0, 0, 300, 257}, Case{264000, 0, 300, 157}, Case{0, -2640 * 100, 200, 257},
                          Case{huge, huge, 640, -1}, Case{-huge, -huge, -1, 480}, Case{nan, nan, -1, -1}}) {
        EXPECT_EQ(WorldToMapX(c.east), c.x) << c.east;
        EXPECT_EQ(WorldToMapY(c.north), c.y) << c.north;
    }
    EXPECT_EQ(DamageFrame(55), 5);
    // 4000000000 does not fit a signed 32-bit integer, so the limit has to hold for the full
    // unsigned range.
    EXPECT_EQ(DamageFrame(4000000000u), 10) << "held to the gauge's frames";
    EXPECT_EQ(BaseSlotToObjectIndex(9), 13);
    // Slot 9 is the last base; the slot after it gives 0, which is no base's object index.
    EXPECT_EQ(BaseSlotToObjectIndex(10), 0);
}

TEST_F(OnlineMap, DotsShowOutsideThePanelsAndGoWithTheirPlayers) {
    At(1, 100, 400, 0);  // under the lower-left panel
    At(2, 300, 200, 0);
    At(3, 500, 300, 1);
    At(4, 500, 100, 0);  // under the legend
    // Such a position is held to the edge values, so the dot has to be hidden rather than drawn at
    // the border.
    arena.players[5] = OnlinePlayer{1e30f, -1e30f, 0};
    Enter();
    EXPECT_EQ(Dot(1), "hidden");
    EXPECT_EQ(Dot(2), "300,200 frame 0");
    EXPECT_EQ(Dot(3), "500,300 frame 1");
    EXPECT_EQ(Dot(4), "hidden");
    EXPECT_EQ(Dot(5), "hidden") << "off the page";
    EXPECT_EQ(Dot(6), "hidden");

    arena.players.erase(2);
    // The same slot returns with the other side, which shows that an update refreshes the dot's
    // frame as well as its place.
    At(3, 301, 201, 0);
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(Dot(2), "hidden") << "the player left";
    EXPECT_EQ(Dot(3), "301,201 frame 0");
}

TEST_F(OnlineMap, EntryChoosesTheWorldsBaseAndMarksTheDestroyedOnes) {
    arena.damage[6] = 100;
    arena.damage[13] = 250;
    // 0 names no base, so entry falls back to slot 0, which is object 4, and sets the side to
    // match.
    k.world.netChoice.launchSite = 0;
    Enter();
    EXPECT_EQ(Chosen(), "slot 0 base 4 side 0 US damage 0");
    EXPECT_EQ(Frame("Russel (Pepesala) base"), 1);
    EXPECT_EQ(Frame("Choisuel (Voza) base"), 0);
    EXPECT_EQ(Frame("US side"), 1);

    k.world.netChoice.launchSite = 13;
    Enter();
    // A damage of 250 is shown as 10, the gauge's last frame.
    EXPECT_EQ(Chosen(), "slot 9 base 13 side 1 Daduz damage 10");
    // Without an entry ObjectDamage returns false, and the base must then lose its destroyed mark.
    arena.damage.erase(13);
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(Frame("Florida (Solomon-Tulaghi) base"), 0) << "a base without an answer stands";
}

TEST_F(OnlineMap, TheArrowsAndTheBasesChooseTheLaunchBase) {
    arena.damage[11] = 70;
    Enter();
    // The left arrow wraps from slot 0 to slot 9, and the right arrow wraps back again.
    Click("base lt arrow");
    EXPECT_EQ(Chosen(), "slot 9 base 13 side 1 Daduz damage 0");
    Click("base rt arrow");
    EXPECT_EQ(Chosen(), "slot 0 base 4 side 0 US damage 0");
    EXPECT_EQ(Sounds(), "0 0");
    Click("Isabel (Baola) base");
    EXPECT_EQ(Chosen(), "slot 7 base 11 side 1 Daduz damage 7");
    EXPECT_EQ(Sounds(), "8");
    // Object 5 is the Rendova base. The click is still handled, but with no damage answer for the
    // base the earlier choice, sound side and gauge included, stays.
    arena.damage.erase(5);
    Click("Rendova (Rano) base");
    EXPECT_EQ(Chosen(), "slot 7 base 11 side 1 Daduz damage 7") << "a base the session does not know";
}

TEST_F(OnlineMap, TheLaunchFliesOnlyAnAircraftOfTheBasesSide) {
    struct Case {
        const char* base;
        uint32_t damage;
        int32_t aircraft;
        const char* expected;
    };
    // Aircraft 3 fits a base of side 0 and 11 does not; 7 fits a base of side 1 and 6 does not. A
    // mismatch leads to page 44 with event 4 carrying the base's side. The last case has a fitting
    // aircraft, so only the destroyed base can stop it.
    for (const Case& c : {Case{"Choisuel (Voza) base", 0, 3, "fly 101 mode 9 stay"},
                          Case{"Choisuel (Voza) base", 0, 11, "stay 100 mode 0 44 event 0"},
                          Case{"Isabel (Baola) base", 0, 7, "fly 101 mode 9 stay"},
                          Case{"Isabel (Baola) base", 0, 6, "stay 100 mode 0 44 event 1"},
                          Case{"Choisuel (Voza) base", 100, 3, "stay 100 mode 0 stay"}}) {
        SetMenuResult(kMenuStay);
        k.world.gameMode = 0;
        page.switchPending = 0;
        // Removes each event 4 left by an earlier case; one left over would appear in the next
        // case's result.
        for (int32_t slot; (slot = FindMenuEvent(4)) >= 0;) RemoveMenuEvent(slot);
        Enter();
        Click(c.base);
        // The damage is set after the base is chosen, so the launch itself has to look it up
        // instead of relying on what the choice saw.
        arena.damage[k.world.netChoice.launchSite] = c.damage;
        k.world.netChoice.aircraftType = c.aircraft;
        Click("launch tube btn");
        const int32_t event = FindMenuEvent(4);
        const std::string got = std::string(GetMenuResult() == kMenuFly ? "fly " : "stay ") +
                                std::to_string(GetMenuResult()) + " mode " + std::to_string(k.world.gameMode) + " " +
                                Switch() + (event >= 0 ? " event " + std::to_string(GetMenuEventValueA(event)) : "");
        EXPECT_EQ(got, c.expected) << c.base << " " << c.aircraft;
        if (c.damage >= 100) {
            EXPECT_EQ(Frame("damage state"), 10) << "only the bar shows the destroyed base";
        }
        // Restores the base, since the arena's damage outlives the case and the next one may use
        // the same base.
        arena.damage[k.world.netChoice.launchSite] = 0;
    }
}

TEST_F(OnlineMap, TheNavigationButtons) {
    Enter();
    Sounds();
    Hover("comm panel");
    EXPECT_EQ(Frame("comm panel"), 1);
    Click("comm panel");
    EXPECT_EQ(Switch(), "40");
    page.switchPending = 0;

    // Entry has chosen object 4, so this is the base that the configuration button checks.
    arena.damage[4] = 100;
    Click("config AC");
    EXPECT_EQ(Switch(), "stay") << "not from a destroyed base";
    arena.damage[4] = 10;
    Click("config AC");
    EXPECT_EQ(Switch(), "44");
    EXPECT_GE(FindMenuEvent(4), 0);
    page.switchPending = 0;

    Click("up legend");
    EXPECT_EQ(Frame("legends"), 3);
    Click("down legend");
    Click("down legend");
    EXPECT_EQ(Frame("legends"), 1);

    Click("exit online");
    EXPECT_EQ(Switch(), "4");
    EXPECT_EQ(arena.exits, 1);
    EXPECT_EQ(k.world.onlineActive, 0u);
}

TEST_F(OnlineMap, TheChatBoxShowsTheLastThreeLinesAndTheTypedOne) {
    // The box has four rows, three for history and one for the typed line, so of six lines only d,
    // e and f remain.
    for (const char* line : {"a", "b", "c", "d", "e", "f"}) chat->AddLine(line, 0, 255, 0);
    chat->OnKey('?');
    for (char c : std::string("hi")) chat->OnKey(uint32_t(c));
    EXPECT_EQ(Update(), 1);
    const Area box = AreaOf("chat box work");
    const RadioChatLines::Colour green{0, 255, 0};
    EXPECT_EQ(Row(box, 0), ExpectedRow(box, 0, "d", green));
    EXPECT_EQ(Row(box, 1), ExpectedRow(box, 1, "e", green));
    EXPECT_EQ(Row(box, 2), ExpectedRow(box, 2, "f", green));
    const std::string cursor = chat->CursorOn() ? "_" : " ";
    // The typed row uses the chat's input colour, not the colour of the history lines.
    EXPECT_EQ(Row(box, 3), ExpectedRow(box, 3, "hi" + cursor, chat->InputColour()));
    // Row 0 has to differ from an empty row, or the comparisons above could pass with nothing
    // drawn on either side.
    EXPECT_NE(Row(box, 0), ExpectedRow(box, 0, "", green)) << "something was drawn";
    EXPECT_EQ(page.dirty[Element("chat box work")], 1);
}

TEST_F(OnlineMap, NameEntryGoesToTheCommPageAndTheChatBoxReopensTheLine) {
    chat->OnKey('\\');
    ASSERT_TRUE(chat->NameEntry());
    Sounds();
    // The switch is made by the update, not by the key, because the key goes to the chat and the
    // page only sees the chat's state.
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(Switch(), "40");
    EXPECT_EQ(Sounds(), "0");

    chat->OnKey(13);  // an empty name closes the line
    ASSERT_FALSE(chat->Typing());
    Typed();
    Click("chat box");
    // The click only posts a key; the chat opens its line when its own frame takes that key.
    ChatFrame();
    EXPECT_TRUE(chat->Typing()) << "the line opened again";
}

TEST_F(OnlineMap, ALostConnectionLeavesForTheMainMenuWithOneReport) {
    Enter();
    // The first update clears this flag, so the second finds nothing to report. The switch keeps
    // the back link, unlike the one made by the exit button.
    k.world.netSessionEnded = 1;
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(Switch(), "4 back");
    EXPECT_EQ(k.world.netSessionEnded, 0u);
    EXPECT_EQ(Update(), 1);
    int boxes = 0;
    // Each report that begins with the text adds one, so a repeated message box would make the
    // count 2.
    for (const std::string& report : Reports()) boxes += report.find("Interactivity connection lost") == 0;
    EXPECT_EQ(boxes, 1);
}

TEST_F(OnlineMap, AMissingWorkSurfaceIsReported) {
    page.surfaces[0].reset();
    // Sent directly because Enter() expects a result of 1, while a failed draw returns 0.
    EXPECT_EQ(Send(kMenuDraw, nullptr), 0);
    ASSERT_FALSE(Reports().empty());
    EXPECT_EQ(Reports().back(), menu_fixture::Line("1001-sel_SA_LOGON load work surface failed"));
}

}  // namespace
