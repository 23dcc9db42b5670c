/*
 * UpdateDevice decides whether a redraw is due, derives the map slot from the aircraft's scale,
 * and hands over to NormalMap or LandingMap. Both turn the aircraft's position into a window
 * inside a large bitmap, load another bitmap only when the map number, slot or landing state calls
 * for it, and copy the window to the overlay. The current map is tracked by slot_, mapNumber_ and
 * landing_, which LoadMap reads to build the file name, so they must be set before it is called.
 * The frame is laid over the result last.
 */
#include "cockpit/devices/tsd_map.h"

#include <algorithm>
#include <limits>

#include "app/kernel/address_book.h"
#include "app/kernel/airbase_record.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "app/surfaces/bitmap_surfaces.h"
#include "app/surfaces/surface_drawing.h"
#include "cockpit/devices/cockpit_device.h"
#include "cockpit/overlay/overlay_object.h"
#include "platform/base/float_convert.h"
#include "platform/video/surface.h"
#include "sim/aircraft/approach_record.h"
#include "sim/aircraft/plane_object.h"

using platform::Rect;

namespace {

constexpr float kMilesPerFoot = 0.000189393933f;
// Lies far below the 32-bit range, so it cannot be mistaken for a real coordinate in feet.
constexpr int64_t kOutside = std::numeric_limits<int64_t>::min();

// A window of `w` x `h` at (left, top) moved inside a picture of `width` x `height`.
Rect Inside(int32_t left, int32_t top, int32_t w, int32_t h, int32_t width, int32_t height) {
    // The window is shifted, not shrunk: with width 166 in a picture of 300, a left of 200 becomes
    // 134 and a left of -10 becomes 0. This needs a window no larger than the picture.
    Rect r{left, top, left + w, top + h};
    if (r.left < 0) r.left = 0, r.right = w;
    if (r.right > width) r.left = width - w, r.right = width;
    if (r.top < 0) r.top = 0, r.bottom = h;
    if (r.bottom > height) r.top = height - h, r.bottom = height;
    return r;
}

// A world coordinate in whole feet, or kOutside when it has none in the 32-bit range.
int64_t WholeFeet(float v) {
    const int64_t t = platform::TruncateOr<int64_t>(v, kOutside);
    return t < std::numeric_limits<int32_t>::min() || t > std::numeric_limits<int32_t>::max() ? kOutside : t;
}

// Clamping first keeps the value well inside the 32-bit range, so the callers can add their window
// offsets without overflow.
int32_t Pixels(float v) { return platform::TruncateOr<int32_t>(std::clamp(v, -1.0e6f, 1.0e6f), 0); }

}  // namespace

// Flag 0 selects the lower panel position. A map that fails to load sets errorFlag, which stops
// UpdateDevice.
CTSDMap::CTSDMap(CGameWorld* world, CExecuteList* executeList, int32_t placementFlag)
    : COverlayDevice(kDeviceTsdMap), world_(world), executeList_(executeList) {
    mapAt_ = placementFlag == 0 ? platform::Point{243, 243} : platform::Point{243, 14};
    frameAt_ = placementFlag == 0 ? platform::Point{234, 232} : platform::Point{234, 4};
    for (int32_t s = 0; s < kTsdSlots; ++s)
        if (tileCount_[s] == 0) tileCount_[s] = TsdTiles(s, tiles_[s]);
    overlayObject_ = world ? dynamic_cast<COverlayObject*>(world->FindObjectByType(kTypeCockpitOverlay)) : nullptr;
    char name[256];
    TsdMapName(0, mapNumber_, name, sizeof name);
    mapName_ = name;
    if (!LoadArtwork()) errorFlag = 1;
}

CTSDMap::~CTSDMap() = default;

// Loads whatever mapName_ holds, so a call after ReleaseArtwork brings back the same map.
bool CTSDMap::LoadArtwork() {
    map_ = LoadBitmapSurface(world_ ? world_->ddraw : nullptr, mapName_.c_str(), 0, 0,
                             world_ ? world_->artworkArchive : nullptr);
    if (map_) return true;
    MessageReport("ERROR 89 - CTSDMap: Was unable to load map artwork..filepath: %s", mapName_.c_str());
    return false;
}

