// The historical data page (21) and its five history pages of text (24, 25, 26, 28, 29).
#include <cstdio>

#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_builders.h"

namespace {

// Entry i is the page opened by "story i + 1". The numbers skip 27, so they can't be computed from
// i.
constexpr int32_t kStoryTargets[5] = {24, 25, 26, 28, 29};

// "back" starts hidden: the first text page has nothing before it.
void BuildHistoryPage(CMenuPage* page, int32_t pageId) {
    // The page number also picks the count of text frames. A number unknown to HistoryTextFrames
    // gives 0, and the text then keeps just its first frame.
    BuildPageHeader(page, pageId);
    for (int32_t i = 0; i < 3; ++i) BuildButton(page, i, kHistoryButtons[i]);
    page->visible[1] = 0;
    BuildPatch(page, 3, "text", kHistoryTextRest);
    // The patch already holds frame 0, so the loop starts at 1 and reads cell c - 1: page 25, with
    // three frames, adds cells 0 and 1.
    for (int32_t c = 1; c < HistoryTextFrames(pageId); ++c) AddFrame(page, 3, kHistoryTextCells[c - 1]);
    // Hot-spots are shifted against the elements: 0 and 1 serve buttons 1 and 2, and 2 serves
    // button 0, which returns to page 21. Hiding button 1 leaves hot-spot 0 in place, since the
    // hit test looks at corners and not at visibility.
    AddButtonSpot(page, 0, kHistoryButtons[1], 0);
    AddButtonSpot(page, 1, kHistoryButtons[2], 0);
    AddRectSpot(page, 2, "rtn", kHistoryButtons[0].name, kHistoryButtons[0].rest, 21);
}

}  // namespace

// The count includes the resting frame, so it is one more than the cells the page adds.
int32_t HistoryTextFrames(int32_t pageId) {
    switch (pageId) {
        case 24:
        case 28:
        case 29: return 5;
        case 25: return 3;
        case 26: return 2;
        default: return 0;
    }
}

// Slot 4 stays empty: the launch button has no hot-spot here.
void InitHistoricalDataPage(CMenuPage* page, CGameWorld*) {
    BuildPageHeader(page, 21);
    BuildNavStrip(page, 0);
    BuildButton(page, 4, kLaunchTube);
    AddNavSpots(page, 0, 4);
    for (int32_t i = 0; i < 5; ++i) {
        char name[kElementNameSize];
        std::snprintf(name, sizeof name, "story %d", i + 1);
        const ArtPoint lit = StoryLit(i);
        BuildButton(page, 5 + i, ButtonArt{name, StoryButton(i), lit});
        // Element and hot-spot share the number 5 + i, and the name doubles as the label: "story
        // 4" is element 8 and hot-spot 8 and leads to page 28.
        AddRectSpot(page, 5 + i, name, name, StoryButton(i), kStoryTargets[i]);
    }
}

void InitHistoryPage1(CMenuPage* page, CGameWorld*) { BuildHistoryPage(page, 24); }
void InitHistoryPage2(CMenuPage* page, CGameWorld*) { BuildHistoryPage(page, 25); }
void InitHistoryPage3(CMenuPage* page, CGameWorld*) { BuildHistoryPage(page, 26); }
void InitHistoryPage4(CMenuPage* page, CGameWorld*) { BuildHistoryPage(page, 28); }
void InitHistoryPage5(CMenuPage* page, CGameWorld*) { BuildHistoryPage(page, 29); }
