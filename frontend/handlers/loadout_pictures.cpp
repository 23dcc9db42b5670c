/*
 * Keeps the weapons chosen for the wings and the centre station in the page's own pictures,
 * turning button names into picture frames and frames back into weapon ids. One table serves both
 * directions: `FindWeaponButton` finds the entry, `TryWeapon` or `RestoreStation` shows its frame,
 * and `PictureWeapon` later reads that frame back. `PlaceStation` and `EmptyStation` change the
 * picture, the placement mark and the placed flag in `ConfigPageState` together. A refused weapon
 * changes the picture alone, so a station can count as placed while its picture names no weapon.
 */
#include "frontend/handlers/loadout_pictures.h"

#include <cstring>
#include <initializer_list>

#include "app/kernel/address_book.h"
#include "app/kernel/player_data.h"
#include "frontend/handlers/element_states.h"
#include "frontend/handlers/front_end_helpers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_elements.h"
#include "frontend/pages/setup_layout.h"

namespace {

// Each pair of station and frame must stay unique, since `PictureWeapon` searches by it: centre
// frame 1 is weapon 7, wing frame 1 is weapon 3.
constexpr WeaponButton kWeaponButtons[] = {
    {"btn 1", "EPSP btn", 1, 0, 0, kSideUsa},     {"btn 2", "APL-25 btn", 4, 1, 0, kSideUsa},
    {"btn 3", "ML-50 btn", 3, 0, 1, kSideUsa},    {"btn 4", "ACP btn", 2, 0, 2, kSideUsa},
    {"btn 5", "Z-ACP btn", 6, 0, 3, kSideDaduz},  {"btn 6", "WPP btn", 5, 0, 4, kSideDaduz},
    {"btn 7", "HP-200 btn", 7, 1, 1, kSideDaduz},
};
constexpr const char* kReturnSpots[2] = {"btn 9", "btn 10"};  // wings, centre
constexpr const char* kReturnButtons[2] = {"rtn wing btn", "rtn center btn"};
constexpr const char* kPictures[2] = {"Weapon Pics Wings", "Weapon Pics Center"};
constexpr const char* kStations[2] = {"wings", "center"};
// Indexed like the arrays above, 0 wings and 1 centre. No table entry uses wing frame 5 or centre
// frame 2, so `PictureWeapon` reads both as 0.
constexpr int32_t kCannotCarryFrame[2] = {5, 2};

int32_t& Placed(ConfigPageState& state, int32_t center) { return center ? state.centerPlaced : state.wingPlaced; }

void PlaceStation(CMenuPage* page, ConfigPageState& state, int32_t center, int32_t frame) {
    ShowElementFrame(page, kPictures[center], frame);
    SetWeaponPlacement(page, kStations[center], 1);
    Placed(state, center) = 1;
}

void EmptyStation(CMenuPage* page, ConfigPageState& state, int32_t center) {
    SetElementVisible(page, kPictures[center], false);
    SetWeaponPlacement(page, kStations[center], 0);
    Placed(state, center) = 0;
}

}  // namespace

const WeaponButton* FindWeaponButton(const char* spot) {
    for (const WeaponButton& b : kWeaponButtons)
        if (std::strcmp(spot, b.spot) == 0) return &b;
    return nullptr;
}

int32_t AircraftButtonFrame(const char* name) {
    for (int32_t f = 0; f < kAircraftButtons; ++f)
        if (std::strcmp(name, kConfigAircraftNames[f][0]) == 0) return f;
    return -1;
}

int32_t AircraftOfPicture(const CMenuPage* page) {
    return AircraftIdForFrame(page->pageId, ElementFrame(page, "AC Pics"));
}

int32_t PictureWeapon(const CMenuPage* page, int32_t center) {
    // `EmptyStation` hides the picture without setting a frame, so a hidden picture's frame must
    // not count as a choice.
    if (!IsElementShown(page, kPictures[center])) return 0;
    const int32_t frame = ElementFrame(page, kPictures[center]);
    for (const WeaponButton& b : kWeaponButtons)
        if (b.center == center && b.frame == frame) return b.weapon;
    return 0;
}

