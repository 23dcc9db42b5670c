/*
 * Shows where the designated target lies. FindDesignatedTarget picks a position, ProjectTarget
 * turns it into the top left corner of a symbol as seen from the scene's first camera, and the two
 * elements queue a copy there. The range cue draws on a target inside the field, while the arrow
 * marks the edge towards one outside it or behind. Having nothing to show is no failure, so both
 * updates return true throughout.
 */
#include "cockpit/hmd/hmd_targets.h"

#include <algorithm>
#include <cmath>

#include "app/kernel/game_world.h"
#include "cockpit/hmd/hmd_artwork.h"
#include "cockpit/hmd/hmd_element.h"
#include "render/scene/scene_object.h"
#include "render/target/track_records.h"
#include "sim/aircraft/plane_object.h"
#include "sim/aircraft/ttw_record.h"

namespace hmd {

namespace {

// Half the width over the tangent of half the field: 320 / tan 30 = 554.26.
constexpr double kFocal = 554.26;  // pixels: a 60-degree field across 640
// The field's centre (320, 200) less half the symbol, 9 and 7 pixels, so the symbol is centred on
// the target.
constexpr int32_t kSymbolX = 311, kSymbolY = 193;
constexpr int32_t kSymbolWidth = 18, kSymbolHeight = 15;
constexpr int32_t kFieldWidth = 640, kFieldHeight = 400;
constexpr int32_t kArrowSize = 15;
// A tangent this large is far beyond the field whichever way; it keeps an abeam target (whose
// tangent is unbounded) finite and on its own side.
constexpr double kOffField = 100.0;
constexpr float kRecordTargetNear = 5280.0f;  // feet
constexpr float kFar = 5000.0f, kMiddle = 1585.0f;
constexpr int32_t kAirToAir = 1;

// The tangent of the angle between `v` and `forward`, turned negative on the side `negative`
// names; behind the camera the division keeps its own sign.
double Tangent(const Vector3& v, const Vector3& forward, bool negative) {
    // Both products scale with the length of `v`, which cancels in the division. A target 45
    // degrees off gives 1, which is 554 pixels.
    const double along = VecDot(v, forward);
    const double across = VecLength(VecCrossed(v, forward));
    // On the camera's own line across (no offset this way) the tangent is 0, not unbounded.
    double t = along != 0.0 ? across / along : across != 0.0 ? kOffField : 0.0;
    t = std::clamp(t, -kOffField, kOffField);
    return negative ? -t : t;
}

// The elements call this once, when constructed; one that finds no scene draws nothing.
CSceneObject* FindScene(CGameWorld* world) {
    return world ? dynamic_cast<CSceneObject*>(world->FindObjectByType(kTypeScene)) : nullptr;
}

// A cheap first test only: a selected track passes in any master mode, and FindDesignatedTarget
// then decides.
bool HasTarget(const CPlaneObject& plane) { return plane.selectedAirTrack || plane.ttwRecord; }

}  // namespace

bool FindDesignatedTarget(const CPlaneObject& plane, const CGameWorld& world, DesignatedTarget* out) {
    // A selected contact counts only in this master mode and goes before the record. If it no
    // longer resolves, the search falls through to the record.
    if (plane.masterMode == kAirToAir && plane.selectedAirTrack)
        if (const CWorldObject* contact = plane.selectedAirTrack->object.Resolve(world)) {
            *out = {contact->position, false};
            return true;
        }
    if (!plane.ttwRecord) return false;
    const Vector3 at = VecFrom(plane.ttwRecord->position);
    // The exact origin stands for a record without a position.
    if (at.x == 0.0f && at.y == 0.0f && at.z == 0.0f) return false;
    *out = {at, true};
    return true;
}

Projection ProjectTarget(const Vector3& eye, const Vector3& forward, const Vector3& right, const Vector3& target,
                         bool mirrorBehind) {
    // The order of the cross product sets the sign: with forward and right it yields down, and
    // swapping them would turn the picture upside down.
    const Vector3 down = VecUnit(VecCrossed(forward, right));
    const Vector3 d = VecDifference(target, eye);
    // Taking out the down part leaves the horizontal offset, and taking out the right part leaves
    // the vertical one, so each tangent is measured on its own axis.
    const Vector3 p = VecUnit(VecDifference(d, VecScaled(down, VecDot(d, down))));
    const Vector3 q = VecUnit(VecDifference(d, VecScaled(right, VecDot(d, right))));
    double th = Tangent(p, forward, VecDot(p, right) <= 0.0f);
    double tv = Tangent(q, forward, VecDot(q, down) > 0.0f);
    Projection out;
    out.behind = VecDot(d, forward) < 0.0f;
    // Behind the camera the division has already swapped the sides. Turning both signs puts a
    // target behind on the right back on the right.
    if (out.behind && mirrorBehind) th = -th, tv = -tv;
    // A target 1000 ahead, 100 right and 50 down has tangents 0.1 and -0.05, which gives x = 311 +
    // 55 = 366 and y = 193 + 27 = 220.
    out.x = kSymbolX + Trunc(kFocal * th);
    out.y = kSymbolY - Trunc(kFocal * tv);
    out.distance = VecLength(d);
    return out;
}

}  // namespace hmd

