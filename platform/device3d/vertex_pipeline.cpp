/*
 * Turns indexed model vertices into lit screen vertices in stages that put off the lighting.
 * Transform has to run first in each draw, because it fills the per-vertex caches and lighting
 * constants that the other methods read by index. A triangle then goes to PlaceTriangle, whose
 * answer sends it on to ShadeTriangle, to Clip and Project, or nowhere. ShadeTriangle and Clip
 * light vertices through LightOnce, so a vertex shared by several primitives is lit once in a
 * draw.
 */
#include "platform/device3d/vertex_pipeline.h"

#include <algorithm>
#include <cmath>

#include "platform/device3d/clipper.h"

namespace platform::device3d {
namespace {

// Rounds to a whole number 0..255 kept as a float: 0.5 gives floor(128.0) = 128. Light sums above
// 1 saturate here.
float ColorByte(float f) { return std::floor(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Fog factor from view-space depth: 255 up to the start, 0 beyond the end, linear between.
float FogFactor(float depth, float start, float end) {
    if (depth <= start) return 255.0f;
    // The second test also keeps the division below from a zero or negative range. With start 10,
    // end 20 and depth 15 the factor is 255 - 5 * 25.5 = 127.5, cut to 127.
    if (depth > end || !(end > start)) return 0.0f;
    return std::trunc(255.0f - (depth - start) * (255.0f / (end - start)));
}

// Interpolates before the division by w, where texture coordinates and colours are still linear
// along the edge.
ClipVertex LerpClip(const ClipVertex& a, const ClipVertex& b, float t) {
    ClipVertex r;
    for (int k = 0; k < 4; ++k) r.h[k] = a.h[k] + (b.h[k] - a.h[k]) * t;
    r.u = a.u + (b.u - a.u) * t;
    r.v = a.v + (b.v - a.v) * t;
    for (int k = 0; k < 8; ++k) r.c[k] = a.c[k] + (b.c[k] - a.c[k]) * t;
    return r;
}

// Signed distances to the near (z >= 0) and far (z <= w) planes.
float Near(const ClipVertex& v) { return v.h[2]; }
float Far(const ClipVertex& v) { return v.h[3] - v.h[2]; }

enum : uint32_t { kOutNear = 1, kOutFar = 2, kOutLeft = 4, kOutRight = 8, kOutBottom = 16, kOutTop = 32 };
// Compares with w instead of dividing by it, so the code also works for points at or behind the
// eye. A point exactly on a plane counts as inside.
uint32_t Outcode(const ClipVertex& v) {
    const float x = v.h[0], y = v.h[1], z = v.h[2], w = v.h[3];
    uint32_t c = 0;
    if (z < 0) c |= kOutNear;
    if (z > w) c |= kOutFar;
    if (x < -w) c |= kOutLeft;
    if (x > w) c |= kOutRight;
    if (y < -w) c |= kOutBottom;
    if (y > w) c |= kOutTop;
    return c;
}

// Inverse from cofactors. `out` is written only on success.
bool Invert3(const float a[3][3], float out[3][3]) {
    float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    if (det == 0 || !std::isfinite(det)) return false;
    float inv = 1.0f / det;
    out[0][0] = c00 * inv;
    out[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    out[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    out[1][0] = c01 * inv;
    out[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    out[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    out[2][0] = c02 * inv;
    out[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    out[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    return true;
}

// A zero vector stays zero, so its dot products are 0 and it adds no light.
void Normalize(float* v) {
    float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
}
float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// `out` must not overlap `p`, which is read again for each component.
void TransformPoint(const Matrix& m, const float* p, float w, float* out) {
    for (int j = 0; j < 4; ++j) out[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + w * m.m[3][j];
}

}  // namespace

// Every index must be below vertexCount: the caches are indexed without a check.
void VertexPipeline::Transform(const VertexState& s, const Vertex* v, uint32_t vertexCount, const uint16_t* idx,
                               uint32_t indexCount) {
    const Matrix& world = *s.world;
    const Matrix& view = *s.view;
    const ViewportDesc& vp = *s.viewport;
    Matrix worldView = Multiply(world, view);
    // With the clip volume folded into the projection, Outcode can test against fixed bounds of
    // -w..w and 0..w. World and view stay in a separate matrix because fog needs the depth between
    // the two steps.
    Matrix toClip = Multiply(*s.projection, ClipVolume(vp));
    float w3[3][3], inv[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) w3[i][j] = world.m[i][j];
    }
    // The inverse transpose keeps normals perpendicular under uneven scaling: a world scale of 2
    // along x scales the normal's x by 0.5. When the world matrix has no inverse, Light takes the
    // normals as they are.
    normalsOk_ = Invert3(w3, inv);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) normalM_[i][j] = inv[j][i];  // inverse transpose
    }
    // Eye position in world space, for specular highlights.
    float v3[3][3], vinv[3][3];
    for (int i = 0; i < 3; ++i) {
        eye_[i] = 0;
        for (int j = 0; j < 3; ++j) v3[i][j] = view.m[i][j];
    }
    if (Invert3(v3, vinv)) {
        for (int j = 0; j < 3; ++j) {
            // The view maps the eye to the origin, so eye * R + t = 0 and eye = -t * inverse(R).
            // An unrotated view with t = (0, 0, 5) puts the eye at (0, 0, -5). Without an inverse
            // it stays at the world origin.
            eye_[j] = -(view.m[3][0] * vinv[0][j] + view.m[3][1] * vinv[1][j] + view.m[3][2] * vinv[2][j]);
        }
    }
    UnpackColor(s.ambient, ambient_);
    for (float& a : ambient_) a /= 255.0f;
    lights_.clear();
    for (const auto& l : *s.lights) {
        const LightDesc& d = l->GetLight();
        Lit q{{-d.dx, -d.dy, -d.dz}, d.color};
        Normalize(q.dir);
        lights_.push_back(q);
    }
    // A power of 0 would make pow() return 1, a full highlight wherever the half vector faces the
    // normal, so it counts as no specular.
    wantSpecular_ = s.material && s.specular && s.material->power > 0;
    state_ = &s;
    input_ = v;
    halfW_ = vp.width * 0.5f;
    halfH_ = vp.height * 0.5f;
    x0_ = static_cast<float>(vp.x);
    y0_ = static_cast<float>(vp.y);

    if (vertices_.size() < vertexCount) {
        vertices_.resize(vertexCount);
        screen_.resize(vertexCount);
        depth_.resize(vertexCount);
    }
    used_.assign(vertexCount, 0);
    // Colours from the last draw were made with other state, so each vertex starts unlit.
    lit_.assign(vertexCount, 0);
    for (uint32_t i = 0; i < indexCount; ++i) used_[idx[i]] = 1;
    for (uint32_t i = 0; i < vertexCount; ++i) {
        if (!used_[i]) continue;
        const Vertex& in = v[i];
        ClipVertex& o = vertices_[i];
        float p[3] = {in.x, in.y, in.z}, pv[4];
        TransformPoint(worldView, p, 1.0f, pv);
        TransformPoint(toClip, pv, pv[3], o.h);
        o.u = in.tu;
        o.v = in.tv;
        depth_[i] = pv[2];
        Screen& sc = screen_[i];
        sc.outcode = Outcode(o);
        sc.ahead = o.h[3] > 0.0f;
        // At w <= 0 the division has no meaning. The screen fields then keep old values, and
        // PlaceTriangle drops the triangle before reading them.
        if (sc.ahead) {
            sc.rhw = 1.0f / o.h[3];
            // For a viewport 640 wide at x = 0, a divided x of 0.5 lands at 1.5 * 320 = 480. The y
            // line subtracts instead, because screen rows count downwards.
            sc.x = (o.h[0] * sc.rhw + 1.0f) * halfW_ + x0_;
            sc.y = (1.0f - o.h[1] * sc.rhw) * halfH_ + y0_;
            sc.z = o.h[2] * sc.rhw;
        }
    }
}

// Lights one vertex in world space, where the light directions and the eye also are. Sums stay
// unclamped until ColorByte, so several lights may together exceed 1.
void VertexPipeline::Light(uint32_t i) {
    const VertexState& s = *state_;
    const Vertex& in = input_[i];
    ClipVertex& o = vertices_[i];
    const MaterialDesc* mat = s.material;
    float col[3] = {1, 1, 1}, spec[3] = {0, 0, 0}, alpha = 1;
    if (mat) {
        float n[3] = {in.nx, in.ny, in.nz}, nw[3];
        for (int j = 0; j < 3; ++j)
            nw[j] = normalsOk_ ? n[0] * normalM_[0][j] + n[1] * normalM_[1][j] + n[2] * normalM_[2][j] : n[j];
        Normalize(nw);
        col[0] = mat->emissive.r + ambient_[0] * mat->ambient.r;
        col[1] = mat->emissive.g + ambient_[1] * mat->ambient.g;
        col[2] = mat->emissive.b + ambient_[2] * mat->ambient.b;
        alpha = mat->diffuse.a;
        float pw[4];
        if (wantSpecular_) {
            const float p[3] = {in.x, in.y, in.z};
            TransformPoint(*s.world, p, 1.0f, pw);
        }
        for (const Lit& l : lights_) {
            float ndl = Dot(nw, l.dir);
            // A light behind the surface gives neither diffuse light nor a highlight.
            if (ndl <= 0) continue;
            col[0] += l.color.r * mat->diffuse.r * ndl;
            col[1] += l.color.g * mat->diffuse.g * ndl;
            col[2] += l.color.b * mat->diffuse.b * ndl;
            if (wantSpecular_) {
                float toEye[3] = {eye_[0] - pw[0], eye_[1] - pw[1], eye_[2] - pw[2]};
                Normalize(toEye);
                // Half vector between light and eye. If the two are opposite it is zero, and the
                // highlight drops out at the test of ndh.
                float h[3] = {l.dir[0] + toEye[0], l.dir[1] + toEye[1], l.dir[2] + toEye[2]};
                Normalize(h);
                float ndh = Dot(nw, h);
                if (ndh > 0) {
                    float sp = std::pow(ndh, mat->power);
                    spec[0] += l.color.r * mat->specular.r * sp;
                    spec[1] += l.color.g * mat->specular.g * sp;
                    spec[2] += l.color.b * mat->specular.b * sp;
                }
            }
        }
    }
    for (int j = 0; j < 3; ++j) {
        o.c[j] = ColorByte(col[j]);
        o.c[4 + j] = ColorByte(spec[j]);
    }
    o.c[3] = ColorByte(alpha);
    o.c[7] = s.fog ? FogFactor(depth_[i], s.fogStart, s.fogEnd) : 255.0f;
    lit_[i] = 1;
}

VertexPipeline::Triangle VertexPipeline::PlaceTriangle(const uint16_t* idx, bool clip, uint32_t cull,
                                                       RasterVertex* out) const {
    if (clip) {
        uint32_t all = ~0u, any = 0;
        // A bit left in `all` means that all three vertices are outside the same plane. Codes 4, 4
        // and 6 leave 4 and the triangle is dropped; 4, 8 and 0 leave nothing, so it goes on.
        // Crossing only side planes does not ask for clipping, so positions may lie outside the
        // viewport.
        for (int k = 0; k < 3; ++k) {
            all &= screen_[idx[k]].outcode;
            any |= screen_[idx[k]].outcode;
        }
        if (all) return Triangle::Dropped;
        if (any & (kOutNear | kOutFar)) return Triangle::ToClip;
    }
    for (int k = 0; k < 3; ++k) {
        const Screen& sc = screen_[idx[k]];
        // Still needed without `clip`, when no outcode has been looked at.
        if (!sc.ahead) return Triangle::Dropped;
        out[k].x = sc.x;
        out[k].y = sc.y;
    }
    // Only x and y are filled so far; ShadeTriangle adds the rest to the same `out`.
    return FacesAway(out, 3, cull) ? Triangle::Dropped : Triangle::Facing;
}

void VertexPipeline::ShadeTriangle(const uint16_t* idx, bool gouraud, bool perspective, RasterVertex* out) {
    for (int k = 0; k < 3; ++k) LightOnce(idx[k]);
    for (int k = 0; k < 3; ++k) {
        const ClipVertex& c = vertices_[idx[k]];
        const Screen& sc = screen_[idx[k]];
        RasterVertex& r = out[k];
        r.a[RasterVertex::kZ] = sc.z;
        r.a[RasterVertex::kW] = sc.rhw;
        // u/w is linear across the screen, while u itself is not. At w = 4, u = 0.5 is stored as
        // 0.125 beside rhw 0.25, and dividing the two gives 0.5 back.
        r.a[RasterVertex::kU] = perspective ? c.u * sc.rhw : c.u;
        r.a[RasterVertex::kV] = perspective ? c.v * sc.rhw : c.v;
        // Flat shading takes the first vertex's colours, its own fog.
        const ClipVertex& shade = gouraud ? c : vertices_[idx[0]];
        for (int j = 0; j < 7; ++j) r.a[RasterVertex::kR + j] = shade.c[j];
        r.a[RasterVertex::kFog] = c.c[7];
    }
}

int VertexPipeline::Clip(const uint16_t* idx, int per, bool clip, bool gouraud, ClipVertex* poly) {
    for (int k = 0; k < per; ++k) {
        LightOnce(idx[k]);
        // Works on copies, since other primitives may still use the cached vertices.
        poly[k] = vertices_[idx[k]];
    }
    // Has to come before the cuts, so that new vertices are interpolated between equal colours.
    // Fog, c[7], stays each vertex's own.
    if (!gouraud) {
        for (int k = 1; k < per; ++k) {
            for (int j = 0; j < 7; ++j) poly[k].c[j] = poly[0].c[j];
        }
    }
    int n = per;
    if (!clip) return n;
    uint32_t all = ~0u, any = 0;
    for (int k = 0; k < n; ++k) {
        uint32_t c = Outcode(poly[k]);
        all &= c;
        any |= c;
    }
    if (all) return 0;
    // A triangle cut by two planes has at most five corners, so `poly` needs room for that many.
    ClipVertex tmp[8];
    if (any & kOutNear) {
        n = ClipPolygon(poly, n, tmp, Near, LerpClip);
        std::copy(tmp, tmp + n, poly);
    }
    if (any & kOutFar) {
        n = ClipPolygon(poly, n, tmp, Far, LerpClip);
        std::copy(tmp, tmp + n, poly);
    }
    if (n < per) return 0;
    // A line is a closed loop of two edges to a polygon clipper, so a cut point can come out
    // twice; the count goes back to 2.
    return per == 2 && n > 2 ? 2 : n;
}

// Clipped vertices have no Screen entry, so they are mapped here. The formulas must match
// Transform's, or a clipped triangle would part from its unclipped neighbours. On false, `out` may
// be partly filled.
bool VertexPipeline::Project(const ClipVertex* poly, int n, bool perspective, RasterVertex* out) const {
    for (int k = 0; k < n; ++k) {
        const ClipVertex& c = poly[k];
        RasterVertex& r = out[k];
        if (!(c.h[3] > 0.0f)) return false;
        float rhw = 1.0f / c.h[3];
        r.x = (c.h[0] * rhw + 1.0f) * halfW_ + x0_;
        r.y = (1.0f - c.h[1] * rhw) * halfH_ + y0_;
        r.a[RasterVertex::kZ] = c.h[2] * rhw;
        r.a[RasterVertex::kW] = rhw;
        r.a[RasterVertex::kU] = perspective ? c.u * rhw : c.u;
        r.a[RasterVertex::kV] = perspective ? c.v * rhw : c.v;
        for (int j = 0; j < 8; ++j) r.a[RasterVertex::kR + j] = c.c[j];
    }
    return true;
}

}  // namespace platform::device3d
