#pragma once
// What the viewport needs of the scene. The scene implements it; the viewport knows the scene
// only through it.
#include "app/math/vector_math.h"

// A camera's eye and axes in world coordinates (x north, y east, z down, feet).
struct CameraFrame {
    Vector3 eye;
    Vector3 forward;
    Vector3 right;
};

class ViewportScene {
public:
    virtual const CameraFrame& Camera1() const = 0;
    // The render pass of the 3-D scene; 0 stops the simulation.
    virtual int Render() = 0;
    virtual int CreateSunLight() = 0;
    virtual void DeleteSunLight() = 0;
    virtual void ReleaseInstances() = 0;
    virtual void ReleaseModels() = 0;
    // The viewport is going away: forget it.
    virtual void ClearViewport() = 0;

protected:
    ~ViewportScene() = default;
};
