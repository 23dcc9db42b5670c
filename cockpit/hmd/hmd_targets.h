#pragma once
// The helmet display's cues for the designated target: the range cue over it, sized by its
// distance, and the arrow at the screen edge while it is off screen or behind. Both project the
// target through camera 1 as the scene last placed it, with the 3-D picture's focal length and
// its axis on (320, 200) of the upper 640 x 400.
#include <cstdint>

#include "app/math/vector_math.h"

class CBltManager;
class CGameWorld;
class CPlaneObject;
class CSceneObject;
namespace platform {
class Surface;
}

namespace hmd {

// The target the cues show: the selected air contact's aircraft in air-to-air mode, otherwise
// the record's position unless it is (0, 0, 0).
struct DesignatedTarget {
    Vector3 position;
    bool fromRecord = false;
};
bool FindDesignatedTarget(const CPlaneObject& plane, const CGameWorld& world, DesignatedTarget* out);

// Where an 18 x 15 symbol centred on the target lies on the screen. A target abeam of the
// camera (or as good as) lies far off the screen on its side.
struct Projection {
    int32_t x = 0, y = 0;
    bool behind = false;
    float distance = 0.0f;  // feet from the camera
};
Projection ProjectTarget(const Vector3& eye, const Vector3& forward, const Vector3& right, const Vector3& target,
                         bool mirrorBehind);

}  // namespace hmd

class CHMDRange {
public:
    explicit CHMDRange(CGameWorld* world);
    void SetPlane(CPlaneObject* p) { plane = p; }
    // Not drawn for a target behind, off the field, or a record's target within a mile.
    bool UpdateDevice(platform::Surface* art, int32_t mode);

    CGameWorld* world;
    CSceneObject* scene;
    CBltManager* blits;
    CPlaneObject* plane = nullptr;
};

class CHMDTargetArrow {
public:
    explicit CHMDTargetArrow(CGameWorld* world);
    void SetPlane(CPlaneObject* p) { plane = p; }
    bool UpdateDevice(platform::Surface* art, int32_t mode);

    CGameWorld* world;
    CSceneObject* scene;
    CBltManager* blits;
    CPlaneObject* plane = nullptr;
};
