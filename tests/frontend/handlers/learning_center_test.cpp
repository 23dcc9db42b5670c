// The learning centre, the weapon data page with its subject list, and the aircraft list, on
// their built records; the choices pass between them through the menu events.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/page_builders.h"
#include "tests/frontend/handlers/page_handler_fixture.h"

using handler_fixture::PageHandlerTest;

namespace {

class LearningCentre : public PageHandlerTest {
protected:
    void SetUp() override {
        PageHandlerTest::SetUp();
        Build(InitLearningCenterPage, sel_LearningCenter);
    }
};

TEST_F(LearningCentre, TheWindowsLeadOnAfterTheirPressAndExitEndsTheProgram) {
    Click("train win");
    EXPECT_EQ(Sounds(), "8");
    EXPECT_EQ(Switch(), "17");
    EXPECT_EQ(Frame("train win"), 2);
    EXPECT_EQ(page.switchDelay, 1000);
    page.switchPending = 0;
    Click("exit");
    EXPECT_EQ(services.quitRequests, 1);
    EXPECT_EQ(Switch(), "stay") << "not by the credits page";
}

// Page 8 and page 34 share the event list; each test builds both.
class WeaponData : public PageHandlerTest {
protected:
    void SetUp() override {
        PageHandlerTest::SetUp();
        Build(InitWeaponDataPage, sel_WeaponData);
        InitWeaponListPage(&list, &k.world);
        Enter();
    }
    void TearDown() override {
        list.Destroy();
        PageHandlerTest::TearDown();
    }
    // A click on the list page, which then leads back to page 8.
    void ChooseOnList(const char* spot) {
        const int32_t i = FindHotSpot(&list, spot);
        hit = HotSpotHit{};
        std::strncpy(hit.name, spot, sizeof hit.name - 1);
        hit.index = i;
        EXPECT_EQ(sel_WeaponList(kMenuClick, &hit, &list, &k.world), 1);
        Enter();
    }
    // The shown views with their frames.
    std::string Views() {
        std::string shown;
        for (const char* view : {"weapon pics", "weapon info", "plane chart"})
            if (Shown(view)) shown += std::string(shown.empty() ? "" : " ") + view + " " + std::to_string(Frame(view));
        return shown;
    }

    CMenuPage list;
};

TEST_F(WeaponData, TheArrowsWrapRoundTheSubjects) {
    EXPECT_EQ(Views(), "weapon pics 0");
    Click("lt arrow btn");
    EXPECT_EQ(Views(), "weapon pics 33");
    Click("rt arrow btn");
    EXPECT_EQ(Views(), "weapon pics 0");
    EXPECT_EQ(Sounds(), "8 8");
}

TEST_F(WeaponData, AViewLiteShowsItsViewOnce) {
    Click("specs lite");
    EXPECT_EQ(Views(), "weapon info 0");
    Click("specs lite");
    EXPECT_EQ(Sounds(), "0") << "the shown view's lite is ignored";
    Click("rt arrow btn");
    EXPECT_EQ(Views(), "weapon info 1");
}

TEST_F(WeaponData, TheListsChoiceComesBackInTheViewOpenBefore) {
    Click("chart lite");
    Click("AC list");
    EXPECT_EQ(Switch(), "34");
    ChooseOnList("wpp");
    EXPECT_EQ(Views(), "plane chart 33");
    EXPECT_EQ(FindMenuEvent(6), -1);
}

TEST_F(WeaponData, LeavingTheListWithoutAChoiceKeepsTheSubject) {
    Click("rt arrow btn");
    Click("specs lite");
    Click("AC list");
    ChooseOnList("exit lite");
    EXPECT_EQ(Views(), "weapon pics 1 weapon info 1");
    EXPECT_EQ(FindMenuEvent(6), -1);
}

TEST_F(WeaponData, AllViewsQueuedForTheListYieldOneAnswer) {
    // After leaving the list with no choice two views show; each queues its own event.
    Click("specs lite");
    Click("AC list");
    ChooseOnList("exit lite");
    Click("AC list");
    ASSERT_EQ(FindMenuEvent(6), 0);
    ChooseOnList("vorur odod");
    EXPECT_EQ(FindMenuEvent(6), -1) << "a leftover would be read as the next choice";
    EXPECT_EQ(Views(), "weapon pics 0");

    // A leftover event whose value is 0 wraps to the last subject rather than past the first.
    AddMenuEvent(6, "", 0, 1);
    Enter();
    EXPECT_EQ(Views(), "weapon info 33");
}

class AircraftList : public PageHandlerTest {
protected:
    void SetUp() override {
        PageHandlerTest::SetUp();
        Build(InitAircraftListPage, sel_ACList);
        page.backPageId = 22;
    }
};

TEST_F(AircraftList, AChosenAircraftGoesBackWithTheCallersGroup) {
    const struct {
        const char* spot;
        int32_t type;
    } cases[] = {{"leopard", 22}, {"dedoz ove", 7}, {"daruzi", 10}, {"jacknife", 23}};
    for (const auto& c : cases) {
        AddMenuEvent(1, "grp B", 2, 0);
        Click(c.spot);
        EXPECT_EQ(Switch(), "22 back") << c.spot;
        ASSERT_EQ(FindMenuEvent(1), 0) << c.spot;
        EXPECT_EQ(GetMenuEventValueA(0), c.type) << c.spot;
        EXPECT_EQ(GetMenuEventValueB(0), 2) << c.spot;
        RemoveMenuEvent(0);
    }
    AddMenuEvent(1, "grp A", 1, 0);
    Click("exit lite");
    EXPECT_EQ(FindMenuEvent(1), -1);
    EXPECT_EQ(Sounds(), "0 0 0 0 0");
}

TEST_F(AircraftList, AHoverLightsTheButtonOfItsAircraft) {
    Hover("lance");
    EXPECT_EQ(Frame("btn 16"), 1);
    EXPECT_EQ(page.dirty[Element("btn 16")], 1);
}

}  // namespace
