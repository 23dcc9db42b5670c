/*
 * The constructor fixes the scope's place on the panel and loads the mask, and the symbol polygons
 * are built at the first update. Each update then picks the aircraft or the boat track list by
 * master mode, repaints the background if needed, and walks the list through DrawContact, which
 * turns a world offset into pixels. Shapes belong to positions in the list rather than to
 * contacts, so place and angle are worked out anew for each one. The mask's frame is queued last
 * to cover symbols at the rim.
 */
#include "cockpit/devices/radar_device.h"

#include <algorithm>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "app/surfaces/bitmap_surfaces.h"
#include "app/surfaces/surface_drawing.h"
#include "cockpit/layout/scope_layout.h"
#include "platform/base/float_convert.h"
#include "platform/video/surface.h"
#include "render/blit/blt_manager.h"
#include "render/target/track_records.h"
#include "sim/aircraft/plane_object.h"

using platform::Point;

namespace {

// One mile is 5280 feet, and this is its inverse.
constexpr float kMilesPerFoot = 0.000189393933f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kAspect = 0.8333f;
// Indexed by the aircraft's tsdScaleIndex, which UpdateDevice limits to 0 to 5 before any contact
// is drawn.
constexpr float kRangeMiles[6] = {2, 5, 10, 20, 40, 80};
constexpr int32_t kSymbolLeft = 242, kSymbolRight = 403;

struct Vertex {
    int32_t x, y;
};
// The nose is at y -9, which is up on the screen, so an angle of 0 points north. The fifth point
// repeats the first, and the two triangles share the edge between points 0 and 2.
constexpr Vertex kChevronPoints[5] = {{0, 1}, {-4, 7}, {0, -9}, {4, 7}, {0, 1}};
constexpr uint16_t kChevronTriangles[2][3] = {{0, 1, 2}, {2, 3, 0}};
constexpr Vertex kBarPoints[5] = {{-2, -7}, {-2, 7}, {2, 7}, {2, -7}, {-2, -7}};
constexpr uint16_t kBarTriangles[2][3] = {{0, 2, 1}, {0, 3, 2}};

void SetColour(CMaterial& m, uint8_t r, uint8_t g, uint8_t b) {
    m.diffuseColor[0] = r;
    m.diffuseColor[1] = g;
    m.diffuseColor[2] = b;
}

// The polygon stores the material's address, so the material must outlive it; here both are
// members of the device.
void Build(CScreenPoly& poly, const Vertex (&points)[5], const uint16_t (&triangles)[2][3], CMaterial* material) {
    poly.SetVertexCount(5);
    for (int32_t i = 0; i < 5; ++i) poly.SetVertex(i, points[i].x, points[i].y);
    poly.SetTriangleCount(2);
    for (int32_t t = 0; t < 2; ++t) poly.SetTriangle(t, triangles[t][0], triangles[t][1], triangles[t][2]);
    poly.overlay = 1;
    poly.aspect = kAspect;
    poly.batch.material = material;
    poly.dirty = 1;
}

// Pixels from the scope centre, truncated; far beyond the scope is only its clamped edge.
int32_t Pixels(double v) { return platform::TruncateOr<int32_t>(std::clamp(v, -1.0e6, 1.0e6), 0); }

}  // namespace

CRadarDevice::CRadarDevice(CGameWorld* world, int32_t placementFlag, int32_t cockpitType)
    : COverlayDevice(kDeviceRadar), world_(world), maskName_(RadarMaskName(cockpitType)) {
    // The two placements are 228 pixels apart in every y value, while the centre's x also shifts
    // by 2. A change to one y value must be made to the other three as well.
    if (placementFlag == 0) {
        picture_ = {234, 232}, centre_ = {324, 308}, symbolTop_ = 235, symbolBottom_ = 380;
    } else {
        picture_ = {234, 4}, centre_ = {326, 80}, symbolTop_ = 7, symbolBottom_ = 152;
    }
    // The cast gives null when no blit manager is found, and UpdateDevice then leaves out the
    // queued frame.
    blits_ = world ? dynamic_cast<CBltManager*>(world->FindObjectByType(kTypeBltManager)) : nullptr;
    LoadArtwork();
}

CRadarDevice::~CRadarDevice() = default;

bool CRadarDevice::LoadArtwork() {
    mask_ = LoadBitmapSurface(world_ ? world_->ddraw : nullptr, maskName_.c_str(), 0, 0,
                              world_ ? world_->artworkArchive : nullptr);
    if (mask_) return true;
    MessageReport("CRadarDevice: Was unable to load mask artwork..filepath: %s", maskName_.c_str());
    // With this flag set, UpdateDevice returns false before drawing anything.
    errorFlag = 1;
    return false;
}

// The shapes and their material pointers stay valid, because only the materials' Direct3D side and
// the mask are released.
void CRadarDevice::ReleaseArtwork() {
    for (CMaterial* m : {&blue_, &yellow_, &red_}) m->ReleaseD3D();
    mask_.reset();
}

