#pragma once
// What the viewport needs of the scene and of the software transform pipeline. The scene and
// the pipeline implement these; the viewport knows them only through them.
#include "platform/device3d/types.h"

// A camera's eye and axes in world coordinates (x north, y east, z down, feet).
struct CameraFrame {
    float eye[3];
    float forward[3];
    float right[3];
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

// The matrices and viewport record that the software pipeline projects land points with.
class TransformPipeline {
public:
    virtual void SetProjection(const platform::device3d::ViewportDesc& viewport) = 0;
    virtual void SetWorldMatrix(const platform::device3d::Matrix& m) = 0;
    virtual void SetViewMatrix(const platform::device3d::Matrix& m) = 0;
    virtual void SetThirdMatrix(const platform::device3d::Matrix& m) = 0;

protected:
    ~TransformPipeline() = default;
};

// The one pipeline; null until the pipeline exists, and then the calls go nowhere.
void SetTransformPipeline(TransformPipeline* pipeline);
TransformPipeline* CurrentTransformPipeline();
