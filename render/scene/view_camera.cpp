/*
 * Moves a camera once per frame from its owner's view word. Cockpit views take the eye and axes
 * straight from the owner's body axes. External views carry state from frame to frame: the viewed
 * object's last position, the orbit angles, the spring velocity and a fading roll. They measure
 * how far the object moved, step the orbit, place a goal point, bring the eye to or toward it and
 * then turn the eye on the object. Later steps read what earlier ones wrote, so their order
 * matters.
 */
#include "render/scene/view_camera.h"

#include <cmath>

#include "render/model/transform_node.h"
#include "render/scene/aircraft_view.h"
#include "render/scene/world_object.h"

namespace {

constexpr float kDegToRad = 0.01745329f;
constexpr uint32_t kCategoryAircraft = 1;
constexpr uint32_t kModelHiddenInExternalViews = 35;

// View modes of the external views.
enum : uint8_t {
    kViewChase = 0x40,
    kViewOrbitLeft = 0x41,
    kViewOrbitDown = 0x42,
    kViewOrbitRight = 0x43,
    kViewOrbitUp = 0x44,
    kViewOrbitAbove = 0x45,
    kViewChaseRigid = 0x47,
    kViewFixedPoint = 0x48,
};

// p + a A + b B + c C.
Vector3 Along(const Vector3& p, float a, const Vector3& A, float b, const Vector3& B, float c = 0.0f,
              const Vector3& C = {}) {
    Vector3 out = p, t;
    VecAdd(out, out, VecScaleLeft(t, a, A));
    VecAdd(out, out, VecScaleLeft(t, b, B));
    return VecAdd(out, out, VecScaleLeft(t, c, C));
}

Vector3 Difference(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return VecSub(out, a, b);
}

Vector3 Normal(const Vector3& v) {
    Vector3 out;
    return VecNormalize(out, v);
}

Vector3 CrossOf(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return VecCross(out, a, b);
}

// Scales a vector down to `limit` when longer.
void Limit(Vector3& v, float limit) {
    const float length = VecLength(v);
    if (length > limit) VecScaleLeft(v, limit / length, v);
}

// Degrees wrapped into -180..180 by one turn.
float WrapDegrees(float degrees) {
    // One turn is enough for a heading within half a turn plus an orbit azimuth: 90 + 180 = 270
    // becomes -90.
    if (degrees > 180.0f) return degrees - 360.0f;
    if (degrees < -180.0f) return degrees + 360.0f;
    return degrees;
}

void Show(const CWorldObject& object, uint32_t visible) {
    if (object.instance) object.instance->visible = visible;
}

const AircraftView* AsAircraft(const CWorldObject& object) {
    // The flags must equal 1 exactly; an aircraft bit combined with another category gives null.
    return object.categoryFlags == kCategoryAircraft ? dynamic_cast<const AircraftView*>(&object) : nullptr;
}

}  // namespace

CViewCamera::CViewCamera(CSceneObject* owningScene)
    : CameraFrame{{-600000.0f, -211500.0f, -7000.0f}, {1, 0, 0}, {0, 1, 0}}, scene(owningScene) {}

void CViewCamera::Update(const Vector3& position) {
    if (!owner) return;
    if (owner->viewKind == 1)
        UpdateCockpit(position);
    else if (owner->viewKind == 0)
        UpdateExternal();
}

void CViewCamera::UpdateCockpit(const Vector3& position) {
    const CWorldObject& o = *owner;
    // Armed here so that going back to an external view of the same human-flown aircraft puts the
    // eye behind it again.
    resetArmed = 1;
    Show(o, 0);
    eye = Along(position, o.eyeOffset.x, o.forward, o.eyeOffset.y, o.right, o.eyeOffset.z, o.down);

    const Vector3 fn = Normal(o.forward);
    const Vector3 dn = Normal(o.down);
    Vector3 up;
    VecScaleLeft(up, -1.0f, dn);
    // Modes 1 to 6 and 0x11 to 0x16 look around the body's horizontal plane, positive to the right.
    static constexpr float kAround[6] = {50.0f, 100.0f, 150.0f, -150.0f, -100.0f, -50.0f};
    // Ahead, turned up (or down) by `degrees` towards `axis`, the right axis kept.
    auto ahead = [&](float degrees, const Vector3& axis) {
        const float t = degrees * kDegToRad;
        // fn and the axis are unit vectors at right angles, so the result has unit length: 33
        // degrees gives 0.84 fn + 0.54 axis.
        forward = Along({}, std::cos(t), fn, std::sin(t), axis);
        right = o.right;
    };
    // A mode with no branch below keeps the last forward and right, while the eye still follows
    // the owner.
    const uint8_t mode = o.viewMode;
    if (mode == 0) {
        // 0.09 of down to 1 of forward tilts the view about 5 degrees below the nose.
        forward = Normal(Along(o.forward, 0.09f, o.down, 0.0f, {}));
        right = o.right;
    } else if ((mode >= 1 && mode <= 6) || (mode >= 0x11 && mode <= 0x16)) {
        // The low digit picks the angle, so 0x14 and 4 share index 3, -150 degrees: cosine -0.87
        // and sine -0.5 point h back and to the left.
        const float t = kAround[(mode & 0x0F) - 1] * kDegToRad;
        const Vector3 h = Along({}, std::cos(t), fn, std::sin(t), o.right);
        if (mode < 0x10)
            forward = h;
        else
            forward = Along({}, std::cos(37.0f * kDegToRad), h, std::sin(37.0f * kDegToRad), up);
        // Taken from h, not from forward: the raised forward gives the same direction but a vector
        // shortened to cos 37, about 0.8.
        right = CrossOf(h, up);
    } else if (mode == 0x10) {
        ahead(33.0f, up);
    } else if (mode == 0x20) {
        ahead(30.0f, dn);
    } else if (mode == 0x21) {
        ahead(70.3f, up);
    }
}

