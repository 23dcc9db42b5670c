// The rendering surfaces: front and back buffer with the clipper, the primary palette, the
// Z buffer, clearing them, and the frame's surface creation.
#include <algorithm>

#include "app/frame/frame_state.h"

// The description is taken by value, so the system memory flag added below does not reach the
// caller's copy. Without a display device the result is an error code and out is left alone.
platform::VideoResult CreateSurfaceMem(platform::SurfaceDesc desc, std::shared_ptr<platform::Surface>* out) {
    const D3DAppInfo& info = Frame().info;
    if (!info.lpDD) return platform::kErrInvalidArg;
    if (info.bOnlySystemMemory) {
        // The caps bit in fields marks caps as filled in, even if the caller had not set it.
        desc.fields |= platform::kDescCaps;
        desc.caps |= platform::kCapsSystemMemory;
    }
    return info.lpDD->CreateSurface(desc, out);
}

// Gives the application's own surfaces the same system memory rule as the frame's.
platform::VideoResult D3DAppCreateSurface(const platform::SurfaceDesc& desc, std::shared_ptr<platform::Surface>* out) {
    return CreateSurfaceMem(desc, out);
}

// The description is emptied before the null check, so a failed call for a missing surface leaves
// no old values in it.
platform::VideoResult GetSurfDesc(platform::SurfaceDesc* desc, platform::Surface* surface) {
    *desc = platform::SurfaceDesc{};
    if (!surface) return platform::kErrInvalidArg;
    return surface->GetSurfaceDesc(desc);
}

namespace {

// Leaves the Z buffer and the palette alone; ReleaseSurfacesAndDevice drops those as well.
void ReleaseBuffers() {
    FrameModule& f = Frame();
    f.lpClipper.reset();
    f.info.lpBackBuffer.reset();
    f.info.lpFrontBuffer.reset();
}

// Lets a failing step of CreateBuffers return in one statement with no half-built set of buffers
// left behind. The result is always 0.
int FailBuffers(platform::VideoResult r, const char* text) {
    ReleaseBuffers();
    return FrameFail(r, text);
}

}  // namespace

// Builds the buffers anew, dropping the old ones first. The display device must already exist,
// since the window path uses it without a test. Either both buffers stand at the end and 1 is
// returned, or none is left and the error is recorded.
int CreateBuffers(platform::Window* window, int32_t width, int32_t height, int32_t /*depth*/, bool fullscreen) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    ReleaseBuffers();
    // Neither side goes below 50, so a client area of 0 by 30 gives 50 by 50. szBuffers records
    // the raised size, not the one asked for.
    width = std::max(width, 50);
    height = std::max(height, 50);
    f.szBuffers = {width, height};
    platform::VideoResult r;
    if (fullscreen) {
        platform::SurfaceDesc desc;
        // No width or height is given: a primary surface takes the size of the current display
        // mode, so the mode has to be set before this call.
        desc.fields = platform::kDescCaps | platform::kDescBackBufferCount;
        desc.caps = platform::kCapsPrimary | platform::kCapsFlip | platform::kCapsComplex | platform::kCaps3DDevice;
        desc.backBufferCount = 1;
        r = CreateSurfaceMem(desc, &info.lpFrontBuffer);
        if (platform::Failed(r)) return FailBuffers(r, "CreateSurface for fullscreen flipping surface failed.\n%s");
        // The back buffer was made together with the front buffer as part of its flipping chain,
        // so it is fetched here rather than created.
        r = info.lpFrontBuffer->GetAttachedSurface(platform::kCapsBackBuffer, &info.lpBackBuffer);
        if (platform::Failed(r)) return FailBuffers(r, "GetAttachedSurface failed to get back buffer.\n%s");
        platform::SurfaceDesc back;
        r = GetSurfDesc(&back, info.lpBackBuffer.get());
        if (platform::Failed(r)) return FailBuffers(r, "Failed to get surface description of back buffer.\n%s");
    } else {
        platform::SurfaceDesc front;
        front.fields = platform::kDescCaps;
        front.caps = platform::kCapsPrimary;
        // Goes straight to the device instead of through CreateSurfaceMem: the primary surface is
        // the visible screen, and the system memory flag must not be added to it.
        r = info.lpDD->CreateSurface(front, &info.lpFrontBuffer);
        if (platform::Failed(r)) return FailBuffers(r, "CreateSurface for window front buffer failed.\n%s");
        platform::SurfaceDesc desc;
        desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
        desc.caps = platform::kCapsOffscreenPlain | platform::kCaps3DDevice;
        desc.width = width;
        desc.height = height;
        r = CreateSurfaceMem(desc, &info.lpBackBuffer);
        if (platform::Failed(r)) return FailBuffers(r, "CreateSurface for window back buffer failed.\n%s");
        platform::SurfaceDesc back;
        r = GetSurfDesc(&back, info.lpBackBuffer.get());
        if (platform::Failed(r)) return FailBuffers(r, "Failed to get surface description for back buffer.\n%s");
        // In a window the front buffer is the whole screen, so the clipper is what keeps blits
        // inside the visible parts of this window. The fullscreen path needs none.
        r = info.lpDD->CreateClipper(&f.lpClipper);
        if (platform::Failed(r)) return FailBuffers(r, "CreateClipper failed.\n%s");
        r = f.lpClipper->SetWindow(window);
        if (platform::Failed(r)) return FailBuffers(r, "Attaching clipper to window failed.\n%s");
        r = info.lpFrontBuffer->SetClipper(f.lpClipper);
        if (platform::Failed(r)) return FailBuffers(r, "Attaching clipper to front buffer failed.\n%s");
    }
    info.bBackBufferInVideo = info.lpBackBuffer->InVideoMemory();
    ClearBuffers();
    return 1;
}