CHMDRange::CHMDRange(CGameWorld* inWorld)
    : world(inWorld), scene(hmd::FindScene(inWorld)), blits(hmd::FindBlitManager(inWorld)) {}

bool CHMDRange::UpdateDevice(platform::Surface* art, int32_t mode) {
    if (!plane || !scene || !hmd::HasTarget(*plane)) return true;
    hmd::DesignatedTarget target;
    if (!hmd::FindDesignatedTarget(*plane, *world, &target)) return true;
    const CameraFrame& camera = scene->Camera1();
    // Record targets closer than this get no cue, so those that do are beyond kFar; the middle and
    // near cues come up only for air contacts.
    if (target.fromRecord && VecDistance(camera.eye, target.position) < hmd::kRecordTargetNear) return true;
    const hmd::Projection at = hmd::ProjectTarget(camera.eye, camera.forward, camera.right, target.position, false);
    if (at.behind) return true;
    const platform::Rect& cue = at.distance >= hmd::kFar      ? hmd::kRangeFar
                                : at.distance >= hmd::kMiddle ? hmd::kRangeMiddle
                                                              : hmd::kRangeNear;
    // The whole symbol has to fit: x from 0 to 622 and y from 0 to 385.
    if (at.x < 0 || at.x + hmd::kSymbolWidth > hmd::kFieldWidth || at.y < 0 ||
        at.y + hmd::kSymbolHeight > hmd::kFieldHeight)
        return true;
    hmd::QueueCopy(blits, art, at.x, at.y, cue, hmd::kKeyed, mode);
    return true;
}

CHMDTargetArrow::CHMDTargetArrow(CGameWorld* inWorld)
    : world(inWorld), scene(hmd::FindScene(inWorld)), blits(hmd::FindBlitManager(inWorld)) {}

bool CHMDTargetArrow::UpdateDevice(platform::Surface* art, int32_t mode) {
    if (!plane || !scene || !hmd::HasTarget(*plane)) return true;
    hmd::DesignatedTarget target;
    if (!hmd::FindDesignatedTarget(*plane, *world, &target)) return true;
    const CameraFrame& camera = scene->Camera1();
    // Mirrored, unlike the range cue, because a target behind still needs an arrow on its true
    // side.
    hmd::Projection at = hmd::ProjectTarget(camera.eye, camera.forward, camera.right, target.position, true);
    if (!at.behind && at.x > 0 && at.x < hmd::kFieldWidth - hmd::kSymbolWidth && at.y >= 1 &&
        at.y < hmd::kFieldHeight - hmd::kArrowSize)
        return true;
    int32_t arrow = hmd::kArrowUp;
    // The vertical edge is settled first and the horizontal one may replace the arrow. A target at
    // (700, -30) ends at (622, 0) with the right arrow.
    if (at.y < 0) {
        at.y = 0;
    } else if (at.y + hmd::kSymbolHeight > hmd::kFieldHeight) {
        arrow = hmd::kArrowDown;
        at.y = hmd::kFieldHeight - hmd::kArrowSize;
    }
    if (at.x < 0) {
        arrow = hmd::kArrowLeft;
        at.x = 0;
    } else if (at.x + hmd::kSymbolWidth > hmd::kFieldWidth) {
        arrow = hmd::kArrowRight;
        at.x = hmd::kFieldWidth - hmd::kSymbolWidth;
    }
    if (at.behind) {
        // For a target behind, the side comes from the aircraft's own right axis, not the
        // camera's. A target exactly in line counts as left, and y keeps its value from above.
        const float side = VecDot(VecDifference(target.position, plane->position), plane->right);
        arrow = side > 0.0f ? hmd::kArrowRight : hmd::kArrowLeft;
        at.x = side > 0.0f ? hmd::kFieldWidth - hmd::kSymbolWidth : 0;
    }
    hmd::QueueCopy(blits, art, at.x, at.y, hmd::ArrowRect(arrow, at.behind), hmd::kKeyed, mode);
    return true;
}