void CViewCamera::UpdateExternal() {
    // Without a target the camera holds still and a step request stays pending.
    if (!owner->viewTarget) return;
    const CWorldObject& v = *owner->viewTarget;
    // Both vectors need the last frame's target position, so they are taken before it is
    // overwritten below.
    const Vector3 toTarget = Difference(lastTargetPosition, eye);
    Vector3 targetMoved = Difference(v.position, lastTargetPosition);
    Show(v, 1);

    auto placeBehind = [&] {
        eye = Along(v.position, -60.0f, v.forward, 10.0f, v.right);
        // The eye now stands relative to the current position; adding the movement again, or the
        // gap between two different objects, would throw it off.
        targetMoved = {};
    };
    if (v.categoryFlags == kCategoryAircraft) {
        const AircraftView* aircraft = AsAircraft(v);
        const bool human = aircraft && aircraft->IsHuman();
        // Back from the cockpit to the same aircraft: placed behind once, then disarmed until the
        // next cockpit frame.
        if (resetArmed && human && &v == lastViewed) {
            placeBehind();
            resetArmed = 0;
        } else if (&v != lastViewed) {
            if (!human) placeBehind();
            resetArmed = 0;
        }
        // Overrides the Show above, so it has to come after it.
        if (v.modelId == kModelHiddenInExternalViews || owner->viewMode == kViewFixedPoint) Show(v, 0);
    } else if (&v != lastViewed) {
        placeBehind();
    }
    lastTargetPosition = v.position;
    lastViewed = owner->viewTarget;

    // The goal needs the stepped angles, and Orient needs the final eye, after any jump or lift by
    // KeepNearAircraft.
    StepOrbit();
    PlaceGoal(v);
    MoveEye(toTarget, targetMoved);
    if (v.categoryFlags == kCategoryAircraft) KeepNearAircraft(v);
    Orient(v);
}

void CViewCamera::StepOrbit() {
    if (!stepRequest) return;
    // Cleared whatever the mode, so one request never moves the orbit twice.
    stepRequest = 0;
    const uint8_t mode = owner->viewMode;
    if (mode == kViewOrbitRight || mode == kViewOrbitLeft) {
        if (mode == kViewOrbitRight) {
            // 180 and -180 are the same direction; switching before the step makes 180 go on to
            // -177.
            if (orbitAzimuth >= 180.0f) orbitAzimuth = -180.0f;
            orbitAzimuth += stepDegrees;
        } else {
            if (orbitAzimuth <= -180.0f) orbitAzimuth = 180.0f;
            orbitAzimuth -= stepDegrees;
        }
        // Past a pole the picture is upside down: later elevation steps go the other way.
        if (poleCount % 2 != 0) {
            poleCount = 0;
            elevationSign = elevationSign == 1.0f ? -1.0f : 1.0f;
        }
    } else if (mode == kViewOrbitUp || mode == kViewOrbitDown) {
        // z points down, so negative elevation is above. With the sign at -1, as the chase views
        // leave it, an up step takes 0 to -3.
        orbitElevation += (mode == kViewOrbitUp ? stepDegrees : -stepDegrees) * elevationSign;
        if (orbitElevation > 180.0f)
            orbitElevation = -180.0f;
        else if (orbitElevation < -180.0f)
            orbitElevation = 180.0f;
        // The exact comparison works because 3-degree steps from 3 or 0 land on 90; a step size
        // that jumps over the pole would not be counted.
        if (orbitElevation == 90.0f || orbitElevation == -90.0f) ++poleCount;
    } else if (mode == kViewOrbitAbove) {
        orbitElevation = -90.0f;
        orbitAzimuth = 0.0f;
        elevationSign = -1.0f;
    }
}

