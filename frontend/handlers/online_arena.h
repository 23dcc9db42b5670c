#pragma once
// What the online arena's map and comm pages (39, 40) share: the bases and their sides, the
// map's projection, the questions to the arena session and the ways out of the pages.
#include <cstdint>

class CGameWorld;
struct CMenuPage;
struct HotSpotHit;

inline constexpr int32_t kArenaBases = 10;
inline constexpr uint32_t kBaseDestroyed = 100;  // percent
inline constexpr int32_t kOnlineMapPage = 39, kOnlineCommPage = 40, kOnlineConfigPage = 44;

// The arena object of the map's base slot 0 to 9 (slot + 4), 0 for any other slot.
int32_t BaseSlotToObjectIndex(int32_t slot);
// The first five bases are side 0's, the others side 1's.
int32_t BaseSide(int32_t slot);
// World feet to map pixels, one pixel per 2,640 ft: east to the right of x 300, north up from
// y 257. Held to -1 .. 640 and -1 .. 480, both ends off the page, so that no position of a
// remote player overflows.
int32_t WorldToMapX(float worldY);
int32_t WorldToMapY(float worldX);
// The frame of "damage state" for a damage in percent: its tenths, 0 to 10.
int32_t DamageFrame(uint32_t percent);
// The arena session's damage of an object; false without an answer.
bool ArenaObjectDamage(CGameWorld* world, int32_t index, uint32_t* percent);
// Whether the chosen aircraft may fly from the base of that arena object: side 0's bases
// (below 9) take aircraft ids below 11, side 1's ids above 6.
bool AircraftFitsBase(int32_t objectIndex, int32_t aircraft);
// Leaves the menus for the online flight, when nothing else has ended them; the menus come
// back on the map after it.
void FlyOnline(CGameWorld* world);
// The aircraft page for the side of the world's launch base.
void OpenOnlineConfig(CMenuPage* page, CGameWorld* world);
// A click on a hot-spot both pages have: "exit online", the main menu with the game connection
// closed and the player offline (so that the main menu does not fly on as if online), or
// "chat box", the chat's typed line opened again. False, with nothing done, for any other.
bool ClickOnlinePageSpot(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world);
