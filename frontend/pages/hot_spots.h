#pragma once
// The hot-spot table's filling and hit test, the lookups by name and the hover step.
#include <cstdint>

#include "frontend/pages/menu_module.h"

class CGameWorld;
struct CMenuPage;
class CHotSpotTable;
struct HotSpotPoint;

// A screen point packed as the input messages carry it: x in the low 16 bits, y in the high.
inline constexpr uint32_t PackPoint(int32_t x, int32_t y) {
    return (uint32_t(uint16_t(x))) | (uint32_t(uint16_t(y)) << 16);
}
inline constexpr int32_t PackedX(uint32_t p) { return int16_t(uint16_t(p)); }
inline constexpr int32_t PackedY(uint32_t p) { return int16_t(uint16_t(p >> 16)); }

// Fills hot-spot h: an index outside the table does nothing, corners beyond six are dropped,
// and name, label, corners and target are taken only below the table's count.
void AddHotSpot(CHotSpotTable* table, int32_t h, const char* name, const char* label, int32_t pointCount,
                const HotSpotPoint* points, int32_t target);
// The hit of the lowest hot-spot whose convex polygon holds the point (edges included), or
// null. The hit record is shared: it holds until the next hit test.
HotSpotHit* HitTestHotSpots(CMenuPage* page, uint32_t packedPoint);
// The first element or hot-spot of that name, or 0 (also the first one's index) when none.
int32_t FindPageElement(const CMenuPage* page, const char* name);
int32_t FindHotSpot(const CMenuPage* page, const char* name);
// The index when it is 0 to the element count - 1, else 0.
int32_t CheckElementIndex(const CMenuPage* page, int32_t index);
// The hover step of a frame: puts enabled elements back to their rest frames when the hovered
// hot-spot changed (or the page was just entered) and hands the hovered one to the page's
// handler. 1 when that changed what the page shows.
int32_t MenuMouseOver(CMenuPage* page, int32_t entered, uint32_t packedPoint, CGameWorld* world);
