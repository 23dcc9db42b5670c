// The stick's buttons reach the joystick page as input codes: through the joystick process,
// which polls only while the page (or a flight) asks, and the menu process's drain.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "app/input/joystick_process.h"
#include "frontend/handlers/joystick_page.h"
#include "frontend/pages/hot_spots.h"
#include "platform/input/joystick.h"
#include "tests/frontend/menu/menu_process_fixture.h"

using namespace menu_process;

namespace {

// Follows a stick button all the way to its binding: the joystick process polls the scripted stick
// and posts what it reads, the menu process's drain turns that into a code, and the page gives the
// code to the box that waits for one. ClickBox makes a box wait, so it has to come before Poll.
// SetUp shows page 3 by hand and draws it through the dispatcher, after which the world asks for
// polling.
class JoystickCodes : public MenuProcessTest {
protected:
    void SetUp() override {
        MenuProcessTest::SetUp();
        platform::InstallScriptedJoystick(&stick);
        k.world.joystickPresent = 1;
        k.world.gameMode = 1;
        ResetJoystickWork();
        MakeMenus();
        ASSERT_TRUE(Frame());
        k.world.currentPage = 3;
        page = Page(3);
        ASSERT_NE(page, nullptr);
        MenuDispatchDraw(page, &k.world);
    }
    void TearDown() override {
        // The platform holds a pointer to the member stick, so it is taken back before the stick
        // is destroyed.
        platform::InstallScriptedJoystick(nullptr);
        MenuProcessTest::TearDown();
    }
    // One poll of the stick and one drain of the menus.
    void Poll() {
        ASSERT_EQ(sticks.Run(), 1);
        menus->ProcessMessages();
    }
    void ClickBox(int box) {
        HotSpotHit hit;
        std::snprintf(hit.name, sizeof hit.name, "box%d", box);
        hit.index = FindHotSpot(page, hit.name);
        // As the drain hands on a click: with no joystick code.
        page->joystickCode = 0;
        sel_Joystick(kMenuClick, &hit, page, &k.world);
    }
    void Buttons(std::initializer_list<int> down) {
        // All buttons go up first, so that exactly the listed ones are down.
        for (int b = 1; b <= platform::ScriptedJoystick::kButtons; ++b) stick.SetButton(b, false);
        for (int b : down) stick.SetButton(b, true);
    }

    platform::ScriptedJoystick stick;
    // The world owns its processes.
    CJoystickProcess& sticks = *new CJoystickProcess(&k.world, &k.executeList, &k.postOffice);
    CMenuPage* page = nullptr;
};

}  // namespace

TEST_F(JoystickCodes, CombinationsOfButtonsOneToEightAndButtonNineAloneAreCodesWithTheHatCentred) {
    struct Row {
        std::initializer_list<int> buttons;
        uint32_t hat;
        int code;  // 0: no code
    };
    // Buttons 1 to 8 count as bits: 1 and 2 give 1 + 2 = 3, and 3 gives 4. Button 9 gives 256 by
    // itself but no code together with 1, and a pushed hat spoils even button 1.
    const Row rows[] = {
        {{1, 2}, platform::kJoyPovCentered, 3}, {{9}, platform::kJoyPovCentered, 256},
        {{3}, platform::kJoyPovCentered, 4},    {{1, 9}, platform::kJoyPovCentered, 0},
        {{10}, platform::kJoyPovCentered, 0},   {{1}, 9000, 0},
        {{}, platform::kJoyPovCentered, 0},
    };
    EXPECT_EQ(k.world.joystickPolling, 1u);
    for (const Row& r : rows) {
        ResetJoystickWork();
        ClickBox(6);
        Buttons(r.buttons);
        stick.SetHat(r.hat);
        Poll();
        int bound = 0;
        // A binding for box 6 is stored as 7 at the code's own index; with none found, bound stays
        // 0 like the rows without a code.
        for (int n = 1; n <= kJoystickCodes; ++n)
            if (JoystickWork().JoystickWorkMap[n] == 7) bound = n;
        EXPECT_EQ(bound, r.code) << "row of code " << r.code << " hat " << r.hat;
        EXPECT_EQ(JoystickWork().JoystickBoxState[6], r.code ? kBoxBound : kBoxWaiting);
    }
}

TEST_F(JoystickCodes, LeavingThePageStopsThePolling) {
    HotSpotHit hit;
    std::strcpy(hit.name, "previous");
    hit.target = 70;
    sel_Joystick(kMenuClick, &hit, page, &k.world);
    EXPECT_EQ(k.world.joystickPolling, 0u);
    // Calling the handler directly makes the box wait although the page was left, so button 1
    // would be bound if the stick were still read.
    ClickBox(6);
    Buttons({1});
    Poll();
    EXPECT_EQ(JoystickWork().JoystickBoxState[6], kBoxWaiting) << "an unpolled stick gives no code";
}