void CViewCamera::PlaceGoal(const CWorldObject& v) {
    const uint8_t mode = owner->viewMode;
    float azimuth, elevation;  // degrees
    if (mode == kViewChase || mode == kViewChaseRigid) {
        // Leaves the orbit behind the object and level, so a later orbit view starts from there.
        orbitAzimuth = 180.0f;
        orbitElevation = 0.0f;
        poleCount = 0;
        elevationSign = -1.0f;
        // The reverse of the viewed object's heading and pitch.
        const float p = v.pitch / kDegToRad;
        // Half a turn of elevation reverses the horizontal part too: pitch 10 gives -190, cosine
        // -0.98 and sine 0.17, so the goal lies behind along the heading and lower.
        elevation = p <= 0.0f ? 180.0f - p : -180.0f - p;
        azimuth = WrapDegrees(v.heading / kDegToRad);
    } else if (mode >= kViewOrbitLeft && mode <= kViewOrbitAbove) {
        azimuth = WrapDegrees(v.heading / kDegToRad + orbitAzimuth);
        elevation = orbitElevation;
    } else {
        if (mode == kViewFixedPoint) {
            // Placed sideways once, ever; it only keeps 250 ft above the viewed object.
            if (!fixedPointPlaced) {
                fixedPointPlaced = 1;
                fixedPoint.x = v.position.x + 750.0f;
                fixedPoint.y = v.position.y;
            }
            fixedPoint.z = v.position.z - 250.0f;
            goal = fixedPoint;
        }
        // The angles, viewing distance and sea level limit do not apply here. A mode not handled
        // above keeps the earlier goal.
        return;
    }
    elevationRadians = elevation * kDegToRad;
    azimuthRadians = azimuth * kDegToRad;
    const float r = v.viewDistance;
    const Vector3 offset{std::cos(azimuthRadians) * std::cos(elevationRadians),
                         std::sin(azimuthRadians) * std::cos(elevationRadians), std::sin(elevationRadians)};
    goal = Along(v.position, r, offset, 0.0f, {});
    if (goal.z > 0.0f) goal.z = 0.0f;  // never below sea level
}

void CViewCamera::MoveEye(const Vector3& toTarget, const Vector3& targetMoved) {
    // The other modes sit rigidly on the goal. The spring velocity is left as it is and is still
    // there when the chase view returns.
    if (owner->viewMode != kViewChase) {
        eye = goal;
        return;
    }
    // Closer than the stand-off distance, the eye is pushed away from the viewed object.
    const float distance = VecLength(toTarget);
    Vector3 push{};
    // At 20 ft with the default 30 and 0.1, the push is 1 ft per frame per frame away from the
    // object.
    if (distance < standOffDistance)
        VecScaleLeft(push, -(standOffDistance - distance) * standOffGain, Normal(toTarget));
    // The eye first moves along with the object, so the spring and its velocity deal only with the
    // offset between them.
    VecAdd(eye, eye, targetMoved);
    Vector3 pull = Difference(goal, eye);
    // With the default gains, a goal 100 ft away pulls by 1 and a velocity of 5 brakes by 0.6. The
    // change is capped at 5 and the speed at 20 ft per frame.
    Vector3 a = Along(push, springGain, pull, -damping, velocity);
    Limit(a, 5.0f);
    VecAdd(velocity, velocity, a);
    Limit(velocity, 20.0f);
    VecAdd(eye, eye, velocity);
}

void CViewCamera::KeepNearAircraft(const CWorldObject& v) {
    // An aircraft that outruns the spring: the eye jumps ahead of it and lets it fly past.
    if (VecLength(Difference(eye, goal)) > 1000.0f && owner->viewMode != kViewFixedPoint) {
        eye = Along(v.position, 600.0f, v.forward, 100.0f, v.right);
        velocity = {};
    }
    const AircraftView* aircraft = AsAircraft(v);
    if (!aircraft) return;
    // On or near the ground the eye stays at least 10 ft above the ground under the aircraft.
    const float height = aircraft->HeightAboveGround();
    // Position z plus height is the ground's z. At z -100 and height 3 the ground is at -97; an
    // eye lower than -102 is lifted to -107.
    if (height < 5.0f && eye.z > v.position.z + height - 5.0f) eye.z = v.position.z + height - 10.0f;
}

void CViewCamera::Orient(const CWorldObject& v) {
    Vector3 look = Difference(v.position, eye);
    // Looking straight up or down would be parallel to the vertical, and the cross product for the
    // right axis would vanish; the small x keeps it defined.
    if (look.x == 0.0f) look.x = 0.01f;
    forward = Normal(look);
    const uint8_t mode = owner->viewMode;
    const Vector3 vertical{0, 0, 1};
    if (mode == kViewFixedPoint) {
        downReference = vertical;
        right = Normal(CrossOf(downReference, forward));
    } else if (mode == kViewChase || mode == kViewChaseRigid) {
        // The chase views roll with the viewed object.
        right = Normal(CrossOf(v.down, forward));
        // Kept so that the roll can fade once the view leaves the chase.
        rollReference = v.down;
    } else {
        downReference = vertical;
        if (rollReference.z == 0.0f) {
            right = Normal(CrossOf(vertical, forward));
        } else {
            // After a chase view the roll decays toward level by 0.9 a frame.
            VecAdd(downReference, vertical, rollReference);
            const float previousZ = right.z;
            right = Normal(CrossOf(downReference, forward));
            if (right.z > 0.0f) right.z = 0.9f * previousZ;
            VecScaleLeft(rollReference, 0.9f, rollReference);
            // Only z decides when the fade ends: from 1 it takes 44 frames to drop below 0.01,
            // while a negative z, from an inverted object, ends it after one.
            if (rollReference.z < 0.01f) rollReference.z = 0.0f;
        }
    }
}
