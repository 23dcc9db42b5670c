/*
 * Checks that a menu page is built when its id is first asked for, that later requests return the
 * same page, and that a new page joins the end of a linked list whose head the world holds. Stub
 * builders log their ids in a shared vector, so a test can compare what was built with what the
 * list contains. The last test drives the free functions that read and write menu state through
 * the world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_list.h"
#include "tests/frontend/pages/menu_fixture.h"

using namespace menu_fixture;

namespace {

// Ids in the order their builders ran. The vector outlives a single test, so SetUp empties it.
std::vector<int32_t> gBuilt;

// The id is a template argument, so each instance keeps the plain two-parameter builder form and
// still knows which page it builds.
template <int Id>
void Counted(CMenuPage* page, CGameWorld* world) {
    page->pageId = Id;
    gBuilt.push_back(Id);
    EXPECT_NE(world, nullptr);
}

class PageList : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        gBuilt.clear();
        RegisterPageBuilder(2, Counted<2>);
        RegisterPageBuilder(4, Counted<4>);
        RegisterPageBuilder(12, Counted<12>);
    }
    std::vector<int32_t> ListIds() {
        std::vector<int32_t> ids;
        for (CMenuPage* p = GetMenuPageList(); p; p = p->next) ids.push_back(p->pageId);
        return ids;
    }
};

}  // namespace

TEST_F(PageList, PagesAreBuiltOnceOnFirstRequestAndAppended) {
    ASSERT_NE(CreateFirstMenuPage(&k.world), nullptr);
    EXPECT_EQ(k.world.pageList->pageId, 2);
    CMenuPage* four = GetMenuPage(4);
    CMenuPage* twelve = GetMenuPage(12);
    EXPECT_EQ(GetMenuPage(12), twelve);
    EXPECT_EQ(GetMenuPage(4), four);
    EXPECT_EQ(gBuilt, (std::vector<int32_t>{2, 4, 12}));
    EXPECT_EQ(ListIds(), (std::vector<int32_t>{2, 4, 12}));
}

TEST_F(PageList, IdsWithoutBuilderAreReportedEveryTime) {
    ASSERT_NE(CreateFirstMenuPage(&k.world), nullptr);
    for (int round = 0; round < 2; ++round)
        for (int32_t id : {27, 41, 48, 260}) {
            // Cleared before each request, so the second round proves that a failed id is reported
            // again, once per request.
            capture.Clear();
            EXPECT_EQ(GetMenuPage(id), nullptr);
            ASSERT_EQ(Reports().size(), 1u);
            EXPECT_EQ(Reports()[0],
                      Line("AddToMenuList: Asked to add page " + std::to_string(id) + ", but cudn't find init data"));
        }
    EXPECT_EQ(ListIds(), (std::vector<int32_t>{2}));
}

TEST_F(PageList, DestroyedListIsRebuiltFromItsHead) {
    ASSERT_NE(CreateFirstMenuPage(&k.world), nullptr);
    GetMenuPage(12)->screenData = std::make_unique<CMenuPage::ScreenData>();
    GetMenuPage(4);
    DestroyPageList(k.world.pageList);
    // The world must not keep the destroyed head; with null here, CreateFirstMenuPage starts a new
    // list.
    k.world.pageList = nullptr;
    gBuilt.clear();
    ASSERT_NE(CreateFirstMenuPage(&k.world), nullptr);
    // Page 4 is not asked for again, so the rebuilt list has just 2 and 12.
    GetMenuPage(12);
    EXPECT_EQ(gBuilt, (std::vector<int32_t>{2, 12}));
    EXPECT_EQ(ListIds(), (std::vector<int32_t>{2, 12}));
    // The world's tear-down takes the list that is left.
    EXPECT_EQ(k.world.teardown.destroyPageList, &DestroyPageList);
}

TEST_F(PageList, ModuleOperationsReachTheWorld) {
    EXPECT_EQ(SetMenuResult(kMenuFly), 1);
    EXPECT_EQ(GetMenuResult(), kMenuFly);
    SetPilotSaveFlag(0);
    EXPECT_EQ(k.world.savePilot, 0u);
    EXPECT_EQ(GetPilotSaveFlag(), 0);
    EXPECT_EQ(GetCurrentPilot(), k.world.currentPilot);

    MissionResults& r = k.world.missionResults;
    // Every field gets a non-zero value first, so what ClearMissionStats resets (credits, kills)
    // can be told from what it keeps.
    r.CreditsEarned = 7;
    r.KillsByType[3] = 2;
    r.WingStoreKept = 5;
    r.CenterStoreKept = 4;
    r.SystemDamage[6] = 1;
    k.world.missionResultsReady = 1;
    ClearMissionStats();
    EXPECT_EQ(r.CreditsEarned, 0);
    EXPECT_EQ(r.KillsByType[3], 0);
    EXPECT_EQ(r.WingStoreKept, 5);
    EXPECT_EQ(r.CenterStoreKept, 4);
    EXPECT_EQ(r.SystemDamage[6], 1);
    EXPECT_EQ(k.world.missionResultsReady, 1u);
}
