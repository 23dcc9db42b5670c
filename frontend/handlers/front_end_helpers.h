#pragma once
// Small operations the page handlers share: repair costs, the page-dependent conversions
// between element frames and aircraft or weapon ids, leaving the menus for a flight, numbers
// drawn with digit elements, the air-to-air page's group highlight and enabling a run of
// elements.
#include <cstdint>

class CGameWorld;
struct CMenuPage;

// The credits the repair of damage flag i costs: 0 the aircraft lost, 1 to 5 a system; 0 for
// any other flag.
int32_t RepairCost(int32_t flag);
// Element frame (or hot-spot offset) to aircraft id and back, by page; the configuration and
// two-player pages (18, 30, 31, 43, 44), the air-to-air training (22) and the aircraft list
// (35) have their own orders, other pages use the id as the frame.
int32_t AircraftIdForFrame(int32_t pageId, int32_t frame);
int32_t FrameForAircraftId(int32_t pageId, int32_t aircraft);
// The frame of a network screen's weapon picture (pages 30, 31, 43): the wing picture with the
// wing flag set, else the centre one; other pages use the weapon id.
int32_t WeaponFrameForPage(int32_t pageId, int32_t weapon, int32_t wing);
// 1 when the aircraft carries the weapon.
int32_t IsWeaponAllowed(int32_t aircraft, int32_t weapon);
// Leaves the menus for the campaign's flight from the page; after it the menus reopen on the
// page, or (back flag 1, as the configuration page asks) the launch page is its back page.
// Returns 1.
int32_t LaunchFromMenu(CMenuPage* page, CGameWorld* world, int32_t backFlag);
// Shows a value in the prefix's six digit elements (" 100Ks pos" to " 1s pos") without leading
// zeros; the value is held to 0 to 999999.
void DrawNumber6(CMenuPage* page, int32_t value, const char* prefix);
// The value modulo 1000 in the three lower digit elements; with `leading` set all three show,
// zeros included.
void DrawNumber3(CMenuPage* page, int32_t value, const char* prefix, int32_t leading);
// The air-to-air page's groups: only the named group ("grp A", "grp B", "grp C") shows its
// highlight and map.
void ShowGroupMapHilite(CMenuPage* page, const char* group);
// Stops the menu music and plays the video over the menus at (x, y) with the video flags; the
// menu process hears of its end.
void PlayMenuVideo(CGameWorld* world, const char* path, int32_t x, int32_t y, uint32_t flags);
// Elements first to first + count - 1 (each index checked): dirty, enabled, at frame 0.
void EnableHotspotRun(CMenuPage* page, int32_t first, int32_t count);
