/*
 * Loads texture images into system memory and makes them usable by the 3-D device, keeping video
 * copies in a cache ordered by last use. A draw calls TextureEnsureResident, takes the handle, and
 * calls TextureEndUse when done; the first of these loads the image and makes it resident as
 * needed. With a hardware driver HardwareResident builds a video copy, evicting from the tail of
 * the shared residency list when memory is short; with a software driver the device texture is
 * made straight from the system surface. A texture is taken off the list before its copy is
 * released, because releasing does not touch the list.
 */
#include "render/texture/texture_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/frame/d3d_app.h"
#include "app/kernel/app_state.h"
#include "app/report/message_report.h"
#include "app/surfaces/surface_drawing.h"
#include "platform/base/float_convert.h"
#include "platform/device3d/device.h"
#include "platform/device3d/texture.h"
#include "platform/video/display_device.h"
#include "platform/video/surface.h"
#include "render/texture/bmp_texture.h"
#include "render/texture/mip_texture.h"
#include "render/texture/texture_surfaces.h"

namespace d3d = platform::device3d;
using platform::Surface;
using platform::VideoResult;

namespace {

// The cache: textures with a video copy, the most recently used at the head.
PtrList<CTextureObject>& Residency() {
    // One list serves all textures, created on the first call.
    static PtrList<CTextureObject> list;
    return list;
}

// The key the software driver gives a keyed image that has no palette: red 255, green 0,
// blue 247.
constexpr platform::ColorRef kSoftwareKeyColor = 0x00F700FF;

// Does nothing for a texture outside the cache. Clearing the entry makes a second call harmless
// and tells TextureEnsureResident that there is no node to move.
void LeaveResidency(CTextureObject* t) {
    if (!t->residencyEntry) return;
    Residency().Remove(t->residencyEntry);
    t->residencyEntry = nullptr;
}

// Takes the least recently used texture off the cache and releases its copy; null when empty.
CTextureObject* EvictTail() {
    PtrNode<CTextureObject>* tail = Residency().tail;
    if (!tail) return nullptr;
    CTextureObject* t = tail->data;
    LeaveResidency(t);
    // Releasing the copy leaves memorySize alone, so the caller can still add it to its count of
    // free memory.
    TextureReleaseVideoCopy(t);
    return t;
}

// Writes the result only on success; a missing display counts as a failure.
bool FreeVideoMemory(platform::DisplayDevice* display, size_t* free) {
    platform::DisplayCaps caps;
    if (!display || platform::Failed(display->GetCaps(&caps, nullptr))) {
        MessageReport("Could not get amount of free memory!");
        return false;
    }
    *free = caps.videoMemoryFree;
    return true;
}

// Batched primitives are flushed once per residency call, before the first eviction.
class BatchFlush {
public:
    explicit BatchFlush(d3d::Device* device) : device_(device) {}
    bool Once() {
        if (done_) return true;
        // Marked as done before the attempt, so a second call returns true even after a failed
        // flush. Callers therefore have to stop at the first false.
        done_ = true;
        if (device_ && device_->SetRenderState(d3d::RenderState::FlushBatch, 0) == d3d::Result::Ok) return true;
        MessageReport("Could not flush the batched primitives!");
        return false;
    }

private:
    d3d::Device* device_;
    bool done_ = false;
};

// No list entry is made here, so a software texture is not a candidate for eviction and
// residencyEntry stays null.
int SoftwareResident(CTextureObject* t) {
    const d3d::Result r = MakeDeviceTexture(*t->systemSurface, &t->d3dTexture);
    if (r != d3d::Result::Ok) {
        MessageReport("Failed to obtain D3D texture interface for a source texture.\n%s", d3d::ResultText(r));
        return 0;
    }
    if (!TextureCreateHandle(t)) {
        // The device texture is dropped so that a failed handle leaves nothing half made and
        // resident stays 0.
        t->d3dTexture.reset();
        return 0;
    }
    t->resident = 1;
    return 1;
}

// Copies every level of the image into the video copy. The hardware driver lists no palettised
// format, so no image of its textures has a palette to copy.
VideoResult CopyLevels(Surface& from, Surface& to) {
    std::shared_ptr<Surface> nextFrom, nextTo;
    // Walks both chains in step and ends with the shorter one. The shared pointers keep the
    // attached levels alive while the raw pointers use them.
    for (Surface *s = &from, *d = &to; s && d; s = nextFrom.get(), d = nextTo.get()) {
        if (VideoResult r = d->BltFast(0, 0, s, nullptr, platform::kFastNoColorKey | platform::kFastWait);
            platform::Failed(r))
            return r;
        // Both attached surfaces are fetched into fresh pointers first, since overwriting nextFrom
        // or nextTo could release the level still being asked.
        std::shared_ptr<Surface> a, b;
        s->GetAttachedSurface(platform::kCapsMipMap, &a);
        d->GetAttachedSurface(platform::kCapsMipMap, &b);
        nextFrom = std::move(a);
        nextTo = std::move(b);
    }
    return platform::kVideoOk;
}

int HardwareResident(CTextureObject* t, AppState& s) {
    platform::DisplayDevice* display = s.appDirectDraw;
    BatchFlush flush(s.appDevice);
    // The old copy goes first, so that its memory counts as free in the query below and the
    // texture cannot evict itself.
    LeaveResidency(t);
    TextureReleaseVideoCopy(t);
    size_t free = 0;
    if (!FreeVideoMemory(display, &free)) return 0;
    // Evicts on estimates: with 100000 bytes free and 131072 needed, dropping a copy of 65536
    // gives 165536 and the loop stops. It also stops when the list is empty, leaving the creation
    // below to decide whether the copy fits.
    while (free < t->memorySize && !Residency().Empty()) {
        if (!flush.Once()) return 0;
        free += EvictTail()->memorySize;
    }

    platform::SurfaceDesc source;
    if (VideoResult r = t->systemSurface->GetSurfaceDesc(&source); platform::Failed(r)) {
        MessageReport("Could not get the surface description of the source texture.\n%s", D3DAppErrorToString(r));
        return 0;
    }
    platform::SurfaceDesc desc;
    desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight | platform::kDescFormat;
    desc.caps = platform::kCapsTexture | platform::kCapsVideoMemory | platform::kCapsAllocOnLoad;
    // The copy has the size and pixel format of the system surface, so the levels can be copied
    // without scaling or conversion.
    desc.width = source.width;
    desc.height = source.height;
    desc.format = source.format;
    // A mipLevels of 0, as for a BMP image, or of 1 asks for a plain surface without attached
    // levels.
    if (t->mipLevels > 1) {
        desc.fields |= platform::kDescMipMapCount;
        desc.caps |= platform::kCapsMipMap | platform::kCapsComplex;
        desc.mipMapCount = int32_t(t->mipLevels);
    }
    size_t freeBefore = 0;
    for (;;) {
        // Queried again on each turn, so that memory freed by an eviction is not mistaken for the
        // size of this copy.
        if (!FreeVideoMemory(display, &freeBefore)) return 0;
        const VideoResult r = display->CreateSurface(desc, &t->videoSurface);
        if (platform::Succeeded(r)) break;
        // Only a shortage of memory is worth an eviction and another try; other errors end the
        // call.
        if (r != platform::kErrOutOfMemory && r != platform::kErrOutOfVideoMemory) {
            MessageReport("Could not create the destination texture surface.\n%s", D3DAppErrorToString(r));
            return 0;
        }
        // Primitives already batched may use the copy about to go, so they are drawn before it is
        // released.
        if (!flush.Once()) return 0;
        // Only textures can be evicted. Plain surfaces take video memory whenever it fits
        // (readouts, overlays), so a budget that just fits the frame's buffers and a readout
        // leaves less room for textures than one a little smaller, where the readout went to
        // system memory: with the 32-bit Z buffer the buffers take 2400 KB and the readout
        // 20 KB, so 2425 KB stops here where 2410 KB draws.
        if (!EvictTail()) {
            MessageReport("No More Textures In video memory!");
            return 0;
        }
    }
    // From here on a failure gives back everything made for the copy.
    auto fail = [t](const char* text, const char* reason) {
        MessageReport(text, reason);
        TextureReleaseVideoCopy(t);
        return 0;
    };

    if (const d3d::Result r = MakeDeviceTexture(*t->videoSurface, &t->d3dTexture); r != d3d::Result::Ok)
        return fail("Failed to obtain D3D texture interface for a destination texture.\n%s", d3d::ResultText(r));
    if (VideoResult r = CopyLevels(*t->systemSurface, *t->videoSurface); platform::Failed(r))
        return fail("Could not load a source texture into a destination texture.\n%s", D3DAppErrorToString(r));
    size_t freeNow = 0;
    if (!FreeVideoMemory(display, &freeNow)) {
        TextureReleaseVideoCopy(t);
        return 0;
    }
    // From now on memorySize is the measured cost rather than the estimate: 1000000 free before
    // and 868928 after gives 131072. The min keeps the unsigned difference at 0 if more memory is
    // free afterwards.
    t->memorySize = uint32_t(freeBefore - std::min(freeBefore, freeNow));

    platform::SurfaceDesc made;
    if (VideoResult r = t->videoSurface->GetSurfaceDesc(&made); platform::Failed(r))
        return fail("Could not get the surface description of the loaded texture surface.\n%s", D3DAppErrorToString(r));
    // Only reported; the copy is still used.
    if (!(made.caps & platform::kCapsVideoMemory))
        MessageReport("Texture %s NOT IN video memory!", t->fileName.c_str());

    // The copy's key is the black the loaders wrote for key texels. Set before the copy joins
    // the cache, so that a failure leaves nothing behind.
    if (t->colorKeyEnable) {
        // The range covers the single pixel value 0.
        const platform::ColorKey range{0, 0};
        if (platform::Failed(t->videoSurface->SetColorKey(platform::kKeySrcBlt, &range))) {
            MessageReport("Could not set the color key for the texture");
            TextureReleaseVideoCopy(t);
            return 0;
        }
    }
    // The device samples the copy with the key it now has.
    SyncDeviceTexture(*t->videoSurface, *t->d3dTexture);
    if (!TextureCreateHandle(t)) {
        TextureReleaseVideoCopy(t);
        return 0;
    }
    // Joining the cache comes last, so the failures above need only release the copy and have no
    // list entry to undo.
    t->residencyEntry = Residency().AddHead(t);
    if (!t->residencyEntry) {
        TextureReleaseVideoCopy(t);
        return 0;
    }
    t->resident = 1;
    return 1;
}

}  // namespace