void CTSDMap::ReleaseArtwork() { map_.reset(); }

bool CTSDMap::LoadMap(int32_t number) {
    char name[256];
    // Numbers 4 and 5 exist both as tiles and as landing maps, and landing_ tells them apart: a
    // landing map passes its own number in place of the slot.
    TsdMapName(number >= 4 && landing_ ? number : slot_, number, name, sizeof name);
    mapName_ = name;
    mapNumber_ = number;
    return LoadArtwork();
}

bool CTSDMap::NormalMap(platform::Surface* overlay, bool slotChanged) {
    // Saved before landing_ is cleared, because the reload test below needs to know that a landing
    // map was showing.
    const bool leftLanding = landing_;
    landing_ = false;
    const TsdSlot& s = kTsdSlotTable[slot_];
    const int64_t px = WholeFeet(plane_->position.x), py = WholeFeet(plane_->position.y);
    const TsdTile* tile = nullptr;
    if (px != kOutside && py != kOutside)
        for (int32_t i = 0; i < tileCount_[slot_] && !tile; ++i) {
            // The position must lie inside the tile by the slot's margin on all four sides, and
            // the first tile that fits wins.
            const TsdTile& t = tiles_[slot_][i];
            if (py > t.west + s.marginFeet && py <= t.east - s.marginFeet && px >= t.south + s.marginFeet &&
                px < t.north - s.marginFeet)
                tile = &t;
        }
    // Without a matching tile, map 1 is shown from its top left corner.
    int32_t number = 1;
    window_ = {0, 0, kTsdWindowWidth, kTsdWindowHeight};
    if (tile) {
        number = tile->number;
        const float perMile = kMilesPerFoot;
        // Pixels are counted from the tile's west and north edges, as bitmap rows run southward.
        // With rangeMiles 10, an aircraft 55000 feet from both edges is at 166, 138.
        const int32_t vx = Pixels(float(py - tile->west) * perMile * (160.0f / float(s.rangeMiles)));
        const int32_t vy = Pixels(float(tile->north - px) * perMile * (133.0f / float(s.rangeMiles)));
        // Subtracting 80 and 65 puts the aircraft near the middle of the window, so the example
        // starts at 86, 73. Near a bitmap edge Inside moves the window and the aircraft is off
        // centre.
        window_ = Inside(vx - 80, vy - 65, kTsdWindowWidth, kTsdWindowHeight, s.width, s.height);
    }
    // The landing maps' numbers 4 and 5 are tile numbers too: a map left from landing is reloaded.
    if ((number != mapNumber_ || slotChanged || leftLanding) && !LoadMap(number)) errorFlag = 1;
    if (map_)
        mapCopy_.Check(overlay->BltFast(mapAt_.x, mapAt_.y, map_.get(), &window_, platform::kFastWait),
                       "ERROR 87 - TSDMap: Error blitting the TSD map");
    // The circle follows the map copy, which would otherwise cover it. It is drawn only when both
    // of the record's coordinates are above zero.
    const TTWRecord* record = cockpit_ ? &cockpit_->Record() : nullptr;
    if (record && record->tsdX > 0 && record->tsdY > 0 && viewArtwork) {
        SetSurfaceColorKey(viewArtwork, platform::MakeColorRef(0, 0, 0));
        circleCopy_.Check(overlay->BltFast(record->tsdX, record->tsdY, viewArtwork, &kDesignateCircle,
                                           platform::kFastSrcColorKey | platform::kFastWait),
                          "ERROR 87 - Error Blitting TSD Designate circle to Overlay Surface!\n%s");
    }
    return true;
}

