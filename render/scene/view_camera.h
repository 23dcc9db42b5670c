#pragma once
// An eye point from which the scene is drawn: camera 1 is the player's view, moved each frame
// by its owner's view word; camera 2 sees the owner's cockpit model around the origin. Cockpit
// views (kind 1) sit at the owner's eye point looking in one of 16 directions fixed to its
// body; external views (kind 0) move around the viewed object, rigidly or on a spring, and
// always look at it. Every step is per frame; there is no time step.
#include <cstdint>

#include "app/math/vector_math.h"
#include "render/viewport/viewport_scene.h"

class CSceneObject;
class CWorldObject;

// The eye, forward and right axes (world axes) are the camera frame the viewport and the
// render pass read.
class CViewCamera : public CameraFrame {
public:
    explicit CViewCamera(CSceneObject* owningScene);

    // Places and orients the camera for this frame from the owner's view word: `position` is
    // the owner's position for camera 1 and the origin for camera 2. Without an owner, or with
    // a view kind other than 0 and 1, nothing changes.
    void Update(const Vector3& position);

    uint32_t resetArmed = 1;
    uint32_t fixedPointPlaced = 0;
    Vector3 goal{};
    Vector3 lastTargetPosition{};
    Vector3 velocity{};  // feet per frame, of the spring view
    float springGain = 0.01f;
    float damping = 0.12f;
    float standOffGain = 0.1f;
    float standOffDistance = 30.0f;  // feet
    Vector3 downReference{0, 0, 1};
    Vector3 rollReference{};
    Vector3 fixedPoint{};
    CWorldObject* owner = nullptr;
    CWorldObject* lastViewed = nullptr;
    CSceneObject* scene;
    float orbitElevation = 3.0f;  // degrees; negative is above the viewed object
    float orbitAzimuth = 0.0f;    // degrees from the viewed object's heading; 180 is behind
    float elevationRadians = 0.0f;
    float azimuthRadians = 0.0f;
    uint32_t stepRequest = 0;  // one orbit step asked for by the owner's keys
    float stepDegrees = 3.0f;
    float elevationSign = 1.0f;
    int32_t poleCount = 0;

private:
    void UpdateCockpit(const Vector3& position);
    void UpdateExternal();
    void StepOrbit();
    void PlaceGoal(const CWorldObject& viewed);
    void MoveEye(const Vector3& toTarget, const Vector3& targetMoved);
    void KeepNearAircraft(const CWorldObject& viewed);
    void Orient(const CWorldObject& viewed);
};