// Takes the texture off the residency list as well, which would otherwise keep a pointer to a
// deleted object.
CTextureObject::~CTextureObject() { TextureDestroy(this); }

int CTextureObject::Load() {
    // A reload starts from nothing: the old copy, its cache entry and the old image go first, so a
    // failed load leaves the texture unloaded and not resident.
    LeaveResidency(this);
    TextureReleaseVideoCopy(this);
    systemSurface.reset();
    loaded = 0;
    AppState* s = RenderAppState();
    if (source && s) {
        const uint32_t shift = terrainTexture ? s->terrainTextureQuality : s->modelTextureQuality;
        // Reset here because only a successful .MIP load writes it; after a BMP load it stays 0,
        // which stands for one level.
        mipLevels = 0;
        // A mip-mapped filter takes the .MIP image when there is one.
        if (s->textureFilterWanted == 4 || s->textureFilterWanted == 6)
            systemSurface = LoadMipTexture(s->appDirectDraw, fileName.c_str(), shift, &colorKeyEnable, &hasAlpha,
                                           &mipLevels, source);
        // Reached with a null surface both when no mip-mapped filter is wanted and when the .MIP
        // load failed.
        if (!systemSurface) {
            CBmpTexture bmp;
            systemSurface =
                bmp.Load(s->appDirectDraw, fileName.c_str(), shift, &colorKeyEnable, &colorKeyIndex, &hasAlpha, source);
        }
    }
    // Also taken when there is no source or no app state, so s is not null anywhere below.
    if (!systemSurface) {
        MessageReport("File %s not found!", fileName.c_str());
        return 0;
    }
    platform::SurfaceDesc desc;
    if (platform::Failed(systemSurface->GetSurfaceDesc(&desc))) {
        MessageReport("Could not get the surface description of a texture surface...");
        systemSurface.reset();
        return 0;
    }
    const platform::FormatInfo format = platform::DescribeFormat(desc.format);
    // Alpha replaces the colour key wherever it can be blended.
    if (colorKeyEnable && format.alphaMask && s->alphaBlendingOption) {
        // The loaders gave key texels alpha 0 in such a format, so blending hides them without a
        // key.
        hasAlpha = 1;
        colorKeyEnable = 0;
    }
    width = uint32_t(desc.width);
    height = uint32_t(desc.height);
    // An estimate from the top level alone: a pitch of 512 and a height of 256 give 131072.
    // HardwareResident uses it to decide how much to evict first.
    memorySize = uint32_t(desc.pitch) * height;
    // With a hardware driver the key goes on the video copy instead, in HardwareResident.
    if (!HardwareDriver(*s) && colorKeyEnable) {
        VideoResult r;
        if (format.palettised) {
            // Low and high ends are the same, so exactly one palette index is transparent.
            const platform::ColorKey key{colorKeyIndex, colorKeyIndex};
            r = systemSurface->SetColorKey(platform::kKeySrcBlt, &key);
        } else {
            r = SetSurfaceColorKey(systemSurface.get(), kSoftwareKeyColor);
        }
        if (platform::Failed(r)) {
            MessageReport("Could not set the color key for the texture");
            // Dropping the surface keeps it in step with loaded, which is still 0 here.
            systemSurface.reset();
            return 0;
        }
    }
    loaded = 1;
    return 1;
}

