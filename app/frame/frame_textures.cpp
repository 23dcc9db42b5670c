// The frame's own list of image textures: loaded with each device, reloaded after a loss,
// released whenever the device goes.
#include <algorithm>

#include "app/frame/frame_state.h"

namespace {

// Keeps every loop over the list inside the fixed arrays whatever NumTextures holds: a negative
// value gives no entries and a too large one stops at D3DAPP_MAXTEXTURES.
int32_t ListSize() { return std::clamp(Frame().info.NumTextures, 0, D3DAPP_MAXTEXTURES); }

// Copies a loaded picture (and its palette) into entry i's texture surface, where the device
// samples it.
int CopyPicture(int i, platform::Surface& source) {
    FrameModule& f = Frame();
    platform::Surface& dest = *f.info.lpTextureSurf[i];
    const platform::VideoResult r =
        dest.BltFast(0, 0, &source, nullptr, platform::kFastNoColorKey | platform::kFastWait);
    if (platform::Failed(r)) return FrameFail(r, "Could not load a source texture into a destination texture.\n%s");
    // The blit moves only palette indices, so the colours are carried over separately: into the
    // surface's own palette if it has one, and into texturePalette, which is the table the device
    // samples through.
    if (const platform::Palette* palette = source.CurrentPalette()) {
        std::shared_ptr<platform::Palette> destPalette;
        // Zeroed first, so that a source palette with fewer than 256 colours leaves the rest black
        // and not undefined.
        platform::PaletteEntry entries[256] = {};
        palette->GetEntries(0, palette->Size(), entries);
        if (platform::Succeeded(dest.GetPalette(&destPalette)) && destPalette)
            destPalette->SetEntries(0, destPalette->Size(), entries);
        for (int k = 0; k < 256; ++k)
            f.texturePalette[i][size_t(k)] = {entries[k].red, entries[k].green, entries[k].blue, entries[k].flags};
    }
    // The device's texture looks at the same pixels, so it has to be told that they have changed.
    if (f.info.lpTexture[i]) f.info.lpTexture[i]->MarkChanged();
    return 1;
}

}  // namespace

// The texture goes before the surface whose pixels it refers to. Both handles are cleared as well,
// so that no number of a released texture stays in use.
void ReleaseTexture(int i) {
    FrameModule& f = Frame();
    f.info.lpTexture[i].reset();
    f.info.lpTextureSurf[i].reset();
    f.info.TextureHandle[i] = 0;
    f.SavedTextureHandle[i] = 0;
}

void ReleaseAllTextures() {
    for (int i = 0; i < ListSize(); ++i) ReleaseTexture(i);
}

// Reads the picture into a system memory surface, creates a texture surface of the same size and
// format, puts a device texture on its pixels and only then copies the picture in. On failure the
// entry is left empty and inVideo is not written.
int LoadTextureSurf(int i, bool* inVideo) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    ReleaseTexture(i);
    std::shared_ptr<platform::Surface> source =
        LoadPPMSurface(info.lpDD.get(), info.ImageFile[i], info.CurrTextureFormatInfo, platform::kCapsSystemMemory);
    if (!source) return 0;
    auto fail = [&](platform::VideoResult code, const char* text) {
        ReleaseTexture(i);
        return FrameFail(code, text);
    };
    platform::SurfaceDesc desc;
    platform::VideoResult r = GetSurfDesc(&desc, source.get());
    if (platform::Failed(r)) return fail(r, "Could not get the surface description of the source texture.\n%s");
    platform::SurfaceDesc dest;
    dest.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight | platform::kDescFormat;
    // For a hardware driver no memory is named, so the surface may land outside video memory. That
    // is why its description is read again at the end and the answer handed to LoadAllTextures.
    dest.caps = platform::kCapsTexture | platform::kCapsAllocOnLoad |
                (info.CurrDriverInfo.bIsHardware ? 0u : platform::kCapsSystemMemory);
    dest.width = desc.width;
    dest.height = desc.height;
    dest.format = desc.format;
    r = CreateSurfaceMem(dest, &info.lpTextureSurf[i]);
    if (platform::Failed(r)) return fail(r, "Could not create the destination texture surface.\n%s");
    if (desc.format == platform::PixelFormat::Pal8) {
        // The zeros are placeholders that CopyPicture replaces with the picture's colours.
        // Allowing all 256 entries matters because entries 0 and 255 could otherwise not be set.
        const platform::PaletteEntry zeros[256] = {};
        std::shared_ptr<platform::Palette> palette;
        r = info.lpDD->CreatePalette(platform::kPal8Bit | platform::kPalAllow256 | platform::kPalInitialize, zeros,
                                     &palette);
        if (platform::Failed(r)) return fail(r, "Failed to create a palette for the destination texture.\n%s");
        r = info.lpTextureSurf[i]->SetPalette(palette);
        if (platform::Failed(r)) return fail(r, "Failed to set the destination texture's palette.\n%s");
    }
    platform::SurfaceDesc locked;
    // The lock serves only to learn the pixel address, pitch and size for the view. It is released
    // at once, before CopyPicture blits into the surface.
    r = info.lpTextureSurf[i]->Lock(nullptr, &locked, platform::kLockWait);
    if (platform::Failed(r)) return fail(r, "Failed to obtain D3D texture interface for a destination texture.\n%s");
    info.lpTextureSurf[i]->Unlock();
    platform::device3d::ImageView view;
    view.pixels = locked.pixels;
    view.pitch = locked.pitch;
    view.width = locked.width;
    view.height = locked.height;
    view.format = locked.format;
    // Points at the module's own table, so a later reload changes the colours in place without a
    // new texture.
    view.palette = f.texturePalette[i].data();
    const platform::device3d::Result d = info.lpD3D->CreateTextureOnImages(&view, 1, &info.lpTexture[i]);
    if (D3DFailed(d))
        return fail(D3DResultCode(d), "Failed to obtain D3D texture interface for a destination texture.\n%s");
    if (!CopyPicture(i, *source)) {
        ReleaseTexture(i);
        return 0;
    }
    r = GetSurfDesc(&desc, info.lpTextureSurf[i].get());
    if (platform::Failed(r)) return fail(r, "Could not get the surface description of the loaded texture surface.\n%s");
    *inVideo = (desc.caps & platform::kCapsVideoMemory) != 0;
    return 1;
}