// Runs after CreateBuffers, because the back buffer's format decides whether a palette is needed.
// With any format but 8-bit it returns 1 and creates nothing.
int CreatePrimaryPalette() {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    platform::SurfaceDesc desc;
    platform::VideoResult r = GetSurfDesc(&desc, info.lpBackBuffer.get());
    if (platform::Failed(r))
        return FrameFail(r, "Failed to get surface description for back buffer for palettizing.\n%s");
    f.bPrimaryPalettized = desc.format == platform::PixelFormat::Pal8;
    if (!f.bPrimaryPalettized) return 1;
    info.lpDD->SystemPalette(f.PaletteEntries);
    for (int i = 0; i < 256; ++i) {
        // Windows keeps twenty static colours for the desktop, so in a window 0 to 9 and 246 to
        // 255 are read-only and the 236 entries from 10 to 245 are free. Fullscreen gives up only
        // 0 and 255.
        const bool readOnly = info.bFullscreen ? (i == 0 || i == 255) : (i < 10 || i > 245);
        f.PaletteEntries[i].flags = readOnly ? platform::kPalEntryReadOnly : platform::kPalEntryReserved;
    }
    auto fail = [&](platform::VideoResult code, const char* text) {
        f.lpPalette.reset();
        return FrameFail(code, text);
    };
    r = info.lpDD->CreatePalette(platform::kPal8Bit | platform::kPalInitialize, f.PaletteEntries, &f.lpPalette);
    if (platform::Failed(r)) return fail(r, "CreatePalette failed.\n%s");
    r = info.lpBackBuffer->SetPalette(f.lpPalette);
    if (platform::Failed(r)) return fail(r, "SetPalette failed on back buffer.\n%s");
    r = info.lpFrontBuffer->SetPalette(f.lpPalette);
    if (platform::Failed(r)) return fail(r, "SetPalette failed on front buffer.\n%s");
    // Set only once both buffers have the palette; the failure paths above return before it.
    f.bPaletteAttached = true;
    return 1;
}

namespace {

// The back buffer holds the Z buffer as an attachment, so it is detached before the frame lets go
// of it. This needs the back buffer still alive, and with either one missing the detaching is
// skipped.
void ReleaseZBuffer() {
    D3DAppInfo& info = Frame().info;
    if (info.lpZBuffer && info.lpBackBuffer) info.lpBackBuffer->DeleteAttachedSurface(info.lpZBuffer.get());
    info.lpZBuffer.reset();
}

}  // namespace

