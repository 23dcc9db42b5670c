// The two training set-up pages: air to air (22) with three groups of opponents, and air to
// ground (23) with its bases, targets and the target's windows.
#include <cstdio>

#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_builders.h"
#include "frontend/pages/setup_layout.h"

namespace {

// The "action" elements play their press once: frame 0 only.
void SetPlayOnce(CMenuPage* page, int32_t e) {
    page->loopStart[e] = 0;
    page->lastFrame[e] = 0;
}

// Elements 0 to 5 and hot-spots 0 to 5: the navigation strip, the launch button and the
// aircraft configuration button.
FrameStrip BeginTrainingPage(CMenuPage* page, int32_t pageId) {
    BuildPageHeader(page, pageId);
    FrameStrip strip(kTrainingStripTop);
    BuildNavStrip(page, 0);
    BuildButton(page, 4, kLaunchTube);
    BuildTableElement(page, 5, kConfigAircraftButton, strip);
    AddNavSpots(page, 0, 4);
    AddButtonSpot(page, 4, kLaunchTube, 0);
    AddRectSpot(page, 5, kConfigAircraftButton.name, kConfigAircraftButton.name, kConfigAircraftButton.rest, 18);
    return strip;
}

// Group g's twelve elements from slot 6 + 12 g and its eight hot-spots from slot 6 + 8 g.
// All groups show the same twenty aircraft, so the later ones take the first one's cells.
void BuildOpponentGroup(CMenuPage* page, int32_t g, FrameStrip& strip) {
    const char letter = char('A' + g);
    const int32_t y = kGroupRowY + kGroupRowStep * g;
    char names[12][kElementNameSize];
    const char* const kParts[12] = {"map",          "hilite",         "AC list",        "AC",
                                    "lt arrow",     "lt arrow action", "rt arrow",      "rt arrow action",
                                    "lev 1",        "lev 2",          "lev 3",          "lev 4"};
    for (int32_t i = 0; i < 12; ++i) std::snprintf(names[i], sizeof names[i], "grp %c %s", letter, kParts[i]);
    const ElementArt elements[12] = {
        {names[0], GroupMap(y), 2, kRest, kEn},
        {names[1], GroupMap(y), 2, kStrip, kHid},
        {names[2], GroupList(y), 2, kRest, kEn, 0, "Список"},
        {names[3], GroupAircraft(y), kGroupAircraftFrames, kStrip},
        {names[4], GroupLeftArrow(y), 2, kRest, kEn, 0, "<"},
        {names[5], GroupLeftArrow(y), 2, kStrip, kHid | kTop, 200},
        {names[6], GroupRightArrow(y), 2, kRest, kEn, 0, ">"},
        {names[7], GroupRightArrow(y), 2, kStrip, kHid | kTop, 200},
        {names[8], GroupLevel(y, 0), 2, kRest, 0, 0, "1"},
        {names[9], GroupLevel(y, 1), 2, kStrip, kEn | kHid, 0, "2"},
        {names[10], GroupLevel(y, 2), 2, kStrip, kEn | kHid, 0, "3"},
        {names[11], GroupLevel(y, 3), 2, kStrip, kEn | kHid, 0, "4"},
    };
    const int32_t first = 6 + 12 * g;
    for (int32_t i = 0; i < 12; ++i) {
        const int32_t e = first + i;
        if (i == 3 && g > 0) {
            BeginElement(page, e, names[i], elements[i].rest.left, elements[i].rest.top);
            ShareFrames(page, e, 6 + 3);
        } else {
            BuildTableElement(page, e, elements[i], strip);
        }
        if (i == 5 || i == 7) SetPlayOnce(page, e);
    }
    const SpotArt spots[8] = {{0, names[0], 0}, {1, names[2], 35}, {2, names[4], 0},  {3, names[6], 0},
                              {4, names[8], 0}, {5, names[9], 0},  {6, names[10], 0}, {7, names[11], 0}};
    for (const SpotArt& spot : spots) {
        const ElementArt* art = FindElementArt(elements, spot.name);
        AddRectSpot(page, 6 + 8 * g + spot.slot, spot.name, spot.name, art->rest, spot.target);
    }
}

}  // namespace

void InitAir2AirPage(CMenuPage* page, CGameWorld*) {
    FrameStrip strip = BeginTrainingPage(page, 22);
    for (int32_t g = 0; g < 3; ++g) BuildOpponentGroup(page, g, strip);
}

// The base and target hot-spots light "target hilites" and "image window"; the window
// element itself is "image win", so the second label names no element.
void InitAir2GroundPage(CMenuPage* page, CGameWorld*) {
    FrameStrip strip = BeginTrainingPage(page, 23);
    BuildTableElement(page, 6, ElementArt{"base hilites", GroundBase(0), 3, kStrip}, strip);
    for (int32_t i = 1; i < 3; ++i) AddPosition(page, 6, GroundBase(i).left, GroundBase(i).top);
    BuildTableElements(page, 7, kGroundButtons, strip);
    SetPlayOnce(page, 8);
    SetPlayOnce(page, 10);
    BuildTableElement(page, 11, ElementArt{"target hilites", GroundTarget(0), 3, kStrip}, strip);
    for (int32_t i = 1; i < 3; ++i) AddPosition(page, 11, GroundTarget(i).left, GroundTarget(i).top);
    BuildTableElements(page, 12, kGroundWindows, strip);

    constexpr SpotArt kButtonSpots[2] = {{6, "select base btn", 0}, {7, "next btn", 0}};
    AddTableSpots(page, kButtonSpots, kGroundButtons);
    for (int32_t i = 0; i < 3; ++i) {
        AddRectSpot(page, 8 + i, kGroundBaseSpots[i], "target hilites", GroundBase(i), 0);
        AddRectSpot(page, 11 + i, kGroundTargetSpots[i], "image window", GroundTarget(i), 0);
    }
}
