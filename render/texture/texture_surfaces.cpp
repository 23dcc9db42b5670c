/*
 * Carries texture images from files to the device. CreateTextureSurface makes a system-memory
 * surface, single or mipmapped, in a format that TextureFormatAt can supply, and ChannelOf gives
 * the shift and divisor for packing 8-bit colours into it. MakeDeviceTexture then walks the
 * surface's mip chain, gathers a view of each level's memory and has the application's Direct3D
 * object build a texture on those views. SyncDeviceTexture brings over the palette and colour key,
 * once at creation and again whenever a caller has changed them.
 */
#include "render/texture/texture_surfaces.h"

#include <bit>
#include <cstdio>
#include <new>
#include <vector>

#include "app/frame/d3d_app.h"
#include "app/kernel/app_state.h"
#include "platform/base/paths.h"
#include "platform/device3d/device.h"
#include "platform/device3d/direct3d.h"
#include "platform/device3d/texture.h"
#include "platform/video/display_device.h"
#include "platform/video/surface.h"

namespace d3d = platform::device3d;

// Works for a mask of up to 8 contiguous bits. For 0xF800 the shift is 11 and the divisor 255 / 31
// = 8, so Place turns 200 into 25 << 11 = 0xC800. A zero mask leaves early with the defaults, as
// it would otherwise lead to a shift by 32 and a division by zero.
TextureChannel ChannelOf(uint32_t mask) {
    TextureChannel c;
    if (!mask) return c;
    c.mask = mask;
    c.shift = uint32_t(std::countr_zero(mask));
    c.divisor = 255 / (mask >> c.shift);
    return c;
}

AppState* RenderAppState() { return D3DAppGetAppState(); }

bool HardwareDriver(const AppState& state) {
    return state.appDevice && state.appDevice->Info().kind == d3d::DeviceKind::Hardware;
}

std::optional<platform::PixelFormat> TextureFormatAt(int32_t index) {
    const D3DAppTextureFormat* format = D3DAppGetTextureFormat(index);
    if (!format) return std::nullopt;
    return format->ddsd.format;
}

platform::VideoResult CreateTextureSurface(platform::DisplayDevice* display, int32_t width, int32_t height,
                                           std::optional<platform::PixelFormat> format, int32_t levels,
                                           std::shared_ptr<platform::Surface>* out) {
    if (!display) return platform::kErrGeneric;
    platform::SurfaceDesc desc;
    desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
    desc.caps = platform::kCapsTexture | platform::kCapsSystemMemory;
    desc.width = width;
    desc.height = height;
    if (format) {
        desc.fields |= platform::kDescFormat;
        desc.format = *format;
    }
    // The level count and both mip caps go in together; a count of 1 or less gives a plain
    // surface.
    if (levels > 1) {
        desc.fields |= platform::kDescMipMapCount;
        desc.caps |= platform::kCapsMipMap | platform::kCapsComplex;
        desc.mipMapCount = levels;
    }
    return display->CreateSurface(desc, out);
}

namespace {

// The locked memory of one level, as the device samples it.
bool LevelView(platform::Surface& level, d3d::ImageView* out) {
    // The lock serves only to learn the address, pitch and size. The view keeps the pointer after
    // Unlock, so the level's memory must stay where it is while the view is in use.
    platform::SurfaceDesc desc;
    if (platform::Failed(level.Lock(nullptr, &desc, platform::kLockWait))) return false;
    level.Unlock();
    out->pixels = desc.pixels;
    out->pitch = desc.pitch;
    out->width = desc.width;
    out->height = desc.height;
    out->format = desc.format;
    return true;
}

}  // namespace

void SyncDeviceTexture(platform::Surface& surface, d3d::Texture& texture) {
    if (const platform::Palette* palette = surface.CurrentPalette();
        palette && surface.Format() == platform::PixelFormat::Pal8) {
        d3d::PaletteColor colors[256] = {};
        // A palette shorter than 256 entries leaves the rest of the table zero, and entries past
        // 256 are ignored.
        for (int i = 0; i < palette->Size() && i < 256; ++i) {
            const platform::PaletteEntry& e = palette->Entry(i);
            colors[i] = {e.red, e.green, e.blue, e.flags};
        }
        texture.SetPalette(colors);
    }
    platform::ColorKey key;
    // A failed query counts as "no key", which also switches off keying that the texture had
    // before.
    const bool keyed = platform::Succeeded(surface.GetColorKey(platform::kKeySrcBlt, &key));
    texture.SetColorKey(keyed, keyed ? key.low : 0, keyed ? key.high : 0);
    texture.MarkChanged();
}

d3d::Result MakeDeviceTexture(platform::Surface& surface, std::shared_ptr<d3d::Texture>* out) {
    AppState* state = RenderAppState();
    if (!state || !state->appDirect3D) return d3d::Result::InvalidParams;
    std::vector<d3d::ImageView> levels;
    std::shared_ptr<platform::Surface> next;
    // The next pointer owns the level being visited, while the first level belongs to the caller.
    // Each round looks up into a fresh pointer, so the walk ends when the lookup leaves it null.
    for (platform::Surface* level = &surface; level; level = next.get()) {
        d3d::ImageView view;
        if (!LevelView(*level, &view)) return d3d::Result::SurfaceLost;
        levels.push_back(view);
        std::shared_ptr<platform::Surface> attached;
        level->GetAttachedSurface(platform::kCapsMipMap, &attached);
        next = std::move(attached);
    }
    const d3d::Result r = state->appDirect3D->CreateTextureOnImages(levels.data(), int32_t(levels.size()), out);
    if (r == d3d::Result::Ok) SyncDeviceTexture(surface, **out);
    return r;
}

TextureFileRead ReadTextureFile(const std::string& name, std::vector<uint8_t>& out) {
    out.clear();
    std::FILE* file = std::fopen(platform::ResolveGamePath(name).c_str(), "rb");
    if (!file) return TextureFileRead::Missing;
    // Pieces of 30 KB, as the files were always read.
    constexpr size_t kPiece = 30720;
    TextureFileRead result = TextureFileRead::Read;
    try {
        for (;;) {
            const size_t at = out.size();
            // Grow by a full piece, read, then trim to what arrived. A 70,000-byte file takes
            // reads of 30720, 30720 and 8560 bytes, and the short one ends the loop.
            out.resize(at + kPiece);
            const size_t got = std::fread(out.data() + at, 1, kPiece, file);
            out.resize(at + got);
            if (got < kPiece) break;
        }
    } catch (const std::bad_alloc&) {
        // Catching here lets the file still be closed below and keeps a partial image from
        // reaching the caller.
        out.clear();
        result = TextureFileRead::NoMemory;
    }
    std::fclose(file);
    return result;
}
