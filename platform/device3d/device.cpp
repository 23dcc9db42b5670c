/*
 * Checks and keeps the drawing state of a device and turns indexed triangle and line lists into
 * work for the software rasteriser. Render states are held twice, as the raw values a caller reads
 * back and as the RasterState used for drawing. A draw passes CheckDrawable and the index checks,
 * gets a RasterJob from MakeJob, then goes primitive by primitive through DrawTL or
 * DrawUntransformed. With workers, pixels may still be pending when a draw returns, so clears,
 * target changes and reads of the extents call Flush first. Drawing needs an open scene and a
 * current viewport that has a description.
 */
#include "platform/device3d/device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/device3d/band_workers.h"
#include "platform/device3d/direct3d.h"
#include "platform/device3d/light.h"
#include "platform/device3d/material.h"
#include "platform/device3d/primitive_setup.h"
#include "platform/device3d/raster.h"
#include "platform/device3d/texture.h"
#include "platform/device3d/vertex_pipeline.h"
#include "platform/device3d/viewport.h"

namespace platform::device3d {

namespace {

bool IsBool(uint32_t v) { return v <= 1; }

// Handle 0 binds none; any other handle must name a live object.
template <class T>
Result BindHandle(std::shared_ptr<T>& slot, uint32_t handle, std::shared_ptr<T> named) {
    // The caller has already looked the handle up, so a null object with a nonzero handle means it
    // is stale or of another kind. The slot keeps its old binding then.
    if (handle != 0 && !named) return Result::InvalidHandle;
    // The slot shares ownership, so a bound object stays alive after its creator lets go of it.
    // Handle 0 arrives with a null pointer and empties the slot.
    slot = std::move(named);
    return Result::Ok;
}

}  // namespace

// owner_ and info_ are still null here. Direct3D::CreateDevice fills them in before it sets the
// render target, and GetCaps, EnumTextureFormats and the handle lookups depend on them.
Device::Device() : pipeline_(std::make_unique<VertexPipeline>()) {}

// Pending bands are finished while the target memory is still in use by this device. Viewports are
// shared and can outlive the device, so their raw back pointers are cleared.
Device::~Device() {
    Flush();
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
    // Palettised textures are offered by the emulation device but not by the hardware one. Pal8
    // has no channel masks because its 8 bits are an index.
    if (info_->kind != DeviceKind::Hardware) f.push_back({PixelFormat::Pal8, true, false, 8, 0, 0, 0, 0});
    return f;
}

// Finishes work on the old target, then checks both views in full before storing either, so a
// refused call leaves the previous target in place.
Result Device::SetRenderTarget(const PixelView& target, const DepthView* z) {
    Flush();
    // Both accepted formats take 2 bytes a pixel, so a target 640 wide needs a pitch of at least
    // 1280. The pitch may be larger.
    if (!target.pixels || target.width <= 0 || target.height <= 0 || target.pitch < target.width * 2 ||
        (target.format != PixelFormat::Rgb565 && target.format != PixelFormat::Rgb555)) {
        return Result::InvalidParams;
    }
    if (z) {
        if (z->width != target.width || z->height != target.height) return Result::ZBufferMismatch;
        // A 24-bit depth value sits in a 4-byte cell, so a 640-wide buffer needs a pitch of 1280
        // at 16 bits and 2560 at 24 or 32.
        int bytes = z->bits == 16 ? 2 : 4;
        if (!z->pixels || (z->bits != 16 && z->bits != 24 && z->bits != 32) || z->pitch < z->width * bytes) {
            return Result::InvalidParams;
        }
    }
    target_ = target;
    hasZ_ = z != nullptr;
    zbuffer_ = z ? *z : DepthView{};
    // Slot 0 marks that the defaults are in; GetRenderState refuses index 0, so the mark is not
    // visible to callers. A later change of target therefore keeps the states set since.
    if (!renderStates_[0]) {
        // Defaults of a new device.
        renderStates_[0] = 1;
        const std::pair<RenderState, uint32_t> defaults[] = {
            {RenderState::TextureAddress, kAddressWrap},
            {RenderState::ZEnable, 0},
            {RenderState::FillMode, kFillSolid},
            {RenderState::ShadeMode, kShadeGouraud},
            {RenderState::ZWriteEnable, 1},
            {RenderState::TextureMag, kFilterNearest},
            {RenderState::TextureMin, kFilterNearest},
            {RenderState::SrcBlend, kBlendOne},
            {RenderState::DestBlend, kBlendZero},
            {RenderState::TextureMapBlend, kTextureBlendModulate},
            {RenderState::CullMode, kCullCounterClockwise},
            {RenderState::ZFunc, kCmpLessEqual},
            {RenderState::AlphaFunc, kCmpAlways},
            {RenderState::SpecularEnable, 1},
        };
        // Going through SetRenderState fills the raw value and its RasterState field together.
        // States missing from the list stay 0 from the array's initialiser, as does the fog start
        // below, which then reads as 0.0f.
        for (const auto& [s, v] : defaults) SetRenderState(s, v);
        lightStates_[static_cast<uint32_t>(LightState::ColorModel)] = kColorModelRgb;
        lightStates_[static_cast<uint32_t>(LightState::FogEnd)] = FloatBits(1.0f);
        lightStates_[static_cast<uint32_t>(LightState::FogDensity)] = FloatBits(1.0f);
    }
    return Result::Ok;
}

Result Device::AddViewport(const std::shared_ptr<Viewport>& v) {
    if (!v) return Result::InvalidParams;
    // Adding a viewport twice succeeds without a second entry in the list. One that belongs to
    // another device must be deleted there first, since it has a single back pointer.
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
    // A draw after this fails with NoViewport until another viewport is made current. The list
    // still holds its reference here, so the object survives until the erase below.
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

// The scene closes even when the surfaces were lost during it, so a caller that gets SurfaceLost
// from here must not end it again. Flush runs first, which puts the scene's pixels in the target
// before the call returns.
Result Device::EndScene() {
    if (!inScene_) return Result::SceneNotInScene;
    Flush();
    inScene_ = false;
    return lost_ ? Result::SurfaceLost : Result::Ok;
}

// Each case checks the value and updates the matching RasterState field; a refusal returns before
// the raw value is stored, so both copies keep their old contents. A new state needs a case here,
// or the default refuses it.
Result Device::SetRenderState(RenderState state, uint32_t v) {
    RasterState& r = raster_;
    switch (state) {
        case RenderState::TextureHandle:
            if (Result bound = BindHandle(texture_, v, owner_->TextureByHandle(v)); bound != Result::Ok) return bound;
            break;
        case RenderState::Antialias:
            // The caps offer no antialiasing; only "off" is taken.
            if (v != 0) return Result::Unsupported;
            break;
        case RenderState::TextureAddress:
            // Address modes other than wrap and clamp are refused, which is why one bool is enough
            // for the rasteriser.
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
            // These five switches share one check, and the conditional below picks the field to
            // set. A sixth one needs its own arm before the last, because colorKey takes whatever
            // is left over.
            if (!IsBool(v)) return Result::InvalidParams;
            (state == RenderState::DitherEnable       ? r.dither
             : state == RenderState::AlphaBlendEnable ? r.blend
             : state == RenderState::FogEnable        ? r.fog
             : state == RenderState::SpecularEnable   ? r.specular
                                                      : r.colorKey) = v;
            break;
        // Drawing uses the low 24 bits, while the raw value keeps the top byte: 0xFF102030 is
        // drawn as 0x102030 but read back as 0xFF102030.
        case RenderState::FogColor: r.fogColor = v & 0xFFFFFF; break;
        case RenderState::ZBias:
            if (v > 16) return Result::InvalidParams;
            r.zBias = v;
            break;
        case RenderState::FlushBatch: Flush(); break;
        default: return Result::InvalidParams;
    }
    renderStates_[static_cast<uint32_t>(state)] = v;
    return Result::Ok;
}

Result Device::GetRenderState(RenderState state, uint32_t* value) const {
    uint32_t i = static_cast<uint32_t>(state);
    // The upper bound is the size of renderStates_, and index 0 is the mark set by
    // SetRenderTarget. An index in range without a state of its own reads as 0.
    if (!value || i == 0 || i >= 64) return Result::InvalidParams;
    *value = renderStates_[i];
    return Result::Ok;
}

// Apart from the material, light states have no second copy: DrawUntransformed reads them from
// lightStates_ at every draw, so a change takes effect with the next one.
Result Device::SetLightState(LightState state, uint32_t v) {
    switch (state) {
        case LightState::Material:
            if (Result bound = BindHandle(material_, v, owner_->MaterialByHandle(v)); bound != Result::Ok) return bound;
            break;
        case LightState::Ambient: break;
        case LightState::ColorModel:
            if (v != kColorModelRgb) return Result::Unsupported;
            break;
        case LightState::FogMode:
            if (v != kFogNone && v != kFogLinear) return Result::Unsupported;
            break;
        case LightState::FogStart:
        case LightState::FogEnd:
        case LightState::FogDensity:
            // Fog distances travel as the bit pattern of a float, so 1.0f arrives as 0x3F800000.
            // Infinities and NaN are turned away before they can reach the fog arithmetic.
            if (!std::isfinite(BitsFloat(v))) return Result::InvalidParams;
            break;
        default: return Result::InvalidParams;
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

// The matrix is copied and read by the next DrawUntransformed. Vertices that come already
// transformed are not affected by it.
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

// The counters are raised on the calling thread while a draw is issued, so unlike Extents this
// does not wait for the workers.
Result Device::GetStats(Stats* stats) const {
    if (!stats) return Result::InvalidParams;
    *stats = stats_;
    return Result::Ok;
}

Rect Device::TargetRect() const { return Rect{0, 0, target_.width, target_.height}; }

Rect Device::ViewportRect(const ViewportDesc& d) const {
    Rect r{static_cast<int32_t>(d.x), static_cast<int32_t>(d.y), static_cast<int32_t>(d.x + d.width),
           static_cast<int32_t>(d.y + d.height)};
    // A viewport may reach past the target: x 600 with width 100 on a 640-wide target gives
    // columns 600 to 640, the right edge being exclusive.
    return Intersect(r, TargetRect());
}

Result Device::ClearRects(const Viewport& viewport, uint32_t count, const Rect* rects, uint32_t flags, uint32_t color) {
    // Earlier draws must land before the clear, or pending bands would paint over the cleared
    // rows.
    Flush();
    if (lost_) return Result::SurfaceLost;
    // At least one of the two flags must be set and no other bit may be. Asking for a Z clear on a
    // device without a Z buffer is accepted and skips that part.
    if ((flags & (kClearTarget | kClearZBuffer)) == 0 || (flags & ~(kClearTarget | kClearZBuffer))) {
        return Result::InvalidParams;
    }
    const Rect vr = ViewportRect(viewport.desc_);
    uint16_t pixel = PackColor(target_.format, color);
    // Clears to the farthest depth, which is all ones in the width used: 0xFFFF for 16 bits,
    // 0xFFFFFF for 24. In a 24-bit cell the top byte becomes 0.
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
                    std::fill(reinterpret_cast<uint32_t*>(zrow) + r.left, reinterpret_cast<uint32_t*>(zrow) + r.right,
                              zmax);
                }
            }
        }
    }
    return Result::Ok;
}