int CTextureObject::GetTexelColor(float& u, float& v, uint8_t* red, uint8_t* green, uint8_t* blue) {
    // NaN is tested separately because clamp compares its argument and would pass NaN through. The
    // caller sees the corrected values, since u and v are references.
    u = std::isnan(u) ? 0.0f : std::clamp(u, 0.0f, 1.0f);
    v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    if (!TextureLoad(this)) return 0;
    // With a width of 64, u = 0.5 gives texel 31 and u = 1 gives 63; u = 0 gives -1, which is
    // clamped to 0.
    const int32_t x = platform::TruncateClamped<int32_t>(double(u) * width - 1.0, 0, int32_t(width) - 1, 0);
    const int32_t y = platform::TruncateClamped<int32_t>(double(v) * height - 1.0, 0, int32_t(height) - 1, 0);
    platform::SurfaceDesc desc;
    if (platform::Failed(systemSurface->Lock(nullptr, &desc, platform::kLockWait))) {
        MessageReport("Could not lock down a texture surface to look up a texel color");
        return 0;
    }
    const platform::FormatInfo format = platform::DescribeFormat(desc.format);
    const int bytes = format.bitsPerPixel / 8;
    if (bytes != 1 && bytes != 2 && bytes != 4) {
        // Each way out after the lock has to unlock the surface first.
        systemSurface->Unlock();
        MessageReport("Unknown pixel format (CTextureObject::GetTexelColor()).");
        return 0;
    }
    // Zeroed because a texel of 1 or 2 bytes fills only the low part.
    uint32_t pixel = 0;
    std::memcpy(&pixel, desc.pixels + size_t(y) * size_t(desc.pitch) + size_t(x) * size_t(bytes), size_t(bytes));
    if (platform::Failed(systemSurface->Unlock())) {
        MessageReport("Could not UNLOCK a surface locked to determine a texel color");
        return 0;
    }
    // Here the texel is a palette index, and the colour comes from the surface's palette. The
    // outputs are written only once the entry has been read.
    if (format.palettised) {
        std::shared_ptr<platform::Palette> palette;
        if (platform::Failed(systemSurface->GetPalette(&palette)) || !palette) {
            MessageReport(
                "Could not obtain the pallete associated with a direct draw surface/nfor texel determination...");
            return 0;
        }
        platform::PaletteEntry entry;
        if (platform::Failed(palette->GetEntries(int(pixel), 1, &entry))) {
            MessageReport("Could not get the palette entries associated with a texture for texel color determination");
            return 0;
        }
        *red = entry.red;
        *green = entry.green;
        *blue = entry.blue;
        return 1;
    }
    auto channel = [pixel](uint32_t mask) {
        const TextureChannel c = ChannelOf(mask);
        // Scales by the number of steps in the channel without filling the low bits. For mask
        // 0xF800 with shift 11, the top value 31 is multiplied by 256 / 32 = 8 and gives 248, not
        // 255; an 8-bit channel is multiplied by 1.
        return uint8_t(((pixel & mask) >> c.shift) * (256 / ((mask >> c.shift) + 1)));
    };
    *red = channel(format.redMask);
    *green = channel(format.greenMask);
    *blue = channel(format.blueMask);
    return 1;
}

