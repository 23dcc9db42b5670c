#pragma once
// The radar scope's and the situation map's pictures: where the mask bitmaps hold the scope
// background and frame, where the panel artwork holds the map frame and the designate circle, and
// the map tiles of each scale. The devices draw by these and the data kit draws the pictures by
// them.
#include <cstdint>

#include "platform/base/geometry.h"

// The radar mask bitmaps, 179 x 308: the scope background below, the frame above with black as
// its transparent colour.
inline constexpr int32_t kRadarMaskWidth = 179, kRadarMaskHeight = 308;
inline constexpr platform::Rect kRadarBackground{1, 155, 178, 307};
inline constexpr platform::Rect kRadarFrame{1, 1, 178, 153};
// The mask bitmap of a cockpit type.
const char* RadarMaskName(int32_t cockpitType);
// The three mask bitmaps' names, one per cockpit family.
inline constexpr const char* kRadarMaskNames[3] = {
    "RealTimeArtwork\\CockpitViews\\VorurOdod\\Ovr_RadarMask.bmp",
    "RealTimeArtwork\\CockpitViews\\RideZire\\Ovr_FHRadarMask.bmp",
    "RealTimeArtwork\\CockpitViews\\Dozize\\Ovr_DaduzRadarMask.bmp",
};

// In the panel artwork of every view with a situation map.
inline constexpr platform::Rect kTsdMapFrame{1, 401, 178, 553};
inline constexpr platform::Rect kDesignateCircle{163, 561, 175, 573};
// The map window cut from a tile, in pixels.
inline constexpr int32_t kTsdWindowWidth = 160, kTsdWindowHeight = 133;
// The landing maps: the airfield's reference point in the centre.
inline constexpr int32_t kLandingMapWidth = 332, kLandingMapHeight = 266;

// One map tile: its edges in world feet (east for west and east, north for north and south) and
// its number within its scale's set.
struct TsdTile {
    int32_t west = 0, north = 0, east = 0, south = 0;
    int32_t number = 0;
};

// The tile sets: slot 0 and 1 the 20-mile maps, 2 the 40-mile, 3 the 80-mile.
inline constexpr int32_t kTsdSlots = 4;
struct TsdSlot {
    int32_t rangeMiles;
    int32_t marginFeet;     // half the range: the aircraft stays this far inside a tile's edges
    int32_t width, height;  // of a tile's bitmap
    int32_t columns, rows;
};
inline constexpr TsdSlot kTsdSlotTable[kTsdSlots] = {
    {20, 52800, 640, 531, 5, 5},
    {20, 52800, 640, 531, 5, 5},
    {40, 105600, 480, 598, 4, 2},
    {80, 211200, 480, 531, 3, 2},
};
// The tiles of a slot, numbered from 1 row by row from the north-west; `out` holds room for 25.
int32_t TsdTiles(int32_t slot, TsdTile* out);
inline constexpr int32_t kMaxTsdTiles = 25;
// The bitmap of a tile of a slot ("...TSD_Map_20mi_05.bmp"), or of landing map 4 (5 miles) or 5
// (10 miles) when `slot` is 4 or 5.
void TsdMapName(int32_t slot, int32_t tile, char* out, int32_t size);