// The order decides which error a caller sees when several apply: lost surfaces hide a missing
// scene, and that hides a missing viewport. MakeJob relies on these checks when it reads the
// current viewport.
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
    // Incomplete primitives are refused outright, so 7 indices for a triangle list draw nothing.
    // Null pointers are fine as long as there are no indices.
    if (indexCount % per != 0 || (indexCount && (!indices || !vertices))) return Result::InvalidParams;
    // All indices are checked before the first primitive is drawn, because the later stages use
    // them to reach into the vertex array directly. A bad one at the end therefore leaves no
    // half-drawn list.
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) return Result::InvalidParams;
    }
    stats_.verticesProcessed += vertexCount;
    if (vertexType == VertexType::TLVertex) {
        return DrawTL(type, static_cast<const TLVertex*>(vertices), vertexCount, indices, indexCount, flags);
    }
    return DrawUntransformed(type, static_cast<const Vertex*>(vertices), vertexCount, indices, indexCount, flags);
}

RasterJob Device::MakeJob(uint32_t flags, raster::DrawSetup* shared) {
    RasterJob job;
    job.state = &raster_;
    job.target = target_;
    // A null Z buffer in the job covers both having none and having depth turned off by the
    // ZEnable state.
    job.zbuffer = (hasZ_ && raster_.zEnable) ? &zbuffer_ : nullptr;
    Texture* tex = CurrentTexture();
    if (tex) {
        // Its levels are rebuilt from changed pixels, palette or key: not under recorded work.
        if (tex->Stale()) Flush();
        // The job takes the shared pointer beside the raw pointer to the texels, since recorded
        // work can outlast the texture's binding on the device.
        job.textureOwner = texture_;
        job.texture = &tex->Texels();
        job.textureAlpha = tex->HasAlpha();
        job.textureKeyed = tex->ColorKeyed();
    }
    // Perspective correction concerns texture coordinates, so it is dropped when no texture is
    // bound.
    job.perspective = raster_.perspective && tex;
    // kDrawDoNotClip widens the scissor from the viewport to the whole target rather than removing
    // it.
    job.scissor = (flags & kDrawDoNotClip) ? TargetRect() : ViewportRect(current_->desc_);
    job.countsInExtents = !(flags & kDrawDoNotUpdateExtents);
    job.path = pixelPath_;
    // Workers are given the job here and share it among themselves. Without them the setup goes
    // into the caller's local variable, which must live until the last primitive of the draw.
    if (workers_) {
        job.workers = workers_.get();
        workers_->SetJob(job);
    } else {
        *shared = raster::DrawSetup(job);
        job.shared = shared;
    }
    return job;
}

