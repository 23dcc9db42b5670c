/*
 * Supplies the radar mask name of a cockpit type and the situation map's tiles and bitmap names.
 * TsdTiles lists a slot's tiles from the edge tables, and the number it gives each one is what
 * TsdMapName puts into the file name.
 */
#include "cockpit/layout/scope_layout.h"

#include <cstdio>

namespace {

struct Edges {
    int32_t low, high;  // west and east, or north and south
};

// Column edges west to east and row edges north to south of each slot's grid.
constexpr Edges kColumns20[5] = {
    {-792000, -369600}, {-475200, -52800}, {-158400, 264000}, {158400, 580800}, {475200, 897600}};
// Neighbouring tiles overlap by twice the slot's marginFeet, so an aircraft leaving one tile's
// margin is already inside the next one's. Row 0 is good down to 422400 + 52800 = 475200, and row
// 1 begins at 528000 - 52800 = 475200.
constexpr Edges kRows20[5] = {
    {844800, 422400}, {528000, 105600}, {211200, -211200}, {-105600, -528000}, {-422400, -844800}};
constexpr Edges kColumns40[4] = {{-897600, -264000}, {-475200, 158400}, {-52800, 580800}, {369600, 1003200}};
constexpr Edges kRows40[2] = {{950400, 0}, {211200, -739200}};
constexpr Edges kColumns80[3] = {{-1531200, -264000}, {-686400, 580800}, {158400, 1425600}};
constexpr Edges kRows80[2] = {{1478400, -211200}, {211200, -1478400}};

// Indexed by slot. Entries 0 to 3 still need a tile number; 4 and 5 lack just the extension.
constexpr const char* kPrefixes[6] = {
    "RealTimeArtwork\\CockpitViews\\AllCockpits\\TSD Maps\\TSD_Map_20mi_",
    "RealTimeArtwork\\CockpitViews\\AllCockpits\\TSD Maps\\TSD_Map_20mi_",
    "RealTimeArtwork\\CockpitViews\\AllCockpits\\TSD Maps\\TSD_Map_40mi_",
    "RealTimeArtwork\\CockpitViews\\AllCockpits\\TSD Maps\\TSD_Map_80mi_",
    "RealTimeArtwork\\CockpitViews\\AllCockpits\\Ovr_LandingTSD_5mi",
    "RealTimeArtwork\\CockpitViews\\AllCockpits\\Ovr_LandingTSD_10mi",
};

}  // namespace

const char* RadarMaskName(int32_t cockpitType) {
    if (cockpitType >= 0 && cockpitType <= 2) return kRadarMaskNames[0];
    if (cockpitType >= 3 && cockpitType <= 6) return kRadarMaskNames[1];
    return kRadarMaskNames[2];
}

int32_t TsdTiles(int32_t slot, TsdTile* out) {
    const Edges* columns = kColumns20;
    const Edges* rows = kRows20;
    if (slot == 2) columns = kColumns40, rows = kRows40;
    if (slot == 3) columns = kColumns80, rows = kRows80;
    // Has to come before the slot table is indexed; `out` is left untouched.
    if (slot < 0 || slot >= kTsdSlots) return 0;
    const TsdSlot& s = kTsdSlotTable[slot];
    int32_t n = 0;
    // Row 1, column 2 of a 20-mile slot is the eighth tile, number 8.
    for (int32_t r = 0; r < s.rows; ++r)
        for (int32_t c = 0; c < s.columns; ++c, ++n)
            out[n] = {columns[c].low, rows[r].low, columns[c].high, rows[r].high, n + 1};
    return n;
}

void TsdMapName(int32_t slot, int32_t tile, char* out, int32_t size) {
    // A bad slot gives an empty name; with no room at all nothing is written.
    if (slot < 0 || slot > 5 || size <= 0) {
        if (size > 0) out[0] = '\0';
        return;
    }
    if (slot >= 4)
        std::snprintf(out, size_t(size), "%s.bmp", kPrefixes[slot]);
    else
        std::snprintf(out, size_t(size), "%s%02d.bmp", kPrefixes[slot], tile);
}