// A result of 1 does not promise a Z buffer: it is also returned when the application wants none,
// the driver index is out of range or the driver lists no depths. The old Z buffer is gone in each
// of these cases.
int CreateZBuffer(int32_t width, int32_t height, int32_t driver) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    ReleaseZBuffer();
    if (f.appState && f.appState->zBufferWanted == 0) return 1;
    if (driver < 0 || driver >= info.NumDrivers) return 1;
    const D3DAppDriver& d = info.Driver[driver];
    if (!d.Desc.zBufferDepths) return 1;
    int32_t bits = 0;
    // Tried from deepest to shallowest, so a driver that offers 16 and 24 bits gets 24.
    for (int32_t depth : {32, 24, 16, 8}) {
        if (d.Desc.zBufferDepths & uint32_t(D3DAppBPPToDDBD(depth))) {
            bits = depth;
            break;
        }
    }
    if (!bits) {
        SetD3DErrorString("Unsupported Z-buffer depth requested by device.\n");
        return 0;
    }
    auto fail = [&](platform::VideoResult code, const char* text) {
        ReleaseZBuffer();
        return FrameFail(code, text);
    };
    platform::SurfaceDesc desc;
    desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight | platform::kDescZBufferBits;
    desc.caps = platform::kCapsZBuffer | (d.bIsHardware ? platform::kCapsVideoMemory : platform::kCapsSystemMemory);
    desc.width = width;
    desc.height = height;
    desc.zBufferBits = bits;
    // CreateSurfaceMem is not used here: with bOnlySystemMemory set it would add the system memory
    // flag beside a hardware driver's video memory flag.
    platform::VideoResult r = info.lpDD->CreateSurface(desc, &info.lpZBuffer);
    if (platform::Failed(r)) return fail(r, "CreateSurface for Z-buffer failed.\n%s");
    r = info.lpBackBuffer->AddAttachedSurface(info.lpZBuffer);
    if (platform::Failed(r)) {
        // Nothing was attached, so the surface is simply dropped; the fail helper would try to
        // detach it first.
        info.lpZBuffer.reset();
        return FrameFail(r, "AddAttachedBuffer failed for Z-Buffer.\n%s");
    }
    platform::SurfaceDesc z;
    r = GetSurfDesc(&z, info.lpZBuffer.get());
    if (platform::Failed(r)) return fail(r, "Failed to get surface description of Z buffer.\n%s");
    info.bZBufferInVideo = (z.caps & platform::kCapsVideoMemory) != 0;
    // The placement is read back from the finished surface, and a hardware driver's Z buffer
    // outside video memory is given up as an error instead of being kept.
    if (d.bIsHardware && !info.bZBufferInVideo) {
        ReleaseZBuffer();
        SetD3DErrorString("Could not fit the Z-buffer in video memory for this hardware device.\n");
        return 0;
    }
    return 1;
}

// Either buffer may be missing and is then skipped. Null rectangles fill the whole surface, and
// the value 0 is black in RGB formats but palette entry 0 in 8-bit ones.
int ClearBuffers() {
    D3DAppInfo& info = Frame().info;
    platform::BltFx fx;
    fx.fillColor = 0;
    const uint32_t flags = platform::kBltColorFill | platform::kBltWait;
    platform::SurfaceDesc desc;
    if (info.lpFrontBuffer) {
        // Only the result counts here, not the description: a surface that cannot be described is
        // reported with its own text before any fill is tried.
        platform::VideoResult r = GetSurfDesc(&desc, info.lpFrontBuffer.get());
        if (platform::Failed(r))
            return FrameFail(r, "Failure getting the surface description of the front buffer before clearing.\n%s");
        r = info.lpFrontBuffer->Blt(nullptr, nullptr, nullptr, flags, &fx);
        if (platform::Failed(r)) return FrameFail(r, "Clearing the front buffer failed.\n%s");
    }
    if (info.lpBackBuffer) {
        platform::VideoResult r = GetSurfDesc(&desc, info.lpBackBuffer.get());
        if (platform::Failed(r))
            return FrameFail(r,
                             "Failure while getting the surface description of the back buffer before clearing.\n%s");
        r = info.lpBackBuffer->Blt(nullptr, nullptr, nullptr, flags, &fx);
        if (platform::Failed(r)) return FrameFail(r, "Clearing the back buffer failed.\n%s");
    }
    return 1;
}

// The device goes first because it draws into these surfaces, and the Z buffer goes while the back
// buffer is still there to detach it from. The display device, the Direct3D object and the
// textures stay. Calling it again with nothing held does no harm.
void ReleaseSurfacesAndDevice() {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    info.lpD3DDevice.reset();
    ReleaseZBuffer();
    f.lpPalette.reset();
    f.bPaletteAttached = false;
    f.lpClipper.reset();
    info.lpBackBuffer.reset();
    info.lpFrontBuffer.reset();
}
