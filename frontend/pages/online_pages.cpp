// The online arena's map page (39), with its ten bases, the launch marker and the marks of up
// to 32 aircraft, and its comm page (40) with the chat channels.
#include <cstdio>

#include "frontend/pages/menu_page.h"
#include "frontend/pages/network_layout.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_builders.h"
#include "frontend/pages/page_elements.h"

void InitOnlinePage(CMenuPage* page, CGameWorld*) {
    BuildPageHeader(page, 39);
    FrameStrip strip(kOnlineStripTop);
    BuildTableElements(page, 0, kOnlineButtons, strip);
    // The damage gauge: its empty patch, then bars 12 pixels longer each frame.
    BuildPatch(page, 9, "damage state", kDamageRest);
    for (int32_t k = 1; k <= 10; ++k) AddFrame(page, 9, DamageBar(k));
    page->visible[9] = 0;
    BuildTableElements(page, 10, kOnlineSides, strip);

    // The launch marker stands on one of the bases, in the order of the base elements.
    BeginElement(page, 12, "launch marker", kOnlineBaseSpots[0].x, kOnlineBaseSpots[0].y);
    AddFrame(page, 12, kLaunchMarker);
    for (int32_t b = 1; b < kOnlineBases; ++b) AddPosition(page, 12, kOnlineBaseSpots[b].x, kOnlineBaseSpots[b].y);
    page->visible[12] = 0;
    page->colorKey[12] = ElementColorKey{1, 0, 0, 0};
    for (int32_t b = 0; b < kOnlineBases; ++b) {
        const int32_t e = 13 + b;
        BeginElement(page, e, kOnlineBaseNames[b], kOnlineBaseSpots[b].x, kOnlineBaseSpots[b].y);
        AddFrame(page, e, OnlineBaseCell(b, 0));
        AddFrame(page, e, OnlineBaseCell(b, 1));
        page->colorKey[e] = ElementColorKey{1, 0, 0, 0};
    }
    // The handler places the aircraft marks.
    for (int32_t n = 0; n < kOnlinePlanes; ++n) {
        char name[kElementNameSize];
        std::snprintf(name, sizeof name, "plane %d", n);
        const int32_t e = 23 + n;
        BeginElement(page, e, name, 0, 0);
        for (const ArtRect& mark : kPlaneMarks) AddFrame(page, e, mark);
        page->visible[e] = 0;
    }
    BuildTableElement(page, 55, ElementArt{"chat box blank", kOnlineChat, 1, kStrip, kHid}, strip);
    BuildTableElement(page, 56, ElementArt{"chat box work", kOnlineChat, 1, kStrip}, strip);

    constexpr SpotArt kButtonSpots[10] = {
        {0, "comm panel", 40},   {1, "launch tube btn", 0}, {2, "config AC", 44},      {3, "exit online", 4},
        {4, "up legend", 0},     {5, "down legend", 0},     {6, "base lt arrow", 0},   {7, "base rt arrow", 0},
        {8, "US side", 0, "Daduz side", kOnlineSides[0].rest}, {9, "Daduz side", 0},
    };
    AddTableSpots(page, std::span(kButtonSpots).first(8), kOnlineButtons);
    AddTableSpots(page, std::span(kButtonSpots).subspan(8), kOnlineSides);
    for (int32_t b = 0; b < kOnlineBases; ++b)
        AddRectSpot(page, 10 + b, kOnlineBaseNames[b], kOnlineBaseNames[b],
                    Box(kOnlineBaseSpots[b].x, kOnlineBaseSpots[b].y, 26, 26), 0);
    AddRectSpot(page, 20, "chat box", "chat box", kOnlineChat, 0);
}

// "rtn 2 map" is spelt in lower case, unlike its element "Rtn 2 map".
void InitOnlineCommPage(CMenuPage* page, CGameWorld*) {
    BuildPageHeader(page, 40);
    FrameStrip strip(kOnlineCommStripTop);
    BuildTableElements(page, 0, kOnlineCommButtons, strip);
    InitDiscAnimations(page, 4, kCommCdLit, kCommLiteLit);
    BuildTableElements(page, 6, kOnlineCommAreas, strip);

    constexpr SpotArt kSpots[10] = {
        {0, "rtn 2 map", 39, nullptr, kOnlineCommButtons[0].rest},
        {1, "launch tube", 0}, {2, "config AC", 18}, {3, "exit online", 4}, {4, "channel 1", 0},
        {5, "channel 2", 0},   {6, "channel friendly", 0}, {7, "channel all", 0},
        {8, "chat box", 0, nullptr, kOnlineCommAreas[5].rest}, {9, "call sign work", 0},
    };
    AddTableSpots(page, std::span(kSpots).first(4), kOnlineCommButtons);
    AddTableSpots(page, std::span(kSpots).subspan(4), kOnlineCommAreas);
}
