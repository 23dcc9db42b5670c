// The learning centre (6), the weapon data page (8) with its two lists (34, 35) and the
// training catalogue (17).
#include <cstdio>
#include <iterator>

#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_builders.h"

namespace {

// The weapon data page's subjects, in the order of its associated surfaces 1 to 34.
constexpr const char* kWeaponDataSubjects[] = {
    "USA_Vorur Odod", "USA_Vorur OdodB", "USA_Vorur OdodII", "USA_Ride Zire", "USA_Ride ZireDelta",
    "USA_Super Ride Zire", "USA_Vurera Vode", "USA_Dedoz Ove", "USA_Carrier", "Daduz_Daruzi",
    "Daduz_Dozize", "Daduz_Didur Eziri", "Daduz_Duridev", "Daduz_Zuzuvarir", "Daduz_Dedudiz",
    "Daduz_Carrier", "Non_K-Bar", "Non_Jackal", "Non_Lance", "Euro_PantherII",
    "Euro_Leopard", "USA_JacKnife", "Daduz_Mongoose", "Daduz_HoverTank", "Daduz_Twin Gun",
    "Daduz_AttShip", "Daduz_PTBoat", "USA_Store_ACP", "USA_Store_EPSP", "USA_Store_ML-50",
    "USA_Store_PlasmaGun", "Daduz_Store_ACP", "Daduz_Store_HP-200", "Daduz_Store_WPP",
};
// The surface loop, the frame loop and WeaponDataSubject all use a literal 34, so the table must
// keep that length.
static_assert(std::size(kWeaponDataSubjects) == 34);

// These are hot-spot names in screen-list order, not in the order of the subjects: "jacknife" is
// item 7 here but subject 21, on surface 22. An item number can't serve as a subject number.
constexpr const char* kWeaponListItems[] = {
    "vorur odod", "vorur odod B", "vorur odod 2", "ride zire", "ride zire delta", "super ridezire", "vurera vode",
    "jacknife", "dedoz ove", "us carrier", "k-bar", "jackal", "lance", "panther", "leopard 2", "daruzi",
    "dedudiz", "zuzuvarir", "dozize", "didur eziri", "duridev", "daduz carrier", "mongoose", "hover tank",
    "twin gun", "Daduz attack ship", "pt boat", "US acp", "epsp", "ml-50", "apl-25", "Daduz acp", "hp-200", "wpp",
};
// This order differs from the weapon list too: "jacknife" is item 19 here.
constexpr const char* kAircraftListItems[] = {
    "vorur odod", "vorur odod B", "vorur odod 2", "ride zire", "ride zire delta", "super ridezire", "vurera vode",
    "dedoz ove", "daruzi", "dozize", "didur eziri", "duridev", "zuzuvarir", "dedudiz", "k-bar", "jackal", "lance",
    "panther 2", "leopard", "jacknife",
};

// Element n of a list page: "btn n", lit 480 rows below itself.
ButtonArt ListButtonArt(int32_t n, const char* name) {
    // The result keeps the caller's name pointer, so the buffer behind it must live as long as the
    // ButtonArt is used.
    const ArtRect rest = ListButton(n);
    return ButtonArt{name, rest, {rest.left, rest.top + kListLitOffset}};
}

// Elements 0..items-1 "btn n" with the item hot-spots from slot firstSpot on, then "exit lite".
void BuildListPage(CMenuPage* page, int32_t pageId, const char* const* items, int32_t count, int32_t firstSpot,
                   int32_t exitSpot) {
    BuildPageHeader(page, pageId);
    for (int32_t n = 0; n < count; ++n) {
        char name[kElementNameSize];
        std::snprintf(name, sizeof name, "btn %d", n);
        const ButtonArt button = ListButtonArt(n, name);
        BuildButton(page, n, button);
        // The hot-spot is named after the item but labelled with the button, so a handler can tell
        // the item while the hover step finds the element. On page 34, item 7 is element 7, "btn
        // 7", and hot-spot 8, "jacknife".
        AddRectSpot(page, firstSpot + n, items[n], name, button.rest, 0);
    }
    // The exit button's element follows the items, but its hot-spot number comes from the caller:
    // on page 34 it is element 34 and hot-spot 0.
    BuildButton(page, count, kListExit);
    AddButtonSpot(page, exitSpot, kListExit, 46);
}

}  // namespace