// Only stores the pointer. An image already loaded stays as it is; the new archive is read at the
// next Load.
void TextureSetSource(CTextureObject* texture, HarrikFile* archive) { texture->source = archive; }

// The texture keeps ownership of the surface, so the pointer must not be used after a reload or
// TextureDestroy.
Surface* TextureLoad(CTextureObject* texture) {
    if (!texture->loaded && !texture->Load()) return nullptr;
    return texture->systemSurface.get();
}

int TextureEnsureResident(CTextureObject* t) {
    // Loading and reordering happen only for the first of several overlapping uses; later ones
    // just count. A failed call is not counted, so it must not be matched by a TextureEndUse.
    if (t->useCount == 0) {
        if (!t->loaded && !t->Load()) return 0;
        if (!t->resident) {
            if (!TextureMakeResident(t)) return 0;
        } else if (t->residencyEntry) {
            // A use makes it the most recently used copy.
            Residency().Remove(t->residencyEntry);
            t->residencyEntry = Residency().AddHead(t);
        }
    }
    ++t->useCount;
    return 1;
}

// The handle is 0 while the texture is not resident, so this follows a successful
// TextureEnsureResident.
uint32_t TextureGetHandle(const CTextureObject* texture) { return texture->handle; }

void TextureEndUse(CTextureObject* texture) {
    // The test keeps an extra call from wrapping the unsigned count, which would stop
    // TextureEnsureResident from doing its work.
    if (texture->useCount > 0) --texture->useCount;
}

