#pragma once
// The vertex pipeline of untransformed vertices: transform and project each vertex once, light
// and fog it once when a primitive that is drawn first needs it, clip each primitive to the near
// and far planes, and project what is left to the screen. A small distant model has most of its
// triangles facing away or outside the view: they cost no lighting.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/device3d/light.h"
#include "platform/device3d/raster.h"
#include "platform/device3d/types.h"

namespace platform::device3d {

// A vertex between transform and projection: clip coordinates and the lit attributes.
struct ClipVertex {
    float h[4];  // hx, hy, hz, hw
    float u, v;
    float c[8];  // r, g, b, a, specular r, g, b, fog (0..255)
};

// The device state one draw's vertices are processed with.
struct VertexState {
    const Matrix* world;
    const Matrix* view;
    const Matrix* projection;
    const ViewportDesc* viewport;
    const MaterialDesc* material;  // null: unlit white
    const std::vector<std::shared_ptr<Light>>* lights;
    uint32_t ambient;  // 0xAARRGGBB
    bool specular;
    bool fog;
    float fogStart, fogEnd;
};

class VertexPipeline {
public:
    // Transforms and projects the vertices the indices name; `state` and `v` must stay as they
    // are until the draw's primitives have been taken.
    void Transform(const VertexState& state, const Vertex* v, uint32_t vertexCount, const uint16_t* idx,
                   uint32_t indexCount);
    enum class Triangle { Facing, Dropped, ToClip };
    // The screen positions of the triangle of three indices: Dropped when it lies outside a
    // plane of the view (when `clip`), behind the eye or faces away by `cull`; ToClip when it
    // crosses the near or far plane.
    Triangle PlaceTriangle(const uint16_t* idx, bool clip, uint32_t cull, RasterVertex* out) const;
    // The other values of a Facing triangle's screen vertices, flat-shaded from its first
    // vertex unless `gouraud`.
    void ShadeTriangle(const uint16_t* idx, bool gouraud, bool perspective, RasterVertex* out);
    // The primitive of `per` (2 or 3) indices as a polygon, flat-shaded from its first vertex
    // unless `gouraud`, and clipped to the near and far planes when `clip`. Returns its vertex
    // count, 0 when nothing of it is left.
    int Clip(const uint16_t* idx, int per, bool clip, bool gouraud, ClipVertex* poly);
    // Screen vertices of a clipped polygon; false when one lies at or behind the eye.
    bool Project(const ClipVertex* poly, int n, bool perspective, RasterVertex* out) const;

private:
    struct Lit {
        float dir[3];  // towards the light
        ColorValue color;
    };
    // Where a vertex is on the screen: rhw and the products with it, when it lies before the eye.
    struct Screen {
        float x, y, z, rhw;
        bool ahead;
        uint32_t outcode;
    };
    void Light(uint32_t i);
    void LightOnce(uint32_t i) {
        if (!lit_[i]) Light(i);
    }

    // Reused from draw to draw, so drawing does not allocate once they have grown.
    std::vector<ClipVertex> vertices_;
    std::vector<Screen> screen_;
    std::vector<float> depth_;  // view-space depth, for fog
    std::vector<uint8_t> used_, lit_;
    std::vector<Lit> lights_;
    // The draw's lighting, as Transform found it.
    const VertexState* state_ = nullptr;
    const Vertex* input_ = nullptr;
    float normalM_[3][3] = {}, eye_[3] = {}, ambient_[4] = {};
    bool normalsOk_ = false, wantSpecular_ = false;
    float halfW_ = 0, halfH_ = 0, x0_ = 0, y0_ = 0;
};

}  // namespace platform::device3d