void CRadarDevice::BuildShapes() {
    SetColour(blue_, 75, 75, 255);
    SetColour(yellow_, 245, 245, 25);
    SetColour(red_, 255, 40, 40);
    // Each list position gets both a chevron and a bar, since the contact there can change kind
    // from one frame to the next.
    for (int32_t k = 0; k < kShapes; ++k) {
        Build(shapes_[kChevron][k], kChevronPoints, kChevronTriangles, &blue_);
        Build(shapes_[kBar][k], kBarPoints, kBarTriangles, &blue_);
    }
    shapesBuilt_ = true;
}

void CRadarDevice::DrawContact(ShapeKind symbol, int32_t k, const float* position, float heading, int32_t side,
                               bool selected) {
    const float range = kRangeMiles[plane_->tsdScaleIndex];
    // The first coordinate runs north and the second east, both from the player's aircraft.
    const float north = (position[0] - plane_->position.x) * kMilesPerFoot;
    const float east = (position[1] - plane_->position.y) * kMilesPerFoot;
    // The range spans the full scope width of 160 pixels, not the radius. At range 10 a contact
    // 2.1 miles east and 2 miles north lies 33 pixels right and 26 up. Contacts farther out are
    // held at the edge.
    const int32_t x = std::clamp(centre_.x + Pixels((160.0f / range) * east), kSymbolLeft, kSymbolRight);
    const int32_t y = std::clamp(centre_.y - Pixels((133.0f / range) * north), symbolTop_, symbolBottom_);
    CScreenPoly& shape = shapes_[symbol][k];
    // Selection is tested first, so a selected contact is red whatever its side.
    if (selected)
        shape.batch.material = &red_;
    else if (side == 0)
        shape.batch.material = &blue_;
    else if (side == 1)
        shape.batch.material = &yellow_;
    const float angle = heading * kRadiansPerDegree;
    // The shape is marked dirty only when its angle changes; a plain move goes through
    // SetPosition.
    if (angle != shape.angle) {
        shape.angle = angle;
        shape.dirty = 1;
    }
    shape.SetPosition(x, y);
    shape.Draw();
}

bool CRadarDevice::UpdateDevice(platform::Surface* overlay) {
    if (!shapesBuilt_) BuildShapes();
    if (errorFlag) return false;
    if (!plane_) return true;
    const int32_t mode = plane_->masterMode;
    // Air mode also needs fuel on board, while boat mode does not.
    const bool air = mode == 1 && plane_->internalFuel > 0.0f;
    // A scale outside the range table shows nothing rather than a wrong range.
    if ((!air && mode != 3) || plane_->tsdScaleIndex < 0 || plane_->tsdScaleIndex > 5) {
        // Storing the mode here makes a later return to a scope mode count as a change, which
        // repaints the background.
        lastMasterMode_ = mode;
        return true;
    }
    const bool empty = air ? plane_->airTracks.Empty() : plane_->boatTracks.Empty();
    // Besides a mode change, the first contact after an empty list also triggers a repaint.
    if (dirty || (!empty && !contactsShown_) || lastMasterMode_ != mode) {
        dirty = 0;
        if (overlay && mask_) {
            // The background goes down first, then the frame with black as its transparent colour,
            // so the background shows through.
            overlay->BltFast(picture_.x, picture_.y, mask_.get(), &kRadarBackground, platform::kFastWait);
            SetSurfaceColorKey(mask_.get(), platform::MakeColorRef(0, 0, 0));
            overlay->BltFast(picture_.x, picture_.y, mask_.get(), &kRadarFrame,
                             platform::kFastSrcColorKey | platform::kFastWait);
        }
    }
    contactsShown_ = !empty;

    int32_t k = 0;
    if (air) {
        for (auto* node = plane_->airTracks.head; node && k < kShapes; node = node->next, ++k) {
            const AircraftTrack& t = *node->data;
            // Model 8 on side 0 and model 16 on side 1 are bars; once selected, either model is a
            // bar on any side. An unselected model 8 on side 1 is a chevron.
            const bool bar = (t.selected && (t.modelId == 8 || t.modelId == 16)) || (t.side == 0 && t.modelId == 8) ||
                             (t.side == 1 && t.modelId == 16);
            DrawContact(bar ? kBar : kChevron, k, t.position, t.heading, t.side, t.selected != 0);
        }
    } else {
        for (auto* node = plane_->boatTracks.head; node && k < kShapes; node = node->next, ++k) {
            const SurfaceTrack& t = *node->data;
            DrawContact(kBar, k, t.position, t.heading, t.side, t.selected != 0);
        }
    }
    // Queued on every update with contacts, because the symbols are drawn again each time. The
    // colour key is set here too, as the repaint above is often skipped.
    if (!empty && blits_ && mask_) {
        SetSurfaceColorKey(mask_.get(), platform::MakeColorRef(0, 0, 0));
        blits_->AddBlt(picture_.x, picture_.y, mask_.get(), kRadarFrame,
                       platform::kFastSrcColorKey | platform::kFastWait, 2);
    }
    lastMasterMode_ = mode;
    return true;
}