void Device::DrawScreen(RasterJob& job, const RasterVertex* v, int count, bool line) {
    if (line) {
        // A primitive the rasteriser reports as not drawn, such as a culled polygon, is neither
        // counted nor passed to the tap.
        if (!DrawScreenLine(job, v[0], v[1])) return;
        ++stats_.linesDrawn;
    } else {
        if (!DrawScreenPolygon(job, v, count, raster_.cull)) return;
        ++stats_.trianglesDrawn;
    }
    if (tap_) Tap(job, v, line ? 2 : count);
}

void Device::Tap(const RasterJob& job, const RasterVertex* v, int count) const {
    tap_(DrawnPrimitive{&raster_, job.texture, job.textureAlpha, job.textureKeyed, job.perspective, v, count});
}

void Device::FinishJob(const RasterJob& job) {
    // Adds the area noted in this job. What the workers drew is added by Flush, from the rectangle
    // that Finish returns.
    if (job.countsInExtents) extents_ = Union(extents_, job.drawn);
}

void Device::SetSurfacesLost(bool lost) {
    Flush();
    lost_ = lost;
}

Rect Device::Extents() const {
    Flush();
    return extents_;
}

void Device::ResetExtents() {
    Flush();
    extents_ = Rect{};
}

void Device::SetRenderThreads(int threads) {
    Flush();
    threads = std::clamp(threads, 1, kMaxRenderThreads);
    // Compared after the clamp, so asking for 100 threads with 64 running keeps the present
    // workers. The Flush above has already collected their extents, which would go with them.
    if (threads == RenderThreads()) return;
    workers_.reset();
    if (threads > 1) workers_ = std::make_unique<BandWorkers>(threads);
}

