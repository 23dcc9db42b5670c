#pragma once
// The vertex pipeline of untransformed vertices: transform, light and fog each vertex once,
// clip each primitive to the near and far planes, and project what is left to the screen.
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
    // Transforms, lights and fogs the vertices the indices name.
    void TransformAndLight(const VertexState& state, const Vertex* v, uint32_t vertexCount, const uint16_t* idx,
                           uint32_t indexCount);
    // The primitive of `per` (2 or 3) indices as a polygon, flat-shaded from its first vertex
    // unless `gouraud`, and clipped to the near and far planes when `clip`. Returns its vertex
    // count, 0 when nothing of it is left.
    int Clip(const uint16_t* idx, int per, bool clip, bool gouraud, ClipVertex* poly) const;
    // Screen vertices of a clipped polygon; false when one lies at or behind the eye.
    bool Project(const ClipVertex* poly, int n, bool perspective, RasterVertex* out) const;

private:
    struct Lit {
        float dir[3];  // towards the light
        ColorValue color;
    };
    // Reused from draw to draw, so drawing does not allocate once they have grown.
    std::vector<ClipVertex> vertices_;
    std::vector<uint8_t> used_;
    std::vector<Lit> lights_;
    float halfW_ = 0, halfH_ = 0, x0_ = 0, y0_ = 0;
};

}  // namespace platform::device3d
