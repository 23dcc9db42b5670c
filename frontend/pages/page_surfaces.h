#pragma once
// A page's bitmaps: loaded from the menu artwork archive on entering the page, queued for
// drawing through the blit manager (background first, then the visible elements by layer),
// released on leaving it.
#include <cstdint>

#include "platform/base/geometry.h"

class CBltManager;
struct CMenuPage;
struct ElementColorKey;
namespace platform {
class DisplayDevice;
}

// The device surfaces are made on and the blit manager blits are queued with.
void PageSurfaceContext(platform::DisplayDevice* display, CBltManager* blt);
// The page bitmap of the background index, and the associated bitmaps whose load flag is set.
int dd_loadpage(CMenuPage* page);
// Loads the associated bitmap of slot 1 to 34.
int dd_load_assc_surf(CMenuPage* page, int32_t slot);
// Releases slots 1 to 34. Returns 1.
int PageSurfacesRelease(CMenuPage* page);
// Queues a rectangle of the page bitmap; -1 without a bitmap (nothing queued).
int dd_uppgsurf(CMenuPage* page, const platform::Rect& source, int32_t x, int32_t y);
// Queues a rectangle of a slot's surface, loading an empty associated slot first; a slot
// outside 0 to 34 is not drawn.
int dd_up_pgblt(CMenuPage* page, int32_t slot, const platform::Rect& source, int32_t x, int32_t y,
                const ElementColorKey& key);
// Queues the whole page. An element whose frame or position lies outside its arrays is left
// out; the rest of the page still draws.
int up_pg(CMenuPage* page);