Result Device::SetPixelPath(PixelPath path) {
    // Refused before anything changes, so the path in use stays. The Flush below keeps the two
    // paths from mixing within pending work.
    if (!PixelPathRuns(path)) return Result::Unsupported;
    Flush();
    pixelPath_ = path;
    return Result::Ok;
}

int Device::RenderThreads() const { return workers_ ? workers_->Threads() : 1; }

void Device::Flush() const {
    if (workers_) extents_ = Union(extents_, workers_->Finish());
}

std::function<void()> Device::FlushHook() const {
    // Without workers now there is nothing to wait for, but threads can be set later.
    return [this, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) Flush();
    };
}

Result Device::DrawTL(PrimitiveType type, const TLVertex* v, uint32_t, const uint16_t* idx, uint32_t indexCount,
                      uint32_t flags) {
    raster::DrawSetup shared;
    RasterJob job = MakeJob(flags, &shared);
    const uint32_t per = type == PrimitiveType::TriangleList ? 3 : 2;
    for (uint32_t i = 0; i + per <= indexCount; i += per) {
        bool ok = true;
        // One vertex with rhw of zero, below zero or NaN drops its whole primitive, since these
        // vertices are not clipped against the near plane here. The rest of the list goes on.
        for (uint32_t k = 0; k < per; ++k) ok &= v[idx[i + k]].rhw > 0.0f;
        if (!ok) continue;
        // Made in place rather than copied in: a copy reads across the vertex's separate stores.
        // A line's third vertex is its second again, and unused.
        auto vertex = [&](uint32_t k) { return ScreenVertex(v[idx[i + std::min(k, per - 1)]], job.perspective); };
        RasterVertex p[3] = {vertex(0), vertex(1), vertex(2)};
        if (!raster_.gouraud) {
            // With flat shading the first vertex decides the colour, so its flat colours go to the
            // others before the rasteriser interpolates them.
            for (uint32_t k = 1; k < per; ++k) CopyFlatColors(p[k], p[0]);
        }
        DrawScreen(job, p, static_cast<int>(per), per == 2);
    }
    FinishJob(job);
    return Result::Ok;
}