int TextureMakeResident(CTextureObject* texture) {
    AppState* s = RenderAppState();
    // Does not load by itself: the system surface has to be there already, as it is after a
    // successful Load.
    if (!s || !s->appDevice || !texture->systemSurface) {
        MessageReport("Failed to obtain D3D texture interface for a source texture.\n%s", "no 3-D device");
        return 0;
    }
    return HardwareDriver(*s) ? HardwareResident(texture, *s) : SoftwareResident(texture);
}

// Needs d3dTexture to be set first. It leaves the resident flag to its callers, which set it once
// the handle exists.
int TextureCreateHandle(CTextureObject* texture) {
    AppState* s = RenderAppState();
    const d3d::Result r = s && s->appDevice && texture->d3dTexture
                              ? texture->d3dTexture->GetHandle(*s->appDevice, &texture->handle)
                              : d3d::Result::InvalidParams;
    if (r != d3d::Result::Ok) {
        texture->handle = 0;
        MessageReport("Could not create a texture handle.\n%s\n", d3d::ResultText(r));
        return 0;
    }
    return 1;
}

// The system image and memorySize stay, so the texture can be made resident again without reading
// its file.
void TextureReleaseVideoCopy(CTextureObject* texture) {
    texture->d3dTexture.reset();
    texture->videoSurface.reset();
    texture->handle = 0;
    texture->resident = 0;
}

// Evicts one copy per call, so a caller can repeat it until it returns false.
bool TextureRelease() { return EvictTail() != nullptr; }

int TextureRestoreLost(CTextureObject* texture) {
    // A texture without a video copy, as with a software driver, counts as fine and returns 1.
    if (!texture->videoSurface || texture->videoSurface->IsLost() != platform::kErrSurfaceLost) return 1;
    // The lost copy leaves the list before a new one is made from the system image; on success the
    // texture comes back at the head. The use count is not changed.
    LeaveResidency(texture);
    TextureReleaseVideoCopy(texture);
    return TextureMakeResident(texture);
}

void TextureDestroy(CTextureObject* texture) {
    // An unloaded texture has no cache entry or surface to give back, because Load clears them
    // before it can fail. This also makes a second call harmless.
    if (!texture->loaded) return;
    LeaveResidency(texture);
    TextureReleaseVideoCopy(texture);
    texture->systemSurface.reset();
    texture->loaded = 0;
}

// Callers get a read-only view of the live list, so its order changes as textures are used and
// evicted.
const PtrList<CTextureObject>& TextureResidencyList() { return Residency(); }