// Refills the existing surface, which must still be there, and keeps the texture and its handle,
// so the application's handles need no update.
int ReloadTextureSurf(int i) {
    D3DAppInfo& info = Frame().info;
    std::shared_ptr<platform::Surface> source =
        LoadPPMSurface(info.lpDD.get(), info.ImageFile[i], info.CurrTextureFormatInfo, platform::kCapsSystemMemory);
    if (!source) return 0;
    return CopyPicture(i, *source);
}

// SavedTextureHandle keeps the real handle, while TextureHandle is what the application sees and
// is 0 while textures are disabled. A missing texture or device counts as an invalid handle.
int GetTextureHandle(int i) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    const platform::device3d::Result r = info.lpTexture[i] && info.lpD3DDevice
                                             ? info.lpTexture[i]->GetHandle(*info.lpD3DDevice, &f.SavedTextureHandle[i])
                                             : platform::device3d::Result::InvalidHandle;
    if (D3DFailed(r)) {
        f.SavedTextureHandle[i] = 0;
        info.TextureHandle[i] = 0;
        // Done by hand instead of through FrameFail, which can put only the error text into its
        // message and not the texture number.
        f.LastError = D3DResultCode(r);
        SetD3DErrorString("Could not get a handle to loaded texture %i.\n%s", i, D3DAppErrorToString(f.LastError));
        return 0;
    }
    info.TextureHandle[i] = info.bTexturesDisabled ? 0 : f.SavedTextureHandle[i];
    return 1;
}

int LoadAllTextures() {
    D3DAppInfo& info = Frame().info;
    // Cleared first, so a driver without textures succeeds with none usable.
    info.NumUsableTextures = 0;
    if (!info.CurrDriverInfo.bDoesTextures) return 1;
    for (int i = 0; i < ListSize(); ++i) {
        bool inVideo = false;
        if (!LoadTextureSurf(i, &inVideo)) {
            ReleaseAllTextures();
            return 0;
        }
        // A hardware driver draws only from video memory: the list ends where it is full.
        if (!inVideo && info.CurrDriverInfo.bIsHardware) {
            // With five pictures and the third outside video memory, entries 0 and 1 stay usable,
            // entry 2 is released and the last two are never tried. This still counts as success.
            ReleaseTexture(i);
            break;
        }
        ++info.NumUsableTextures;
    }
    // Handles are fetched only for the entries that stayed, and one failure here gives up the
    // whole list.
    for (int i = 0; i < info.NumUsableTextures; ++i) {
        if (!GetTextureHandle(i)) {
            ReleaseAllTextures();
            return 0;
        }
    }
    return 1;
}