const char* WeaponDataSubject(int32_t slot) {
    // Slots count from 1, so slot 1 reads entry 0; slot 0 and anything above 34 give null.
    return slot >= 1 && slot <= 34 ? kWeaponDataSubjects[slot - 1] : nullptr;
}

void InitLearningCenterPage(CMenuPage* page, CGameWorld*) {
    BuildPageHeader(page, 6);
    BuildNavStrip(page, 0);
    // Three buttons fill elements 4 to 6, but only the first two get hot-spots, leading to pages 8
    // and 17.
    for (int32_t i = 0; i < 3; ++i) BuildButton(page, 4 + i, kLearningCentre[i]);
    AddNavSpots(page, 0, 4);
    AddButtonSpot(page, 4, kLearningCentre[0], 8);
    AddButtonSpot(page, 5, kLearningCentre[1], 17);
}

void InitWeaponDataPage(CMenuPage* page, CGameWorld*) {
    BuildPageHeader(page, 8);
    for (int32_t slot = 1; slot <= 34; ++slot) {
        char member[kSurfaceNameSize];
        // The slot stays within 1 to 34 here, so the subject is never null for the format.
        std::snprintf(member, sizeof member, "MenuArtWork\\Pic_WeaponData_%s.BMP", WeaponDataSubject(slot));
        SetPageSurface(page, slot, member);
    }
    BuildNavStrip(page, 0);
    for (int32_t i = 0; i < 6; ++i) BuildButton(page, 4 + i, kWeaponDataButtons[i]);
    // One current frame picks the same item in all three views.
    constexpr const char* kViews[3] = {"weapon pics", "weapon info", "plane chart"};
    for (int32_t v = 0; v < 3; ++v) {
        const int32_t e = 10 + v;
        BeginElement(page, e, kViews[v], 0, 0);
        // Frame slot - 1 shows surface slot, so subject 15 is frame 15 on surface 16 in each view.
        // All three views must add their frames in this same order.
        for (int32_t slot = 1; slot <= 34; ++slot) AddFrame(page, e, kWeaponBands[v], slot);
        page->visible[e] = v == 0;
    }
    BuildButton(page, 13, kWeaponDataButtons[6]);
    AddNavSpots(page, 0, 4);
    constexpr int32_t kTargets[7] = {0, 0, 0, 0, 0, 6, 34};
    // The seventh button is element 13, because the views take 10 to 12, yet its hot-spot is 10.
    // It opens the weapon list, page 34; hot-spot 9 leads back to page 6.
    for (int32_t i = 0; i < 7; ++i) AddButtonSpot(page, 4 + i, kWeaponDataButtons[i], kTargets[i]);
}

void InitWeaponListPage(CMenuPage* page, CGameWorld*) {
    // Items take hot-spots 1 to 34, leaving 0 for the exit.
    BuildListPage(page, 34, kWeaponListItems, int32_t(std::size(kWeaponListItems)), 1, 0);
}

// Slot 21 stays empty.
void InitAircraftListPage(CMenuPage* page, CGameWorld*) {
    // Twenty items fill hot-spots 0 to 19, so the exit follows at 20.
    BuildListPage(page, 35, kAircraftListItems, int32_t(std::size(kAircraftListItems)), 0, 20);
}

void InitTrainingCatalogPage(CMenuPage* page, CGameWorld*) {
    BuildPageHeader(page, 17);
    BuildNavStrip(page, 0);
    for (int32_t i = 0; i < 5; ++i) BuildButton(page, 4 + i, kTrainingButtons[i]);
    AddNavSpots(page, 0, 4);
    constexpr int32_t kTargets[5] = {6, 18, 23, 22, 18};
    // Elements and hot-spots both run from 4 to 8 here; the second and fifth buttons share page 18
    // as their target.
    for (int32_t i = 0; i < 5; ++i) AddButtonSpot(page, 4 + i, kTrainingButtons[i], kTargets[i]);
}
