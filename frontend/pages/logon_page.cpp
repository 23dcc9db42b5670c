// The logon page (7): the pilot roster drawn into its working surface, the message panels and
// the confirm, remove and confirm-remove buttons with their lit looks.
#include <cstdio>

#include "frontend/pages/career_layout.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_builders.h"
#include "frontend/pages/page_elements.h"

namespace {

constexpr int32_t kWorkingSurface = 1, kBlankSurface = 2;

// Elements first..first+7: "<prefix>1" to "<prefix>8", row k of the surface at roster line k.
void BuildRosterRows(CMenuPage* page, int32_t first, const char* prefix, int32_t surface) {
    for (int32_t k = 1; k <= kRosterRows; ++k) {
        char name[kElementNameSize];
        std::snprintf(name, sizeof name, "%s%d", prefix, k);
        const int32_t e = first + k - 1;
        BeginElement(page, e, name, kRosterX, kRosterY + kRosterStep * (k - 1));
        AddFrame(page, e, RosterRow(k), surface);
        if (surface == kBlankSurface) page->visible[e] = 0;
    }
}

}  // namespace

void InitLogonPage(CMenuPage* page, CGameWorld*) {
    BuildPageHeader(page, 7);
    SetPageSurface(page, 1, kLogonSurfaces[0]);
    SetPageSurface(page, 2, kLogonSurfaces[1]);
    SetPageSurface(page, 3, kLogonSurfaces[2]);
    InitCdAnimElement(page);
    BuildNavStrip(page, 2);
    FrameStrip strip(kLogonStripTop);

    BeginElement(page, 6, "msg window", kLogonPanelAt.x, kLogonPanelAt.y);
    for (int32_t i = 0; i < 4; ++i) AddFrame(page, 6, LogonPanel(i));
    BuildTableElements(page, 7, kLogonButtons, strip);
    BuildPatch(page, 9, kConfirmButton.name, kConfirmButton.rest);
    for (const ArtRect& state : kConfirmStates) AddFrame(page, 9, state);

    BeginElement(page, 10, "hilited pos", kRosterX, kRosterY);
    AddFrame(page, 10, kHilitedBar);
    for (int32_t k = 2; k <= kRosterRows; ++k) AddPosition(page, 10, kRosterX, kRosterY + kRosterStep * (k - 1));
    page->layer[10] = 1;
    page->colorKey[10] = ElementColorKey{1, 255, 0, 247};

    BuildTableElements(page, 11, kLogonLites, strip);
    BuildRosterRows(page, 14, "row pos", kWorkingSurface);
    BuildRosterRows(page, 22, "blank pos", kBlankSurface);

    // Slots 4 to 6 stay empty; the roster has ten line hot-spots for its eight row elements.
    AddNavSpots(page, 0, 4);
    for (int32_t k = 1; k <= kRosterSpots; ++k) {
        char name[kHotSpotNameSize], label[kHotSpotNameSize];
        std::snprintf(name, sizeof name, "row%d box", k);
        std::snprintf(label, sizeof label, "row pos%d", k);
        AddRectSpot(page, 6 + k, name, label, RosterSpot(k), 0);
    }
    constexpr SpotArt kLiteSpots[3] = {{17, "confirm lite", 5}, {18, "remove lite", 0}, {19, "confirm remove lite", 0}};
    AddTableSpots(page, kLiteSpots, kLogonLites);
}
