#pragma once
// One frame of the software 3-D device as it drew it: every screen primitive after transforming,
// lighting, clipping and culling, in order, with copies of the textures it read, so that another
// renderer can draw the same work. Consecutive primitives with the same state and texture form
// one batch.
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "platform/device3d/device.h"
#include "platform/device3d/raster.h"
#include "platform/device3d/texture.h"

namespace bench {

namespace d3d = platform::device3d;

// A vertex in clip coordinates (x w, y w, z w, w) with w = 1 / rhw for perspective-correct
// texturing, 1 otherwise; colours as bytes; fog as a coordinate of linear fog over 0..1.
struct CapturedVertex {
    float x, y, z, w;
    uint8_t color[4];     // r, g, b, a
    uint8_t specular[4];  // r, g, b, unused
    float u, v, fog;
};

struct CapturedBatch {
    d3d::RasterState state;
    int texture = -1;  // index into the frame's textures; -1 untextured
    bool keyed = false;
    bool lines = false;
    uint32_t first = 0, count = 0;  // vertices: triangles, or line segments
};

// A texture's levels as 0xAARRGGBB texels, keyed texels with alpha 0.
struct CapturedTexture {
    struct Level {
        int width = 0, height = 0;
        std::vector<uint32_t> texels;
    };
    std::vector<Level> levels;
};

struct CapturedFrame {
    std::vector<CapturedVertex> vertices;
    std::vector<CapturedBatch> batches;
    std::vector<CapturedTexture> textures;
    uint32_t triangles = 0, lines = 0;
};

inline bool SameState(const d3d::RasterState& a, const d3d::RasterState& b) {
    auto key = [](const d3d::RasterState& s) {
        return std::tie(s.zEnable, s.zWrite, s.zFunc, s.zBias, s.gouraud, s.perspective, s.magFilter, s.minFilter,
                        s.wrap, s.dither, s.specular, s.fog, s.fogColor, s.blend, s.srcBlend, s.destBlend, s.alphaRef,
                        s.alphaFunc, s.colorKey, s.cull);
    };
    return key(a) == key(b);
}

// Records what `device` draws while it lives.
class FrameCapture {
public:
    explicit FrameCapture(d3d::Device& device) : device_(device) {
        device_.SetDrawTap([this](const d3d::DrawnPrimitive& p) { Add(p); });
    }
    ~FrameCapture() { device_.SetDrawTap({}); }
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    const CapturedFrame& Frame() const { return frame_; }

private:
    void Add(const d3d::DrawnPrimitive& p) {
        const bool lines = p.count == 2;
        const int texture = TextureIndex(p.texture, p.textureKeyed);
        const bool keyed = p.textureKeyed && p.state->colorKey;
        if (frame_.batches.empty() || !SameState(frame_.batches.back().state, *p.state) ||
            frame_.batches.back().texture != texture || frame_.batches.back().keyed != keyed ||
            frame_.batches.back().lines != lines) {
            CapturedBatch b;
            b.state = *p.state;
            b.texture = texture;
            b.keyed = keyed;
            b.lines = lines;
            b.first = static_cast<uint32_t>(frame_.vertices.size());
            frame_.batches.push_back(b);
        }
        auto put = [&](const d3d::RasterVertex& r) { frame_.vertices.push_back(Vertex(r, p.perspective)); };
        if (lines) {
            put(p.vertices[0]);
            put(p.vertices[1]);
            frame_.batches.back().count += 2;
            ++frame_.lines;
            return;
        }
        for (int i = 2; i < p.count; ++i) {  // the polygon as a fan
            put(p.vertices[0]);
            put(p.vertices[i - 1]);
            put(p.vertices[i]);
            frame_.batches.back().count += 3;
            ++frame_.triangles;
        }
    }

    static CapturedVertex Vertex(const d3d::RasterVertex& r, bool perspective) {
        using V = d3d::RasterVertex;
        const float w = perspective && r.a[V::kW] > 0 ? 1.0f / r.a[V::kW] : 1.0f;
        auto byte = [](float c) { return static_cast<uint8_t>(c < 0 ? 0 : c > 255 ? 255 : c + 0.5f); };
        CapturedVertex v;
        v.x = r.x * w;
        v.y = r.y * w;
        v.z = r.a[V::kZ] * w;
        v.w = w;
        v.color[0] = byte(r.a[V::kR]);
        v.color[1] = byte(r.a[V::kG]);
        v.color[2] = byte(r.a[V::kB]);
        v.color[3] = byte(r.a[V::kA]);
        v.specular[0] = byte(r.a[V::kSR]);
        v.specular[1] = byte(r.a[V::kSG]);
        v.specular[2] = byte(r.a[V::kSB]);
        v.specular[3] = 0;
        v.u = r.a[V::kU] * w;
        v.v = r.a[V::kV] * w;
        v.fog = 1.0f - r.a[V::kFog] / 255.0f;
        return v;
    }

    int TextureIndex(const std::vector<d3d::TexelLevel>* levels, bool keyed) {
        if (!levels || levels->empty()) return -1;
        const auto found = seen_.find(levels);
        if (found != seen_.end()) return found->second;
        CapturedTexture t;
        for (const d3d::TexelLevel& l : *levels) {
            CapturedTexture::Level level{l.width, l.height, l.texels};
            if (keyed && l.keyed.size() == l.texels.size())
                for (size_t i = 0; i < level.texels.size(); ++i)
                    if (l.keyed[i]) level.texels[i] &= 0x00FFFFFFu;
            t.levels.push_back(std::move(level));
        }
        frame_.textures.push_back(std::move(t));
        const int index = static_cast<int>(frame_.textures.size()) - 1;
        seen_.emplace(levels, index);
        return index;
    }

    d3d::Device& device_;
    CapturedFrame frame_;
    std::map<const std::vector<d3d::TexelLevel>*, int> seen_;
};

}  // namespace bench