void ShowSideButtons(CMenuPage* page, int32_t side) {
    SetWeaponButtons(page, side == kSideUsa);
    SetDaduzWeaponButtons(page, side == kSideDaduz);
}

void ClearLoadout(CMenuPage* page, ConfigPageState& state) {
    HideWeaponPictures(page);
    SetWeaponPlacement(page, "", 0);
    state.wingPlaced = state.centerPlaced = 0;
}

void RestoreStation(CMenuPage* page, ConfigPageState& state, int32_t center, int32_t weapon, int32_t side) {
    for (const WeaponButton& b : kWeaponButtons) {
        // The side must match too: stored weapon 6 with side USA finds no entry and empties the
        // station, as weapon 0 does.
        if (b.center == center && b.weapon == weapon && b.side == side) {
            PlaceStation(page, state, center, b.frame);
            return;
        }
    }
    EmptyStation(page, state, center);
}

void ChooseAircraft(CMenuPage* page, ConfigPageState& state, int32_t frame) {
    // Frame 6 still gives the USA, frame 7 the Daduz side.
    state.side = frame < kFirstDaduzFrame ? kSideUsa : kSideDaduz;
    ShowElementFrame(page, "AC Pics", frame);
    ShowSideButtons(page, state.side);
    ClearLoadout(page, state);
}

int32_t TryWeapon(CMenuPage* page, ConfigPageState& state, const WeaponButton& button, int32_t aircraft) {
    if (!IsWeaponAllowed(aircraft, button.weapon)) {
        // The placed flag is left alone, so a weapon placed earlier can still be taken back by
        // `ReturnWeapon`, which then reports weapon 0.
        ShowElementFrame(page, kPictures[button.center], kCannotCarryFrame[button.center]);
        return 0;
    }
    PlaceStation(page, state, button.center, button.frame);
    return 1;
}

ReturnedWeapon ReturnWeapon(CMenuPage* page, ConfigPageState& state, const char* spot) {
    ReturnedWeapon returned;
    for (int32_t center = 0; center < 2; ++center) {
        if (std::strcmp(spot, kReturnSpots[center]) != 0 || !Placed(state, center)) continue;
        PlayMenuSound(kSoundMenuButton);
        // The weapon is read before the station is emptied; once the picture is hidden,
        // `PictureWeapon` would give 0.
        returned = {1, center, PictureWeapon(page, center)};
        EmptyStation(page, state, center);
        break;
    }
    return returned;
}

void SelectPictureWeapons(const CMenuPage* page, CPlayerData& pilot, void (CPlayerData::*select)(int32_t)) {
    // Wings go first, then the centre; a station that reads as 0 selects nothing.
    for (int32_t center = 0; center < 2; ++center)
        if (const int32_t weapon = PictureWeapon(page, center)) (pilot.*select)(weapon);
}

// `hit` must not be null, as its name is read unconditionally. Aircraft hot-spots share their
// element's name, while weapon and return spots are mapped: "btn 1" lights "EPSP btn".
void HoverConfigPage(CMenuPage* page, const HotSpotHit* hit) {
    if (OnNavigationStrip(hit)) MarkElement(page, hit->name, 1);
    if (AircraftButtonFrame(hit->name) >= 0) MarkElement(page, hit->name, 1);
    if (std::strcmp(hit->name, "launch tube btn") == 0 && IsElementShown(page, "AC Pics"))
        MarkElement(page, hit->name, 1);
    if (const WeaponButton* b = FindWeaponButton(hit->name)) MarkElement(page, b->element, 1);
    for (int32_t center = 0; center < 2; ++center)
        if (std::strcmp(hit->name, kReturnSpots[center]) == 0) MarkElement(page, kReturnButtons[center], 1);
}
