#pragma once
// What the two aircraft configuration pages (18 and 44) share: their aircraft buttons, the
// weapon buttons of each side, the aircraft and weapon pictures with their placement marks
// and return buttons, and the hover of their buttons. A page's choice lives in its pictures
// and in its `ConfigPageState`.
#include <cstdint>

class CPlayerData;
struct CMenuPage;
struct ConfigPageState;
struct HotSpotHit;

inline constexpr int32_t kSideNone = 0, kSideUsa = 1, kSideDaduz = 3;
// The aircraft buttons' frames 0 to 6 are the USA's, 7 to 9 the Daduz empire's.
inline constexpr int32_t kFirstDaduzFrame = 7, kAircraftButtons = 10;

struct WeaponButton {
    const char* spot;
    const char* element;
    int32_t weapon;
    int32_t center;  // 1 the centre station, 0 the wings
    int32_t frame;   // of the station's picture
    int32_t side;
};

// The weapon button of that hot-spot name ("btn 1" to "btn 7"), or null.
const WeaponButton* FindWeaponButton(const char* spot);
// The frame of that aircraft button, or -1 for another name.
int32_t AircraftButtonFrame(const char* name);
// The aircraft id of the aircraft picture's frame.
int32_t AircraftOfPicture(const CMenuPage* page);
// The weapon id the station's picture shows: 0 when it is hidden or shows cannot-carry.
int32_t PictureWeapon(const CMenuPage* page, int32_t center);

// Only the side's weapon buttons live.
void ShowSideButtons(CMenuPage* page, int32_t side);
// Both weapon pictures, the placement marks and the return buttons gone; nothing placed.
void ClearLoadout(CMenuPage* page, ConfigPageState& state);
// A stored weapon of the station shown as placed, when it is one of the side's; else the
// station is shown empty.
void RestoreStation(CMenuPage* page, ConfigPageState& state, int32_t center, int32_t weapon, int32_t side);
// The aircraft of that button chosen: its picture, its side's buttons, nothing placed.
void ChooseAircraft(CMenuPage* page, ConfigPageState& state, int32_t frame);
// The weapon tried on the aircraft: placed (1) when it can carry it, else the station's
// picture shows cannot-carry and what was placed stays (0).
int32_t TryWeapon(CMenuPage* page, ConfigPageState& state, const WeaponButton& button, int32_t aircraft);

// What a return button took back.
struct ReturnedWeapon {
    int32_t taken = 0;   // 0 when the hot-spot is no return button or nothing was placed
    int32_t center = 0;  // the station
    int32_t weapon = 0;  // 0 when its picture showed cannot-carry
};
ReturnedWeapon ReturnWeapon(CMenuPage* page, ConfigPageState& state, const char* spot);

// The pictures' weapons selected into a set of the pilot's, through SelectWeapon or
// SelectWeapon2.
void SelectPictureWeapons(const CMenuPage* page, CPlayerData& pilot, void (CPlayerData::*select)(int32_t));
// The hover of both pages.
void HoverConfigPage(CMenuPage* page, const HotSpotHit* hit);
