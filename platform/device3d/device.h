#pragma once
// A 3-D device: render, light and transform state, scenes, and indexed triangle and line
// lists drawn by the software rasteriser into a 16-bit render target with an optional Z buffer.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/device3d/types.h"

namespace platform::device3d {

class Direct3D;
class Material;
class BandWorkers;
class VertexPipeline;
struct RasterJob;
struct RasterVertex;
struct TexelLevel;
class Texture;
class Viewport;
namespace raster {
class DrawSetup;
}

// The state the rasteriser reads, in the form it reads it.
struct RasterState {
    bool zEnable = false, zWrite = true;
    uint32_t zFunc = kCmpLessEqual;
    uint32_t zBias = 0;
    bool gouraud = true;
    bool perspective = false;
    uint32_t magFilter = kFilterNearest, minFilter = kFilterNearest;
    bool wrap = true;
    bool dither = false, specular = true, fog = false;
    uint32_t fogColor = 0;
    bool blend = false;
    uint32_t srcBlend = kBlendOne, destBlend = kBlendZero;
    uint32_t alphaRef = 0, alphaFunc = kCmpAlways;
    bool colorKey = false;
    uint32_t cull = kCullCounterClockwise;
};

// One screen primitive as the rasteriser draws it: transformed, lit, clipped and past the
// culling test, with the state and texture levels it is drawn with.
struct DrawnPrimitive {
    const RasterState* state = nullptr;
    const std::vector<TexelLevel>* texture = nullptr;  // null: untextured
    bool textureAlpha = false, textureKeyed = false;
    bool perspective = false;  // u and v are carried as u/w and v/w
    const RasterVertex* vertices = nullptr;
    int count = 0;  // 2 for a line
};
using DrawTap = std::function<void(const DrawnPrimitive&)>;

class Device {
public:
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const DeviceInfo& Info() const { return *info_; }
    Direct3D& Owner() const { return *owner_; }
    // Capabilities as the driver reports them: hardware and emulation descriptions.
    void GetCaps(DeviceDesc* hardware, DeviceDesc* emulation) const;
    std::vector<TextureFormatDesc> EnumTextureFormats() const;

    // Points the device at new pixel memory of the same target (after a surface moved).
    Result SetRenderTarget(const PixelView& target, const DepthView* zbuffer);
    const PixelView& Target() const { return target_; }
    bool HasZBuffer() const { return hasZ_; }
    const DepthView& ZBuffer() const { return zbuffer_; }

    // Fault injection: the render target and Z buffer are lost; every draw, clear and scene
    // call fails with SurfaceLost until they are restored.
    void SetSurfacesLost(bool lost);
    bool SurfacesLost() const { return lost_; }

    Result AddViewport(const std::shared_ptr<Viewport>& viewport);
    Result DeleteViewport(const Viewport* viewport);
    Result SetCurrentViewport(const std::shared_ptr<Viewport>& viewport);
    Viewport* CurrentViewport() const { return current_.get(); }

    Result BeginScene();
    Result EndScene();
    bool InScene() const { return inScene_; }

    Result SetRenderState(RenderState state, uint32_t value);
    Result GetRenderState(RenderState state, uint32_t* value) const;
    Result SetLightState(LightState state, uint32_t value);
    Result GetLightState(LightState state, uint32_t* value) const;
    Result SetTransform(TransformState which, const Matrix& m);
    Result GetTransform(TransformState which, Matrix* m) const;

    // Draws indexed triangle or line lists. Untransformed vertices are transformed, lit with
    // the current material and the viewport's lights, fogged by view-space depth and clipped
    // unless kDrawDoNotClip; transformed-and-lit vertices are drawn as given (clipped to the
    // viewport unless kDrawDoNotClip). Nothing outside the target is ever written.
    Result DrawIndexedPrimitive(PrimitiveType type, VertexType vertexType, const void* vertices, uint32_t vertexCount,
                                const uint16_t* indices, uint32_t indexCount, uint32_t flags);

    Result GetStats(Stats* stats) const;
    // Bounding rectangle of what was drawn since the last reset (empty when nothing).
    Rect Extents() const;
    void ResetExtents();

    // Threads that draw (1: every draw is finished on the calling thread before it returns).
    // Several draw in bands of rows, in the order of the draws; whatever reads or changes the
    // target, the Z buffer or a texture in use waits for them first (Flush).
    void SetRenderThreads(int threads);
    int RenderThreads() const;
    // Waits until everything drawn so far is in the target and the Z buffer. The render target
    // and Z buffer surfaces call it (through FlushHook) before they are locked, blitted or
    // flipped; EndScene, clears, a new target, a viewport change and a changed texture do too.
    void Flush() const;
    // A hook that flushes this device while it lives and does nothing after.
    std::function<void()> FlushHook() const;
    static constexpr int kMaxRenderThreads = 64;

    // The code the pixel runs are drawn with, the fastest this processor has unless set (for
    // comparing the paths); Unsupported for one it does not run.
    Result SetPixelPath(PixelPath path);
    PixelPath GetPixelPath() const { return pixelPath_; }

    const RasterState& Raster() const { return raster_; }

    // Shows every primitive drawn from now on to `tap` (an empty one stops it), so that a
    // benchmark can draw the same frame elsewhere.
    void SetDrawTap(DrawTap tap) { tap_ = std::move(tap); }

    // Clear of rectangles of the target and Z buffer, used by viewports.
    Result ClearRects(const Viewport& viewport, uint32_t count, const Rect* rects, uint32_t flags, uint32_t color);

private:
    friend class Direct3D;
    Device();

    Result CheckDrawable() const;
    Result DrawTL(PrimitiveType type, const TLVertex* v, uint32_t vertexCount, const uint16_t* idx, uint32_t indexCount,
                  uint32_t flags);
    Result DrawUntransformed(PrimitiveType type, const Vertex* v, uint32_t vertexCount, const uint16_t* idx,
                             uint32_t indexCount, uint32_t flags);
    // What every draw starts from: the target, Z buffer, texture and scissor of the state now,
    // and what its triangles share, in `shared` (kept by the draw) unless workers draw them.
    RasterJob MakeJob(uint32_t flags, raster::DrawSetup* shared);
    void DrawScreen(RasterJob& job, const RasterVertex* v, int count, bool line);
    void Tap(const RasterJob& job, const RasterVertex* v, int count) const;
    void FinishJob(const RasterJob& job);
    Rect ViewportRect(const ViewportDesc& desc) const;
    Rect TargetRect() const;
    Texture* CurrentTexture() const;

    Direct3D* owner_ = nullptr;
    const DeviceInfo* info_ = nullptr;
    PixelView target_;
    DepthView zbuffer_;
    bool hasZ_ = false;
    bool lost_ = false;
    bool inScene_ = false;

    std::vector<std::shared_ptr<Viewport>> viewports_;
    std::shared_ptr<Viewport> current_;

    uint32_t renderStates_[64] = {};
    uint32_t lightStates_[8] = {};
    Matrix world_ = Matrix::Identity(), view_ = Matrix::Identity(), projection_ = Matrix::Identity();
    RasterState raster_;
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<Material> material_;
    std::unique_ptr<VertexPipeline> pipeline_;
    // Null while drawing on the calling thread.
    std::unique_ptr<BandWorkers> workers_;
    PixelPath pixelPath_ = FastestPixelPath();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // watched by the flush hooks

    Stats stats_;
    mutable Rect extents_;
    DrawTap tap_;
};

}  // namespace platform::device3d
