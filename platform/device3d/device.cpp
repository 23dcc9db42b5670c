#include "platform/device3d/device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/device3d/direct3d.h"
#include "platform/device3d/objects.h"
#include "platform/device3d/raster.h"
#include "platform/device3d/texture.h"

namespace platform::device3d {

namespace {

// A vertex between transform and projection: clip coordinates and the lit attributes.
struct ClipVertex {
    float h[4];                        // hx, hy, hz, hw
    float u, v;
    float c[8];                        // r, g, b, a, specular r, g, b, fog (0..255)
};

using CV = ClipVertex;

bool IsBool(uint32_t v) { return v <= 1; }

void Unpack(uint32_t argb, float* c) {
    c[0] = static_cast<float>((argb >> 16) & 0xFF);
    c[1] = static_cast<float>((argb >> 8) & 0xFF);
    c[2] = static_cast<float>(argb & 0xFF);
    c[3] = static_cast<float>(argb >> 24);
}

float ColorByte(float f) { return std::floor(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Fog factor from view-space depth: 255 up to the start, 0 beyond the end, linear between.
float FogFactor(float depth, float start, float end) {
    if (depth <= start) return 255.0f;
    if (depth > end || !(end > start)) return 0.0f;
    return std::trunc(255.0f - (depth - start) * (255.0f / (end - start)));
}

CV LerpClip(const CV& a, const CV& b, float t) {
    CV r;
    for (int k = 0; k < 4; ++k) r.h[k] = a.h[k] + (b.h[k] - a.h[k]) * t;
    r.u = a.u + (b.u - a.u) * t;
    r.v = a.v + (b.v - a.v) * t;
    for (int k = 0; k < 8; ++k) r.c[k] = a.c[k] + (b.c[k] - a.c[k]) * t;
    return r;
}

// Signed distances to the near (z >= 0) and far (z <= w) planes.
float Near(const CV& v) { return v.h[2]; }
float Far(const CV& v) { return v.h[3] - v.h[2]; }

int ClipPlane(const CV* in, int n, CV* out, float (*dist)(const CV&)) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const CV& a = in[i];
        const CV& b = in[(i + 1) % n];
        float da = dist(a), db = dist(b);
        if (da >= 0) out[m++] = a;
        if ((da >= 0) != (db >= 0)) out[m++] = LerpClip(a, b, da / (da - db));
    }
    return m;
}

enum : uint32_t { kOutNear = 1, kOutFar = 2, kOutLeft = 4, kOutRight = 8, kOutBottom = 16, kOutTop = 32 };
uint32_t Outcode(const CV& v) {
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

void Normalize(float* v) {
    float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
}
float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Transform(const Matrix& m, const float* p, float w, float* out) {
    for (int j = 0; j < 4; ++j) out[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + w * m.m[3][j];
}

// Maps the viewport's clip volume onto -1..1 (x, y) and 0..1 (z).
Matrix ClipVolume(const ViewportDesc& d) {
    Matrix c{};
    c.m[0][0] = 2.0f / d.clipWidth;
    c.m[1][1] = 2.0f / d.clipHeight;
    c.m[2][2] = 1.0f / (d.maxZ - d.minZ);
    c.m[3][0] = -1.0f - 2.0f * d.clipX / d.clipWidth;
    c.m[3][1] = 1.0f - 2.0f * d.clipY / d.clipHeight;
    c.m[3][2] = -d.minZ / (d.maxZ - d.minZ);
    c.m[3][3] = 1.0f;
    return c;
}

// Signed screen area of a polygon; positive when clockwise on screen (y down).
double Area(const RasterVertex* p, int n) {
    double a = 0;
    for (int i = 0; i < n; ++i) {
        const RasterVertex& q = p[i];
        const RasterVertex& r = p[(i + 1) % n];
        a += static_cast<double>(q.x) * r.y - static_cast<double>(r.x) * q.y;
    }
    return a;
}

bool Culled(uint32_t mode, double area) {
    if (!(area != 0) || !std::isfinite(area)) return true;
    if (mode == kCullCounterClockwise) return area < 0;
    if (mode == kCullClockwise) return area > 0;
    return false;
}

// Liang-Barsky clip of a screen segment to a rectangle; attributes follow linearly.
bool ClipSegment(RasterVertex& a, RasterVertex& b, const Rect& r) {
    double t0 = 0, t1 = 1;
    double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - (r.left - 1.0), (r.right + 0.0) - a.x, a.y - (r.top - 1.0), (r.bottom + 0.0) - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) return false;
    RasterVertex na = a, nb = b;
    auto at = [&](double t, RasterVertex& o) {
        o.x = static_cast<float>(a.x + dx * t);
        o.y = static_cast<float>(a.y + dy * t);
        for (int k = 0; k < RasterVertex::kCount; ++k) {
            o.a[k] = static_cast<float>(a.a[k] + (static_cast<double>(b.a[k]) - a.a[k]) * t);
        }
    };
    at(t0, na);
    at(t1, nb);
    a = na;
    b = nb;
    return true;
}

}  // namespace

Device::~Device() {
    for (const auto& v : viewports_) v->device_ = nullptr;
}

void Device::GetCaps(DeviceDesc* hardware, DeviceDesc* emulation) const {
    if (hardware) *hardware = info_->hardware;
    if (emulation) *emulation = info_->emulation;
}

std::vector<TextureFormatDesc> Device::EnumTextureFormats() const {
    std::vector<TextureFormatDesc> f = {
        {PixelFormat::Rgb565, false, false, 16, 0xF800, 0x07E0, 0x001F, 0},
        {PixelFormat::Rgb555, false, false, 16, 0x7C00, 0x03E0, 0x001F, 0},
        {PixelFormat::Argb4444, false, true, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
    };
    if (info_->kind != DeviceKind::Hardware) f.push_back({PixelFormat::Pal8, true, false, 8, 0, 0, 0, 0});
    return f;
}

Result Device::SetRenderTarget(const PixelView& target, const DepthView* z) {
    if (!target.pixels || target.width <= 0 || target.height <= 0 || target.pitch < target.width * 2 ||
        (target.format != PixelFormat::Rgb565 && target.format != PixelFormat::Rgb555)) {
        return Result::InvalidParams;
    }
    if (z) {
        if (z->width != target.width || z->height != target.height) return Result::ZBufferMismatch;
        int bytes = z->bits == 16 ? 2 : 4;
        if (!z->pixels || (z->bits != 16 && z->bits != 24 && z->bits != 32) || z->pitch < z->width * bytes) {
            return Result::InvalidParams;
        }
    }
    target_ = target;
    hasZ_ = z != nullptr;
    zbuffer_ = z ? *z : DepthView{};
    if (!renderStates_[0]) {
        // Defaults of a new device.
        renderStates_[0] = 1;
        const std::pair<RenderState, uint32_t> defaults[] = {
            {RenderState::TextureAddress, kAddressWrap}, {RenderState::ZEnable, 0},
            {RenderState::FillMode, kFillSolid},          {RenderState::ShadeMode, kShadeGouraud},
            {RenderState::ZWriteEnable, 1},               {RenderState::TextureMag, kFilterNearest},
            {RenderState::TextureMin, kFilterNearest},    {RenderState::SrcBlend, kBlendOne},
            {RenderState::DestBlend, kBlendZero},         {RenderState::TextureMapBlend, kTextureBlendModulate},
            {RenderState::CullMode, kCullCounterClockwise}, {RenderState::ZFunc, kCmpLessEqual},
            {RenderState::AlphaFunc, kCmpAlways},         {RenderState::SpecularEnable, 1},
        };
        for (const auto& [s, v] : defaults) SetRenderState(s, v);
        lightStates_[static_cast<uint32_t>(LightState::ColorModel)] = kColorModelRgb;
        lightStates_[static_cast<uint32_t>(LightState::FogEnd)] = FloatBits(1.0f);
        lightStates_[static_cast<uint32_t>(LightState::FogDensity)] = FloatBits(1.0f);
    }
    return Result::Ok;
}

Result Device::AddViewport(const std::shared_ptr<Viewport>& v) {
    if (!v) return Result::InvalidParams;
    if (v->device_ == this) return Result::Ok;
    if (v->device_) return Result::InvalidParams;
    v->device_ = this;
    viewports_.push_back(v);
    return Result::Ok;
}

Result Device::DeleteViewport(const Viewport* v) {
    auto it = std::find_if(viewports_.begin(), viewports_.end(), [&](const auto& p) { return p.get() == v; });
    if (it == viewports_.end()) return Result::InvalidParams;
    (*it)->device_ = nullptr;
    if (current_.get() == v) current_.reset();
    viewports_.erase(it);
    return Result::Ok;
}

Result Device::SetCurrentViewport(const std::shared_ptr<Viewport>& v) {
    if (!v || v->device_ != this) return Result::InvalidParams;
    current_ = v;
    return Result::Ok;
}

Result Device::BeginScene() {
    if (lost_) return Result::SurfaceLost;
    if (inScene_) return Result::SceneInScene;
    inScene_ = true;
    return Result::Ok;
}

Result Device::EndScene() {
    if (!inScene_) return Result::SceneNotInScene;
    inScene_ = false;
    return lost_ ? Result::SurfaceLost : Result::Ok;
}

Result Device::SetRenderState(RenderState state, uint32_t v) {
    RasterState& r = raster_;
    switch (state) {
    case RenderState::TextureHandle:
        if (v == 0) {
            texture_.reset();
        } else {
            std::shared_ptr<Texture> t = owner_->TextureByHandle(v);
            if (!t) return Result::InvalidHandle;
            texture_ = std::move(t);
        }
        break;
    case RenderState::Antialias:
        // The caps offer no antialiasing; only "off" is taken.
        if (v != 0) return Result::Unsupported;
        break;
    case RenderState::TextureAddress:
        if (v != kAddressWrap && v != kAddressClamp) return Result::Unsupported;
        r.wrap = v == kAddressWrap;
        break;
    case RenderState::TexturePerspective:
        if (!IsBool(v)) return Result::InvalidParams;
        r.perspective = v;
        break;
    case RenderState::ZEnable:
        if (!IsBool(v)) return Result::InvalidParams;
        r.zEnable = v;
        break;
    case RenderState::FillMode:
        if (v != kFillSolid) return Result::Unsupported;
        break;
    case RenderState::ShadeMode:
        if (v < kShadeFlat || v > kShadePhong) return Result::InvalidParams;
        r.gouraud = v != kShadeFlat;  // Phong shades as Gouraud
        break;
    case RenderState::ZWriteEnable:
        if (!IsBool(v)) return Result::InvalidParams;
        r.zWrite = v;
        break;
    case RenderState::TextureMag:
    case RenderState::TextureMin:
        if (v < kFilterNearest || v > kFilterLinearMipLinear) return Result::InvalidParams;
        (state == RenderState::TextureMag ? r.magFilter : r.minFilter) = v;
        break;
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
        if (v != kBlendZero && v != kBlendOne && v != kBlendSrcAlpha && v != kBlendInvSrcAlpha &&
            v != kBlendBothSrcAlpha) {
            return Result::Unsupported;
        }
        (state == RenderState::SrcBlend ? r.srcBlend : r.destBlend) = v;
        break;
    case RenderState::TextureMapBlend:
        if (v != kTextureBlendModulate) return Result::Unsupported;
        break;
    case RenderState::CullMode:
        if (v < kCullNone || v > kCullCounterClockwise) return Result::InvalidParams;
        r.cull = v;
        break;
    case RenderState::ZFunc:
    case RenderState::AlphaFunc:
        if (v < kCmpNever || v > kCmpAlways) return Result::InvalidParams;
        (state == RenderState::ZFunc ? r.zFunc : r.alphaFunc) = v;
        break;
    case RenderState::AlphaRef:
        if (v > 255) return Result::InvalidParams;
        r.alphaRef = v;
        break;
    case RenderState::DitherEnable:
    case RenderState::AlphaBlendEnable:
    case RenderState::FogEnable:
    case RenderState::SpecularEnable:
    case RenderState::ColorKeyEnable:
        if (!IsBool(v)) return Result::InvalidParams;
        (state == RenderState::DitherEnable       ? r.dither
         : state == RenderState::AlphaBlendEnable ? r.blend
         : state == RenderState::FogEnable        ? r.fog
         : state == RenderState::SpecularEnable   ? r.specular
                                                  : r.colorKey) = v;
        break;
    case RenderState::FogColor:
        r.fogColor = v & 0xFFFFFF;
        break;
    case RenderState::ZBias:
        if (v > 16) return Result::InvalidParams;
        r.zBias = v;
        break;
    case RenderState::FlushBatch:
        // Every draw is finished before it returns: nothing is batched.
        break;
    default:
        return Result::InvalidParams;
    }
    renderStates_[static_cast<uint32_t>(state)] = v;
    return Result::Ok;
}

Result Device::GetRenderState(RenderState state, uint32_t* value) const {
    uint32_t i = static_cast<uint32_t>(state);
    if (!value || i == 0 || i >= 64) return Result::InvalidParams;
    *value = renderStates_[i];
    return Result::Ok;
}

Result Device::SetLightState(LightState state, uint32_t v) {
    switch (state) {
    case LightState::Material:
        if (v == 0) {
            material_.reset();
        } else {
            std::shared_ptr<Material> m = owner_->MaterialByHandle(v);
            if (!m) return Result::InvalidHandle;
            material_ = std::move(m);
        }
        break;
    case LightState::Ambient:
        break;
    case LightState::ColorModel:
        if (v != kColorModelRgb) return Result::Unsupported;
        break;
    case LightState::FogMode:
        if (v != kFogNone && v != kFogLinear) return Result::Unsupported;
        break;
    case LightState::FogStart:
    case LightState::FogEnd:
    case LightState::FogDensity:
        if (!std::isfinite(BitsFloat(v))) return Result::InvalidParams;
        break;
    default:
        return Result::InvalidParams;
    }
    lightStates_[static_cast<uint32_t>(state)] = v;
    return Result::Ok;
}

Result Device::GetLightState(LightState state, uint32_t* value) const {
    uint32_t i = static_cast<uint32_t>(state);
    if (!value || i == 0 || i >= 8) return Result::InvalidParams;
    *value = lightStates_[i];
    return Result::Ok;
}

Result Device::SetTransform(TransformState which, const Matrix& m) {
    switch (which) {
    case TransformState::World: world_ = m; return Result::Ok;
    case TransformState::View: view_ = m; return Result::Ok;
    case TransformState::Projection: projection_ = m; return Result::Ok;
    }
    return Result::InvalidParams;
}

Result Device::GetTransform(TransformState which, Matrix* m) const {
    if (!m) return Result::InvalidParams;
    switch (which) {
    case TransformState::World: *m = world_; return Result::Ok;
    case TransformState::View: *m = view_; return Result::Ok;
    case TransformState::Projection: *m = projection_; return Result::Ok;
    }
    return Result::InvalidParams;
}

Result Device::GetStats(Stats* stats) const {
    if (!stats) return Result::InvalidParams;
    *stats = stats_;
    return Result::Ok;
}

Rect Device::TargetRect() const { return Rect{0, 0, target_.width, target_.height}; }

Rect Device::ViewportRect(const ViewportDesc& d) const {
    Rect r{static_cast<int32_t>(d.x), static_cast<int32_t>(d.y), static_cast<int32_t>(d.x + d.width),
           static_cast<int32_t>(d.y + d.height)};
    return Intersect(r, TargetRect());
}

Result Device::ClearRects(const Viewport& viewport, uint32_t count, const Rect* rects, uint32_t flags,
                          uint32_t color) {
    if (lost_) return Result::SurfaceLost;
    if ((flags & (kClearTarget | kClearZBuffer)) == 0 || (flags & ~(kClearTarget | kClearZBuffer))) {
        return Result::InvalidParams;
    }
    const Rect vr = ViewportRect(viewport.desc_);
    uint16_t pixel = PackColor(target_.format, color);
    uint32_t zmax = zbuffer_.bits == 16 ? 0xFFFF : (zbuffer_.bits == 24 ? 0xFFFFFF : 0xFFFFFFFF);
    for (uint32_t i = 0; i < count; ++i) {
        Rect r = Intersect(rects[i], vr);
        if (r.Empty()) continue;
        for (int32_t y = r.top; y < r.bottom; ++y) {
            if (flags & kClearTarget) {
                uint16_t* row = reinterpret_cast<uint16_t*>(target_.pixels + static_cast<ptrdiff_t>(y) * target_.pitch);
                std::fill(row + r.left, row + r.right, pixel);
            }
            if ((flags & kClearZBuffer) && hasZ_) {
                uint8_t* zrow = zbuffer_.pixels + static_cast<ptrdiff_t>(y) * zbuffer_.pitch;
                if (zbuffer_.bits == 16) {
                    std::fill(reinterpret_cast<uint16_t*>(zrow) + r.left, reinterpret_cast<uint16_t*>(zrow) + r.right,
                              static_cast<uint16_t>(zmax));
                } else {
                    std::fill(reinterpret_cast<uint32_t*>(zrow) + r.left, reinterpret_cast<uint32_t*>(zrow) + r.right, zmax);
                }
            }
        }
    }
    return Result::Ok;
}

Result Device::CheckDrawable() const {
    if (lost_) return Result::SurfaceLost;
    if (!inScene_) return Result::SceneNotInScene;
    if (!current_ || !current_->hasDesc_) return Result::NoViewport;
    if (texture_ && texture_->IsLost()) return Result::SurfaceLost;
    return Result::Ok;
}

Texture* Device::CurrentTexture() const { return texture_.get(); }

Result Device::DrawIndexedPrimitive(PrimitiveType type, VertexType vertexType, const void* vertices,
                                    uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                    uint32_t flags) {
    Result r = CheckDrawable();
    if (r != Result::Ok) return r;
    if (type != PrimitiveType::TriangleList && type != PrimitiveType::LineList) return Result::InvalidParams;
    if (vertexType != VertexType::Vertex && vertexType != VertexType::TLVertex) return Result::InvalidParams;
    uint32_t per = type == PrimitiveType::TriangleList ? 3 : 2;
    if (indexCount % per != 0 || (indexCount && (!indices || !vertices))) return Result::InvalidParams;
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) return Result::InvalidParams;
    }
    stats_.verticesProcessed += vertexCount;
    if (vertexType == VertexType::TLVertex) {
        return DrawTL(type, static_cast<const TLVertex*>(vertices), vertexCount, indices, indexCount, flags);
    }
    return DrawUntransformed(type, static_cast<const Vertex*>(vertices), vertexCount, indices, indexCount, flags);
}

namespace {

RasterVertex FromTL(const TLVertex& t, bool perspective) {
    RasterVertex v;
    v.x = t.sx;
    v.y = t.sy;
    v.a[RasterVertex::kZ] = t.sz;
    v.a[RasterVertex::kW] = t.rhw;
    v.a[RasterVertex::kU] = perspective ? t.tu * t.rhw : t.tu;
    v.a[RasterVertex::kV] = perspective ? t.tv * t.rhw : t.tv;
    Unpack(t.color, v.a + RasterVertex::kR);
    float spec[4];
    Unpack(t.specular, spec);
    v.a[RasterVertex::kSR] = spec[0];
    v.a[RasterVertex::kSG] = spec[1];
    v.a[RasterVertex::kSB] = spec[2];
    v.a[RasterVertex::kFog] = spec[3];
    return v;
}

void CopyFlatColors(RasterVertex& to, const RasterVertex& from) {
    for (int k = RasterVertex::kR; k < RasterVertex::kCount; ++k) {
        if (k != RasterVertex::kFog) to.a[k] = from.a[k];
    }
}

}  // namespace

Result Device::DrawTL(PrimitiveType type, const TLVertex* v, uint32_t, const uint16_t* idx, uint32_t indexCount,
                      uint32_t flags) {
    RasterJob job;
    job.state = &raster_;
    job.target = target_;
    job.zbuffer = (hasZ_ && raster_.zEnable) ? &zbuffer_ : nullptr;
    Texture* tex = CurrentTexture();
    if (tex) {
        job.texture = &tex->Texels();
        job.textureAlpha = tex->HasAlpha();
        job.textureKeyed = tex->ColorKeyed();
    }
    job.perspective = raster_.perspective && tex;
    bool clip = !(flags & kDrawDoNotClip);
    job.scissor = clip ? ViewportRect(current_->desc_) : TargetRect();
    uint32_t per = type == PrimitiveType::TriangleList ? 3 : 2;
    for (uint32_t i = 0; i + per <= indexCount; i += per) {
        RasterVertex p[3];
        bool ok = true;
        for (uint32_t k = 0; k < per; ++k) {
            const TLVertex& t = v[idx[i + k]];
            if (!(t.rhw > 0.0f)) ok = false;
            p[k] = FromTL(t, job.perspective);
        }
        if (!ok) continue;
        if (per == 2) {
            if (!raster_.gouraud) CopyFlatColors(p[1], p[0]);
            if (!ClipSegment(p[0], p[1], job.scissor)) continue;
            RasterLine(job, p[0], p[1]);
            ++stats_.linesDrawn;
            continue;
        }
        if (!raster_.gouraud) {
            CopyFlatColors(p[1], p[0]);
            CopyFlatColors(p[2], p[0]);
        }
        if (Culled(raster_.cull, Area(p, 3))) continue;
        RasterPolygon(job, p, 3);
        ++stats_.trianglesDrawn;
    }
    if (!(flags & kDrawDoNotUpdateExtents)) extents_ = Union(extents_, job.drawn);
    return Result::Ok;
}

Result Device::DrawUntransformed(PrimitiveType type, const Vertex* v, uint32_t vertexCount, const uint16_t* idx,
                                 uint32_t indexCount, uint32_t flags) {
    const ViewportDesc& vp = current_->desc_;
    Texture* tex = CurrentTexture();
    RasterJob job;
    job.state = &raster_;
    job.target = target_;
    job.zbuffer = (hasZ_ && raster_.zEnable) ? &zbuffer_ : nullptr;
    if (tex) {
        job.texture = &tex->Texels();
        job.textureAlpha = tex->HasAlpha();
        job.textureKeyed = tex->ColorKeyed();
    }
    job.perspective = raster_.perspective && tex;
    bool clip = !(flags & kDrawDoNotClip);
    job.scissor = clip ? ViewportRect(current_->desc_) : TargetRect();

    // Transform, light and fog every vertex once.
    Matrix worldView = Multiply(world_, view_);
    Matrix toClip = Multiply(projection_, ClipVolume(vp));
    float w3[3][3], inv[3][3], normalM[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) w3[i][j] = world_.m[i][j];
    }
    bool normalsOk = Invert3(w3, inv);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) normalM[i][j] = inv[j][i];  // inverse transpose
    }
    // Eye position in world space, for specular highlights.
    float v3[3][3], vinv[3][3], eye[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) v3[i][j] = view_.m[i][j];
    }
    if (Invert3(v3, vinv)) {
        for (int j = 0; j < 3; ++j) {
            eye[j] = -(view_.m[3][0] * vinv[0][j] + view_.m[3][1] * vinv[1][j] + view_.m[3][2] * vinv[2][j]);
        }
    }
    const MaterialDesc* mat = material_ ? &material_->GetMaterial() : nullptr;
    float ambient[4];
    Unpack(lightStates_[static_cast<uint32_t>(LightState::Ambient)], ambient);
    for (float& a : ambient) a /= 255.0f;
    struct Lit {
        float dir[3];  // towards the light
        ColorValue color;
    };
    std::vector<Lit> lights;
    for (const auto& l : current_->Lights()) {
        const LightDesc& d = l->GetLight();
        Lit q{{-d.dx, -d.dy, -d.dz}, d.color};
        Normalize(q.dir);
        lights.push_back(q);
    }
    bool fog = raster_.fog && lightStates_[static_cast<uint32_t>(LightState::FogMode)] == kFogLinear;
    float fogStart = BitsFloat(lightStates_[static_cast<uint32_t>(LightState::FogStart)]);
    float fogEnd = BitsFloat(lightStates_[static_cast<uint32_t>(LightState::FogEnd)]);

    std::vector<CV> cv(vertexCount);
    std::vector<uint8_t> used(vertexCount, 0);
    for (uint32_t i = 0; i < indexCount; ++i) used[idx[i]] = 1;
    for (uint32_t i = 0; i < vertexCount; ++i) {
        if (!used[i]) continue;
        const Vertex& in = v[i];
        CV& o = cv[i];
        float p[3] = {in.x, in.y, in.z}, pw[4], pv[4];
        Transform(world_, p, 1.0f, pw);
        Transform(worldView, p, 1.0f, pv);
        Transform(toClip, pv, pv[3], o.h);
        o.u = in.tu;
        o.v = in.tv;
        float col[3] = {1, 1, 1}, spec[3] = {0, 0, 0}, alpha = 1;
        if (mat) {
            float n[3] = {in.nx, in.ny, in.nz}, nw[3];
            for (int j = 0; j < 3; ++j) nw[j] = normalsOk ? n[0] * normalM[0][j] + n[1] * normalM[1][j] + n[2] * normalM[2][j] : n[j];
            Normalize(nw);
            col[0] = mat->emissive.r + ambient[0] * mat->ambient.r;
            col[1] = mat->emissive.g + ambient[1] * mat->ambient.g;
            col[2] = mat->emissive.b + ambient[2] * mat->ambient.b;
            alpha = mat->diffuse.a;
            bool wantSpec = raster_.specular && mat->power > 0;
            for (const Lit& l : lights) {
                float ndl = Dot(nw, l.dir);
                if (ndl <= 0) continue;
                col[0] += l.color.r * mat->diffuse.r * ndl;
                col[1] += l.color.g * mat->diffuse.g * ndl;
                col[2] += l.color.b * mat->diffuse.b * ndl;
                if (wantSpec) {
                    float toEye[3] = {eye[0] - pw[0], eye[1] - pw[1], eye[2] - pw[2]};
                    Normalize(toEye);
                    float h[3] = {l.dir[0] + toEye[0], l.dir[1] + toEye[1], l.dir[2] + toEye[2]};
                    Normalize(h);
                    float ndh = Dot(nw, h);
                    if (ndh > 0) {
                        float s = std::pow(ndh, mat->power);
                        spec[0] += l.color.r * mat->specular.r * s;
                        spec[1] += l.color.g * mat->specular.g * s;
                        spec[2] += l.color.b * mat->specular.b * s;
                    }
                }
            }
        }
        for (int j = 0; j < 3; ++j) {
            o.c[j] = ColorByte(col[j]);
            o.c[4 + j] = ColorByte(spec[j]);
        }
        o.c[3] = ColorByte(alpha);
        o.c[7] = fog ? FogFactor(pv[2], fogStart, fogEnd) : 255.0f;
    }

    const float halfW = vp.width * 0.5f, halfH = vp.height * 0.5f;
    const float sx0 = static_cast<float>(vp.x), sy0 = static_cast<float>(vp.y);
    auto project = [&](const CV& c, RasterVertex& r) {
        if (!(c.h[3] > 0.0f)) return false;
        float rhw = 1.0f / c.h[3];
        r.x = (c.h[0] * rhw + 1.0f) * halfW + sx0;
        r.y = (1.0f - c.h[1] * rhw) * halfH + sy0;
        r.a[RasterVertex::kZ] = c.h[2] * rhw;
        r.a[RasterVertex::kW] = rhw;
        r.a[RasterVertex::kU] = job.perspective ? c.u * rhw : c.u;
        r.a[RasterVertex::kV] = job.perspective ? c.v * rhw : c.v;
        for (int k = 0; k < 8; ++k) r.a[RasterVertex::kR + k] = c.c[k];
        return true;
    };

    uint32_t per = type == PrimitiveType::TriangleList ? 3 : 2;
    for (uint32_t i = 0; i + per <= indexCount; i += per) {
        CV poly[8], tmp[8];
        for (uint32_t k = 0; k < per; ++k) poly[k] = cv[idx[i + k]];
        if (!raster_.gouraud) {
            for (uint32_t k = 1; k < per; ++k) {
                for (int j = 0; j < 7; ++j) poly[k].c[j] = poly[0].c[j];
            }
        }
        int n = static_cast<int>(per);
        if (clip) {
            uint32_t all = ~0u, any = 0;
            for (int k = 0; k < n; ++k) {
                uint32_t c = Outcode(poly[k]);
                all &= c;
                any |= c;
            }
            if (all) continue;
            if (any & kOutNear) {
                n = ClipPlane(poly, n, tmp, Near);
                std::copy(tmp, tmp + n, poly);
            }
            if (any & kOutFar) {
                n = ClipPlane(poly, n, tmp, Far);
                std::copy(tmp, tmp + n, poly);
            }
            if (n < static_cast<int>(per)) continue;
            if (per == 2 && n > 2) n = 2;
        }
        RasterVertex rv[8];
        bool ok = true;
        for (int k = 0; k < n; ++k) ok = ok && project(poly[k], rv[k]);
        if (!ok) continue;
        if (per == 2) {
            if (!ClipSegment(rv[0], rv[1], job.scissor)) continue;
            RasterLine(job, rv[0], rv[1]);
            ++stats_.linesDrawn;
            continue;
        }
        if (Culled(raster_.cull, Area(rv, n))) continue;
        RasterPolygon(job, rv, n);
        ++stats_.trianglesDrawn;
    }
    if (!(flags & kDrawDoNotUpdateExtents)) extents_ = Union(extents_, job.drawn);
    return Result::Ok;
}

}  // namespace platform::device3d
