// The aircraft and weapon configuration pages: the campaign's (18) and the online arena's
// (44), one layout; the online page's "config" and "exit" lead nowhere by themselves.
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_builders.h"
#include "frontend/pages/setup_layout.h"

namespace {

// Element and hot-spot numbers agree only up to 14, the last aircraft. Element 15 is a picture
// with no hot-spot, so weapon i is element 16 + i but hot-spot 15 + i: weapon 2 is element 18 and
// hot-spot 17. A change to either numbering must keep the two apart.
void BuildConfigPage(CMenuPage* page, int32_t pageId, int32_t configTarget, int32_t exitTarget) {
    BuildPageHeader(page, pageId);
    FrameStrip strip(kConfigStripTop);
    BuildNavStrip(page, 0);
    BuildButton(page, 4, kLaunchTube);
    for (int32_t i = 0; i < kConfigAircraft; ++i) {
        const ElementArt button{kConfigAircraftNames[i][0], ConfigAircraftButton(i), 2, kRest, kEn, 0,
                                kConfigAircraftNames[i][2]};
        BuildTableElement(page, 5 + i, button, strip);
    }
    BuildTableElement(page, 15, kConfigPictures[0], strip);
    for (int32_t i = 0; i < kConfigWeapons; ++i)
        BuildTableElement(page, 16 + i, ElementArt{kConfigWeaponNames[i], ConfigWeaponButton(i), 2, kStrip, kHid},
                          strip);
    // Picture 0 already stands in slot 15, so the rest start from entry 1 and must end before slot
    // 27.
    BuildTableElements(page, 23, std::span(kConfigPictures).subspan(1), strip);
    BuildTableElement(page, 27, kConfigPlacementLeft, strip);
    // The covers of the first six aircraft lie over the other elements.
    for (int32_t i = 0; i < kConfigAircraft; ++i) {
        // The cover shares the rectangle of button 5 + i, so it replaces that button's look in
        // place: aircraft 3 has button 8 and cover 31.
        const ElementArt cover{kConfigAircraftNames[i][1], ConfigAircraftButton(i), 1, kStrip,
                               uint16_t(i < 6 ? kHid | kTop : kHid)};
        BuildTableElement(page, 28 + i, cover, strip);
    }
    BuildTableElements(page, 38, kConfigReturns, strip);

    AddNavSpots(page, 0, 4, configTarget, exitTarget);
    AddButtonSpot(page, 4, kLaunchTube, 0);
    // The label must be the button's element name, because the hover step finds the element
    // through it. Aircraft 3, hot-spot 8, passes target 12; the others pass 0.
    for (int32_t i = 0; i < kConfigAircraft; ++i)
        AddRectSpot(page, 5 + i, kConfigAircraftNames[i][0], kConfigAircraftNames[i][0], ConfigAircraftButton(i),
                    i == 3 ? 12 : 0);
    for (int32_t i = 0; i < kConfigWeapons; ++i)
        AddRectSpot(page, 15 + i, kConfigWeaponSpots[i], kConfigWeaponNames[i], ConfigWeaponButton(i), 0);
    // Entries 7 and 8 follow the weapons' own spot names; the labels point to elements 38 and 39.
    AddRectSpot(page, 22, kConfigWeaponSpots[7], kConfigReturns[0].name, kConfigReturnWing, 0);
    AddRectSpot(page, 23, kConfigWeaponSpots[8], kConfigReturns[1].name, kConfigReturnCenter, 0);
}

}  // namespace

void InitACConfigPage(CMenuPage* page, CGameWorld*) { BuildConfigPage(page, 18, 70, 46); }
void InitOnlineACConfigPage(CMenuPage* page, CGameWorld*) { BuildConfigPage(page, 44, 0, 0); }