// Needs a non-null approachRecord, which UpdateDevice tests before it chooses this method.
bool CTSDMap::LandingMap(platform::Surface* overlay) {
    // The last tile may have had number 4 or 5 too, so the number is reset on entry to force a
    // load.
    if (!landing_) mapNumber_ = -1;
    landing_ = true;
    const ApproachRecord& approach = *plane_->approachRecord;
    const float miles = approach.distance / 5280.0f;
    // This writes the aircraft's own scale, which other devices read as well. Scales 1 and 2 both
    // belong to slot 0, so the slot does not change between them.
    if (miles > 2.5f)
        plane_->tsdScaleIndex = 2;
    else if (miles < 2.5f)
        plane_->tsdScaleIndex = 1;
    const int32_t index = plane_->tsdScaleIndex;
    // Exactly 2.5 miles leaves the scale as it was, which may have no landing map.
    if ((index != 1 && index != 2) || !approach.airbase) return true;
    const float range = index == 1 ? 5.0f : 10.0f;
    const float north = (plane_->position.x - approach.airbase->refPoint[0]) * kMilesPerFoot;
    const float east = (plane_->position.y - approach.airbase->refPoint[1]) * kMilesPerFoot;
    const int32_t vx = Pixels((160.0f / range) * east), vy = Pixels((133.0f / range) * north);
    // At the reference point the window starts at 83, 66. Flying 2 miles north at range 10 gives a
    // vy of 26 and moves the top up to 40.
    window_ = Inside(vx + 83, 66 - vy, 166, 133, kLandingMapWidth, kLandingMapHeight);
    // Scale 1 uses map 4 and scale 2 uses map 5.
    const int32_t number = index + 3;
    if (number != mapNumber_ && !LoadMap(number)) errorFlag = 1;
    if (map_)
        mapCopy_.Check(overlay->BltFast(mapAt_.x, mapAt_.y, map_.get(), &window_, platform::kFastWait),
                       "ERROR 87 - TSDMap: Error blitting the TSD Landing map");
    return true;
}

bool CTSDMap::UpdateDevice(platform::Surface* overlay) {
    // Writing the fuel test as a negated comparison also turns away a value that is not a number.
    if (errorFlag || !plane_ || plane_->masterMode == 1 || !(plane_->internalFuel > 0.0f) || !overlayObject_ ||
        !overlay)
        return false;
    // The lookup happens once and its result is kept even when null, so the cockpit device must be
    // in the overlay by the first update that gets this far.
    if (!cockpitSought_) {
        cockpit_ = dynamic_cast<const CCockpitDevice*>(overlayObject_->FindDevice(kDeviceCockpit));
        cockpitSought_ = true;
    }
    // A scale outside the table has no tiles: nothing is drawn that frame.
    if (plane_->tsdScaleIndex < 0 || plane_->tsdScaleIndex > 5) return false;
    // Scales 0 to 2 share slot 0, and scales 3, 4 and 5 use slots 1, 2 and 3.
    slot_ = std::max(plane_->tsdScaleIndex - 2, 0);
    const bool slotChanged = slot_ != lastSlot_;
    lastSlot_ = slot_;
    const bool tick = executeList_ && executeList_->oneSecondFlag;
    // Without a one-second tick, a dirty flag, a new slot or a new target, the picture already on
    // the overlay stands.
    if (!tick && !dirty && !slotChanged && !(cockpit_ && cockpit_->Record().newTarget)) return true;
    dirty = 0;
    const int32_t mode = plane_->masterMode;
    // Mode 2 without an approach record gets the normal map. A mode not handled here, such as 3,
    // gets only the frame.
    if (mode == 0 || (mode == 2 && !plane_->approachRecord))
        NormalMap(overlay, slotChanged);
    else if (mode == 2)
        LandingMap(overlay);
    // Drawn last so that it covers the map's edges, with black left transparent to let the map
    // show through.
    if (viewArtwork) {
        SetSurfaceColorKey(viewArtwork, platform::MakeColorRef(0, 0, 0));
        frameCopy_.Check(overlay->BltFast(frameAt_.x, frameAt_.y, viewArtwork, &kTsdMapFrame,
                                          platform::kFastSrcColorKey | platform::kFastWait),
                         "ERROR 87 - TSDMap: Error blitting the map mask");
    }
    return true;
}
