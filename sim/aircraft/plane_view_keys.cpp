// The player's view keys: the cockpit views around the pilot and the outside cameras, the
// head-up, map and com-panel views, the camera distance, and the outside view of the next
// aircraft of the mission.
#include "app/kernel/game_world.h"
#include "render/model/transform_node.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "sim/aircraft/plane_object.h"
#include "sim/aircraft/waypoint_actions.h"
#include "sim/control/control.h"

namespace {

constexpr uint32_t kKeyPageUp = 0x21, kKeyPageDown = 0x22, kKeyHome = 0x24, kKeyMap = 'M';
constexpr uint32_t kKeyNumpad1 = 0x61, kKeyNumpad9 = 0x69, kKeyNumpadDivide = 0x6F;
constexpr uint32_t kKeyF1 = 0x70, kKeyF2 = 0x71, kKeyF3 = 0x72, kKeyF4 = 0x73, kKeyF5 = 0x74;
constexpr int32_t kRaisedHead = 0x10;
constexpr int32_t kNotAViewKey = -2, kNoRequest = -1;
constexpr int16_t kFollowAircraftView = 0x47;
constexpr int kVisualLockOffMessage = 5;
constexpr float kZoomIn = 0.8f, kZoomOut = 1.25f, kZoomInFloor = 1.24f;
constexpr float kZoomOutCeiling = 1500.0f;  // ft

// The cockpit view of numpad 1 to 9 (index 0 to 8) in the level views; the raised views add
// the raised-head bit. Numpad 5 looks ahead and numpad 8 raises the head.
constexpr int32_t kCockpitNumpad[9] = {4, kNotAViewKey, 3, 5, 0, 2, 6, kRaisedHead, 1};
// The outside camera of numpad 1 to 9; numpad 5 is the developer's.
constexpr int32_t kOutsideNumpad[9] = {kNotAViewKey, 0x42,         kNotAViewKey, 0x43,        0x45,
                                       0x41,         kNotAViewKey, 0x44,         kNotAViewKey};
constexpr uint32_t kKeyNumpad5 = 0x65, kKeyNumpad8 = 0x68;

bool KeptFromNextAircraftView(uint32_t type) { return type == 8 || type == 9 || type == 16 || type == 17 || type > 23; }

}  // namespace

bool CPlaneObject::ViewKey(uint32_t vk) {
    const bool developer = World()->developerMode != 0;
    int32_t request = kNotAViewKey;
    switch (vk) {
        case kKeyPageUp:
            if (viewTarget && viewTarget->viewDistance >= kZoomInFloor * viewTarget->viewDistance2)
                viewTarget->viewDistance *= kZoomIn;
            return false;
        case kKeyPageDown:
            if (viewTarget && viewTarget->viewDistance < kZoomOutCeiling) viewTarget->viewDistance *= kZoomOut;
            return false;
        case kKeyHome:
        case kKeyF1:
            headUp = 0;
            cockpitView = 1;
            viewTarget = this;
            request = 0;
            break;
        case kKeyMap:
            if (World()->gameMode != 0) return false;
            request = 0x22;
            headUp = 0;
            cockpitView = 1;
            viewTarget = this;
            break;
        case kKeyNumpadDivide:
            if (!cockpitView) return false;
            request = 0x21;
            break;
        case kKeyF2:
            viewTarget = this;
            request = 0;
            headUp = 1;
            cockpitView = 1;
            break;
        case kKeyF3:
            request = 0x40;
            viewTarget = this;
            headUp = 0;
            cockpitView = 0;
            viewDistance = viewDistance2;
            break;
        case kKeyF4:
            request = 0x20;
            headUp = 0;
            viewTarget = this;
            break;
        case kKeyF5:
            request = 0x23;
            headUp = 0;
            cockpitView = 1;
            viewTarget = this;
            break;
        default:
            if (vk < kKeyNumpad1 || vk > kKeyNumpad9) return false;
            if (cockpitView) {
                request = kCockpitNumpad[vk - kKeyNumpad1];
                if (request != kNotAViewKey && vk != kKeyNumpad5 && vk != kKeyNumpad8)
                    request |= viewWordC & kRaisedHead;
            } else {
                request = kOutsideNumpad[vk - kKeyNumpad1];
                // Outside developer mode numpad 5 is a view key that does nothing at all: it
                // must not copy a pending request, or none, into the view mode.
                if (vk == kKeyNumpad5 && !developer) return true;
            }
            if (request == kNotAViewKey) return false;
            break;
    }
    viewWordB = static_cast<int16_t>(request);
    viewWordC = viewWordB;
    if (scene && scene->camera1) scene->camera1->stepRequest = 1;
    visualLock = 0;
    return true;
}

void CPlaneObject::NextAircraftView() {
    const bool developer = World()->developerMode != 0;
    // Two full passes at most, however the slots change under the search.
    for (int step = 0; control && step < 2 * kMissionVehicles; ++step) {
        viewedSlot = (viewedSlot + 1) % kMissionVehicles;
        CPlaneObject* other = MissionAircraft(*control, viewedSlot);
        if (!other || other == this || other->removed || other->blownApart) continue;
        if (!developer && KeptFromNextAircraftView(other->modelId)) continue;
        viewTarget = other;
        viewWordB = kFollowAircraftView;
        viewWordC = viewWordB;
        cockpitView = 0;
        if (instance) instance->visible = 1;
        other->viewDistance = other->viewDistance2;
        break;
    }
    if (visualLock) {
        ShowPlaneMessage(overlayMessages[kVisualLockOffMessage]);
        visualLock = 0;
    }
}
