/*
 * Lists the two built-in devices and creates devices, viewports, lights, materials and textures.
 * Materials and textures are entered in a table of weak references, and a handle is the position
 * in that table plus one; Device looks handles up here when a state binds one. The caller owns
 * what is created, so the table does not keep objects alive. Video textures are also charged
 * against texture memory and remembered so that they can be marked lost together.
 */
#include "platform/device3d/direct3d.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/base/settings.h"
#include "platform/device3d/device.h"
#include "platform/device3d/light.h"
#include "platform/device3d/material.h"
#include "platform/device3d/texture.h"
#include "platform/device3d/viewport.h"

namespace platform::device3d {
namespace {

// Describes what the one software rasteriser can do; both devices report it. It has to agree with
// the values that Device::SetRenderState accepts, or callers would be offered modes that are then
// refused.
DeviceDesc RasteriserDesc() {
    DeviceDesc d;
    d.flags = kDescColorModel | kDescTriangleCaps | kDescRenderDepths | kDescZBufferDepths;
    d.colorModel = kColorModelRgb;
    d.clipping = true;
    PrimitiveCaps c;
    c.miscCaps = kMiscCapCullNone | kMiscCapCullCW | kMiscCapCullCCW;
    c.rasterCaps = kRasterCapDither | kRasterCapZTest | kRasterCapFogVertex | kRasterCapZBias;
    c.zCompareCaps = kCmpCapsAll;
    c.srcBlendCaps = kBlendCapZero | kBlendCapOne | kBlendCapSrcAlpha | kBlendCapInvSrcAlpha | kBlendCapBothSrcAlpha;
    c.destBlendCaps = c.srcBlendCaps;
    c.alphaCompareCaps = kCmpCapsAll;
    c.shadeCaps =
        kShadeCapFlat | kShadeCapGouraud | kShadeCapAlphaGouraudBlend | kShadeCapSpecularGouraud | kShadeCapFogGouraud;
    c.textureCaps = kTextureCapPerspective | kTextureCapAlpha | kTextureCapTransparency;
    c.textureFilterCaps = kFilterCapNearest | kFilterCapLinear | kFilterCapMipNearest | kFilterCapMipLinear |
                          kFilterCapLinearMipNearest | kFilterCapLinearMipLinear;
    c.textureBlendCaps = kTextureBlendCapModulate;
    c.textureAddressCaps = kAddressCapWrap | kAddressCapClamp;
    d.triangleCaps = c;
    d.lineCaps = c;
    d.renderDepths = kDepth16;
    d.zBufferDepths = kDepth16 | kDepth24 | kDepth32;
    d.maxVertexCount = 65535;
    d.minTextureWidth = d.minTextureHeight = 1;
    d.maxTextureWidth = d.maxTextureHeight = 2048;
    return d;
}

// Each device fills just one of its two descriptions, hardware or emulation, and leaves the other
// at its defaults. Callers can tell the two kinds apart by that as well as by kind.
std::vector<DeviceInfo> MakeDevices() {
    DeviceInfo hw;
    hw.guid.bytes = {0x52, 0x47, 0x42, 0x20, 0x76, 0x7A, 0x64, 0x33, 0x01, 0, 0, 0, 0, 0, 0, 0x01};
    hw.kind = DeviceKind::Hardware;
    hw.description = "RGB rasteriser";
    hw.name = "RGB Rasteriser";
    hw.hardware = RasteriserDesc();

    DeviceInfo mmx;
    mmx.guid.bytes = {0x4D, 0x4D, 0x58, 0x20, 0x76, 0x7A, 0x64, 0x33, 0x02, 0, 0, 0, 0, 0, 0, 0x02};
    mmx.kind = DeviceKind::MmxEmulation;
    // "MMX программная эмуляц." in code page 1251, as the driver table stores it.
    mmx.description = "MMX \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xED\xE0\xFF \xFD\xEC\xF3\xEB\xFF\xF6.";
    mmx.name = mmx.description;
    mmx.emulation = RasteriserDesc();
    return {hw, mmx};
}

}  // namespace

const std::vector<DeviceInfo>& EnumerateDevices() {
    // Built once on first use and unchanged afterwards, so the pointers that FindDevice returns,
    // and that devices keep in info_, stay valid.
    static const std::vector<DeviceInfo> devices = MakeDevices();
    return devices;
}

const DeviceInfo* FindDevice(const Guid& guid) {
    for (const DeviceInfo& d : EnumerateDevices()) {
        if (d.guid == guid) return &d;
    }
    return nullptr;
}

// Materials and textures receive alive_ next to their raw owner pointer, which gives them a way to
// tell whether this object still exists.
Direct3D::Direct3D() : alive_(std::make_shared<bool>(true)) {}
Direct3D::~Direct3D() = default;

int RenderThreadsSetting() {
    // The program's start has refused a value out of range; "auto" reads as 0.
    uint64_t n = 0;
    if (platform::Settings::Get().Number(platform::kSettingRenderThreads, &n, nullptr) && n >= 1 &&
        n <= uint64_t(Device::kMaxRenderThreads))
        return static_cast<int>(n);
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of 1. A count
    // above the device's limit is cut down later by SetRenderThreads.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

Result Direct3D::CreateDevice(const Guid& guid, const PixelView& target, const DepthView* zbuffer,
                              std::unique_ptr<Device>* out) {
    if (!out) return Result::InvalidParams;
    const DeviceInfo* info = FindDevice(guid);
    if (!info) return Result::InvalidParams;
    // The constructor is private and open to this class as a friend, so make_unique cannot be
    // used.
    std::unique_ptr<Device> d(new Device());
    d->owner_ = this;
    d->info_ = info;
    // If the target is refused, the new device is destroyed on return and *out keeps what it had.
    Result r = d->SetRenderTarget(target, zbuffer);
    if (r != Result::Ok) return r;
    d->SetRenderThreads(RenderThreadsSetting());
    *out = std::move(d);
    return Result::Ok;
}

std::shared_ptr<Viewport> Direct3D::CreateViewport() { return std::make_shared<Viewport>(); }
std::shared_ptr<Light> Direct3D::CreateLight() { return std::make_shared<Light>(); }

std::shared_ptr<Material> Direct3D::CreateMaterial() {
    auto m = std::make_shared<Material>();
    m->owner_ = this;
    m->ownerAlive_ = alive_;
    // The table holds a weak reference, so the pointer returned here is the material's owner.
    m->handle_ = RegisterMaterial(m);
    return m;
}

Result Direct3D::CreateVideoTexture(int32_t width, int32_t height, PixelFormat format, int32_t levels,
                                    std::shared_ptr<Texture>* out) {
    if (!out || width <= 0 || height <= 0 || levels <= 0 || width > 2048 || height > 2048) {
        return Result::InvalidParams;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->format_ = format;
    t->video_ = true;
    size_t bytes = 0;
    int32_t w = width, h = height;
    for (int32_t i = 0; i < levels; ++i) {
        Texture::Image im;
        im.view.width = w;
        im.view.height = h;
        im.view.format = format;
        im.view.pitch = w * BytesPerPixel(format);
        im.storage.assign(static_cast<size_t>(im.view.pitch) * h, 0);
        // The pointer is taken after assign, because that call allocates the buffer it points
        // into.
        im.view.pixels = im.storage.data();
        bytes += im.storage.size();
        t->images_.push_back(std::move(im));
        // A chain ends at 1x1: a 4x4 texture has levels 4, 2 and 1, so asking for a fourth is
        // refused.
        if (w == 1 && h == 1 && i + 1 < levels) return Result::InvalidParams;
        // Each side halves, rounding down, and stops at 1, so 8x2 is followed by 4x1, 2x1 and 1x1.
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    // The sum covers all levels. Memory is charged and a handle taken only after this check, so a
    // refused texture leaves neither behind.
    if (bytes > FreeTextureMemory()) return Result::OutOfVideoMemory;
    if (format == PixelFormat::Pal8) {
        // All levels share this one palette of 256 entries through plain pointers, so the vector
        // must not be resized while the views use it.
        t->palette_.assign(256, PaletteColor{0, 0, 0, 0});
        for (Texture::Image& im : t->images_) im.view.palette = t->palette_.data();
    }
    textureMemoryUsed_ += bytes;
    t->memorySize_ = bytes;
    t->owner_ = this;
    t->ownerAlive_ = alive_;
    t->handle_ = RegisterTexture(t);
    videoTextures_.push_back(t);
    *out = std::move(t);
    return Result::Ok;
}

Result Direct3D::CreateTextureOnImages(const ImageView* levels, int32_t count, std::shared_ptr<Texture>* out) {
    if (!out || !levels || count <= 0) return Result::InvalidParams;
    std::shared_ptr<Texture> t(new Texture());
    t->format_ = levels[0].format;
    for (int32_t i = 0; i < count; ++i) {
        const ImageView& v = levels[i];
        if (!v.pixels || v.width <= 0 || v.height <= 0 || v.format != t->format_ ||
            v.pitch < v.width * BytesPerPixel(v.format)) {
            return Result::InvalidParams;
        }
        Texture::Image im;
        // The view is copied but the pixels stay the caller's, and they must remain valid while
        // the texture reads them. Such a texture is not charged to texture memory, nor does
        // LoseVideoTextures reach it.
        im.view = v;
        t->images_.push_back(std::move(im));
        t->memorySize_ += static_cast<size_t>(v.pitch) * v.height;
    }
    // The colour key of the first level holds for the whole texture; keys on the other levels are
    // not read.
    t->colorKey_ = levels[0].colorKey;
    t->keyLow_ = levels[0].keyLow;
    t->keyHigh_ = levels[0].keyHigh;
    t->owner_ = this;
    t->ownerAlive_ = alive_;
    t->handle_ = RegisterTexture(t);
    *out = std::move(t);
    return Result::Ok;
}

void Direct3D::LoseVideoTextures() {
    for (auto it = videoTextures_.begin(); it != videoTextures_.end();) {
        if (std::shared_ptr<Texture> t = it->lock()) {
            t->lost_ = true;
            ++it;
        } else {
            // Entries whose texture has gone are dropped on the way, and erase returns the next
            // position, so the loop does not advance here.
            it = videoTextures_.erase(it);
        }
    }
}

// Handles are never reused, so a stale handle names nothing rather than another object.
uint32_t Direct3D::RegisterMaterial(const std::shared_ptr<Material>& m) {
    Slot s;
    s.material = m;
    handles_.push_back(s);
    // The size after the push is the handle, so the first one is 1 and 0 stays free to mean none.
    return static_cast<uint32_t>(handles_.size());
}

uint32_t Direct3D::RegisterTexture(const std::shared_ptr<Texture>& t) {
    Slot s;
    s.texture = t;
    handles_.push_back(s);
    return static_cast<uint32_t>(handles_.size());
}

void Direct3D::Unregister(uint32_t handle) {
    if (handle == 0 || handle > handles_.size()) return;
    // The slot is emptied rather than erased: with three handles, removing 2 must leave 3 pointing
    // at its own object.
    handles_[handle - 1] = Slot{};
}

std::shared_ptr<Material> Direct3D::MaterialByHandle(uint32_t handle) const {
    if (handle == 0 || handle > handles_.size()) return nullptr;
    // Gives null for an object that has gone and also for a texture's handle, whose material entry
    // was never set. BindHandle turns both into InvalidHandle.
    return handles_[handle - 1].material.lock();
}

std::shared_ptr<Texture> Direct3D::TextureByHandle(uint32_t handle) const {
    if (handle == 0 || handle > handles_.size()) return nullptr;
    return handles_[handle - 1].texture.lock();
}

}  // namespace platform::device3d