Result Device::DrawUntransformed(PrimitiveType type, const Vertex* v, uint32_t vertexCount, const uint16_t* idx,
                                 uint32_t indexCount, uint32_t flags) {
    raster::DrawSetup shared;
    RasterJob job = MakeJob(flags, &shared);
    const uint32_t fogMode = lightStates_[static_cast<uint32_t>(LightState::FogMode)];
    const VertexState state{&world_,
                            &view_,
                            &projection_,
                            &current_->desc_,
                            material_ ? &material_->GetMaterial() : nullptr,
                            &current_->Lights(),
                            lightStates_[static_cast<uint32_t>(LightState::Ambient)],
                            raster_.specular,
                            raster_.fog && fogMode == kFogLinear,
                            BitsFloat(lightStates_[static_cast<uint32_t>(LightState::FogStart)]),
                            BitsFloat(lightStates_[static_cast<uint32_t>(LightState::FogEnd)])};
    // Runs once for the whole list, ahead of the loop; the calls below then look up its results by
    // index, so a vertex shared by several triangles is named rather than passed again.
    pipeline_->Transform(state, v, vertexCount, idx, indexCount);
    const bool clip = !(flags & kDrawDoNotClip);
    const int per = type == PrimitiveType::TriangleList ? 3 : 2;
    for (uint32_t i = 0; i + per <= indexCount; i += per) {
        ClipVertex poly[8];
        RasterVertex rv[8];
        if (per == 3) {
            // The short way for triangles: Dropped ends it, Facing means the corners are already
            // placed in rv and need no clipping, and any other answer falls through to Clip and
            // Project, as lines do.
            const VertexPipeline::Triangle t = pipeline_->PlaceTriangle(idx + i, clip, raster_.cull, rv);
            if (t == VertexPipeline::Triangle::Dropped) continue;
            if (t == VertexPipeline::Triangle::Facing) {
                // One that covers no pixel row counts as drawn, but is neither lit nor rasterised.
                ++stats_.trianglesDrawn;
                // With a tap set the triangle is shaded and shown even if it covers no row, so
                // that the tap sees what was counted.
                if (!tap_ && CoversNoRow(job, rv)) continue;
                pipeline_->ShadeTriangle(idx + i, raster_.gouraud, job.perspective, rv);
                RasterPolygon(job, rv, 3);
                if (tap_) Tap(job, rv, 3);
                continue;
            }
        }
        const int n = pipeline_->Clip(idx + i, per, clip, raster_.gouraud, poly);
        // Nothing may be left after clipping, and projection can refuse the polygon. Otherwise a
        // clipped triangle goes on as one polygon of n corners and counts once.
        if (n == 0 || !pipeline_->Project(poly, n, job.perspective, rv)) continue;
        DrawScreen(job, rv, n, per == 2);
    }
    FinishJob(job);
    return Result::Ok;
}

}  // namespace platform::device3d
