// The display side of the frame: the driver listing into the application's table, the display
// device, its modes, the co-operative level and the rendering surfaces.
#include <algorithm>
#include <cstring>

#include "app/frame/frame_state.h"
#include "platform/device3d/direct3d.h"
#include "platform/video/code_page.h"

namespace {

using platform::device3d::DeviceInfo;
using platform::device3d::DeviceKind;
using platform::device3d::Guid;

// The display layer has one display device, the primary display.
constexpr const char* kPrimaryDisplayDescription = "Primary Display Driver";

// Driver ranks: the best listed driver of the highest rank becomes the default.
constexpr int kRankRamp = 1;
constexpr int kRankMmx = 2;
constexpr int kRankHardware = 3;

void CopyName(char* out, size_t size, const std::string& text) {
    const size_t n = std::min(size - 1, text.size());
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

void TakeRank(int rank, int32_t index, int* bestSoFar, int32_t* choice) {
    if (*bestSoFar < rank) {
        *bestSoFar = rank;
        *choice = index;
    }
}

void DDEnumCallback(const FrameDisplayDeviceInfo& display) {
    FrameModule& f = Frame();
    platform::DisplayDevice device;
    platform::DisplayCaps driverCaps, emulationCaps;
    if (platform::Failed(device.GetCaps(&driverCaps, &emulationCaps))) return;
    if (!f.bListEmulationOnly && (driverCaps.caps & platform::kDisplayCaps3D) &&
        (driverCaps.surfaceCaps & platform::kCapsTexture))
        f.appState->hardware3D = 1;
    std::vector<FrameListedDriver> drivers;
    for (const DeviceInfo& driver : platform::device3d::EnumerateDevices()) drivers.push_back(ListedDriver(driver));
    ListDisplayDeviceDrivers(display, drivers);
}

}  // namespace

FrameListedDriver ListedDriver(const DeviceInfo& device) {
    return FrameListedDriver{&device.guid, device.kind, device.description, device.name, &device.hardware,
                             &device.emulation};
}

void ListDisplayDeviceDrivers(const FrameDisplayDeviceInfo& display, const std::vector<FrameListedDriver>& drivers) {
    for (const FrameListedDriver& driver : drivers)
        if (!D3DListCallback(display, driver)) return;
}

bool D3DListCallback(const FrameDisplayDeviceInfo& display, const FrameListedDriver& driver) {
    FrameModule& f = Frame();
    AppState& app = *f.appState;
    if (!driver.guid || !driver.hardware || !driver.emulation) return false;
    // The table holds ten entries; drivers listed after it is full are left out.
    if (app.driverCount >= kAppMaxDrivers) return true;
    const bool hardware = driver.hardware->flags != 0;
    AppDriverEntry entry;
    entry.d3dGuid = *driver.guid;
    entry.isHardware = hardware ? 1 : 0;
    entry.desc = hardware ? *driver.hardware : *driver.emulation;
    if (display.guid) {
        if (!hardware || f.bListEmulationOnly) return true;
        entry.ddGuid = *display.guid;
        entry.hasDdGuid = true;
        CopyName(entry.name, sizeof entry.name, display.description);
        TakeRank(kRankHardware, app.driverCount, &f.bestRank, &app.bestDriver);
        app.driverTable[app.driverCount++] = entry;
        return true;
    }
    int rank = 0;
    if (hardware) {
        CopyName(entry.name, sizeof entry.name, platform::Utf8ToCp1251("Первичный 3D видеоадаптер"));
        rank = kRankHardware;
    } else if (driver.kind == DeviceKind::RgbEmulation) {
        return true;
    } else if (driver.kind == DeviceKind::RampEmulation) {
        CopyName(entry.name, sizeof entry.name, platform::Utf8ToCp1251("Ramp Software эмуляция"));
        rank = kRankRamp;
    } else if (driver.kind == DeviceKind::MmxEmulation) {
        CopyName(entry.name, sizeof entry.name, platform::Utf8ToCp1251("MMX программная эмуляц."));
        rank = kRankMmx;
    } else {
        CopyName(entry.name, sizeof entry.name, driver.description);
    }
    if (rank) {
        TakeRank(rank, app.driverCount, &f.bestRank, &app.bestDriver);
        TakeRank(rank, app.driverCount, &f.primaryRank, &app.defaultDriver);
    }
    app.driverTable[app.driverCount++] = entry;
    return true;
}

int D3DAppEnumDevices(uint32_t flags) {
    FrameModule& f = Frame();
    if (!f.appState) {
        SetD3DErrorString("The frame was given no application state for its driver table.\n");
        return 0;
    }
    AppState& app = *f.appState;
    const FrameDisplayDeviceInfo primary{nullptr, kPrimaryDisplayDescription};
    if (flags & D3DAPP_ENUM_LIST) {
        f.bListing = true;
        f.bListEmulationOnly = (flags & D3DAPP_ENUM_EMULATIONONLY) != 0;
        f.bestRank = f.primaryRank = 0;
        app.driverCount = 0;
        DDEnumCallback(primary);
        f.bListing = false;
        return 1;
    }
    // Create mode: the display device of the requested entry.
    if (app.requestedDriver < 0 || app.requestedDriver >= app.driverCount) {
        SetD3DErrorString("The requested driver %d is not in the list of %d drivers.\n", int(app.requestedDriver),
                          int(app.driverCount));
        return 0;
    }
    if (app.driverTable[app.requestedDriver].ddGuidPtr() != primary.guid) {
        SetD3DErrorString("No DirectDraw device matches the requested driver.\n");
        return 0;
    }
    f.info.lpDD = std::make_unique<platform::DisplayDevice>();
    f.info.bIsPrimary = true;
    app.driverInUse = app.requestedDriver;
    f.info.lpDD->SystemPalette(f.DefaultPalette);
    std::copy(std::begin(f.DefaultPalette), std::end(f.DefaultPalette), f.PaletteEntries);
    return 1;
}

int32_t D3DAppBPPToDDBD(int32_t bpp) {
    using namespace platform::device3d;
    switch (bpp) {
    case 1: return kDepth1;
    case 2: return kDepth2;
    case 4: return kDepth4;
    case 8: return kDepth8;
    case 16: return kDepth16;
    case 24: return kDepth24;
    case 32: return kDepth32;
    default: return D3DAPP_NONE;
    }
}

void AcceptDisplayModes(const std::vector<platform::DisplayMode>& modes) {
    D3DAppInfo& info = Frame().info;
    info.NumModes = 0;
    for (const platform::DisplayMode& m : modes) {
        if (info.NumModes >= D3DAPP_MAXMODES) break;
        if (m.width > 1024 || m.height > 768) continue;
        info.Mode[info.NumModes++] = D3DAppMode{m.width, m.height, m.bitsPerPixel, false};
    }
    std::stable_sort(info.Mode, info.Mode + info.NumModes, [](const D3DAppMode& a, const D3DAppMode& b) {
        if (a.bpp != b.bpp) return a.bpp > b.bpp;
        if (a.w != b.w) return a.w > b.w;
        return a.h > b.h;
    });
    info.CurrMode = 0;
    for (int32_t i = 0; i < info.NumModes; ++i)
        if (info.Mode[i].w == 640 && info.Mode[i].h == 480 && info.Mode[i].bpp == 16) info.CurrMode = i;
    info.CurrModeInfo = info.NumModes ? info.Mode[info.CurrMode] : D3DAppMode{};
}

int EnumDisplayModes() {
    D3DAppInfo& info = Frame().info;
    AcceptDisplayModes(info.lpDD->DisplayModes());
    return 1;
}

int GetDesktopMode() {
    D3DAppInfo& info = Frame().info;
    platform::SurfaceDesc desc;
    const platform::VideoResult r = info.lpDD->GetDisplayMode(&desc);
    if (platform::Failed(r)) return FrameFail(r, "Getting the current display mode failed.\n%s");
    info.DesktopMode.w = desc.width;
    info.DesktopMode.h = desc.height;
    info.DesktopMode.bpp = platform::DescribeFormat(desc.format).bitsPerPixel;
    return 1;
}

platform::VideoResult CreateSurfaceMem(platform::SurfaceDesc desc, std::shared_ptr<platform::Surface>* out) {
    const D3DAppInfo& info = Frame().info;
    if (!info.lpDD) return platform::kErrInvalidArg;
    if (info.bOnlySystemMemory) {
        desc.fields |= platform::kDescCaps;
        desc.caps |= platform::kCapsSystemMemory;
    }
    return info.lpDD->CreateSurface(desc, out);
}

platform::VideoResult D3DAppCreateSurface(const platform::SurfaceDesc& desc, std::shared_ptr<platform::Surface>* out) {
    return CreateSurfaceMem(desc, out);
}

platform::VideoResult GetSurfDesc(platform::SurfaceDesc* desc, platform::Surface* surface) {
    *desc = platform::SurfaceDesc{};
    if (!surface) return platform::kErrInvalidArg;
    return surface->GetSurfaceDesc(desc);
}

namespace {

void ReleaseBuffers() {
    FrameModule& f = Frame();
    f.lpClipper.reset();
    f.info.lpBackBuffer.reset();
    f.info.lpFrontBuffer.reset();
}

int FailBuffers(platform::VideoResult r, const char* text) {
    ReleaseBuffers();
    return FrameFail(r, text);
}

}  // namespace

int CreateBuffers(platform::Window* window, int32_t width, int32_t height, int32_t /*depth*/, bool fullscreen) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    ReleaseBuffers();
    width = std::max(width, 50);
    height = std::max(height, 50);
    f.szBuffers = {width, height};
    platform::VideoResult r;
    if (fullscreen) {
        platform::SurfaceDesc desc;
        desc.fields = platform::kDescCaps | platform::kDescBackBufferCount;
        desc.caps = platform::kCapsPrimary | platform::kCapsFlip | platform::kCapsComplex | platform::kCaps3DDevice;
        desc.backBufferCount = 1;
        r = CreateSurfaceMem(desc, &info.lpFrontBuffer);
        if (platform::Failed(r)) return FailBuffers(r, "CreateSurface for fullscreen flipping surface failed.\n%s");
        r = info.lpFrontBuffer->GetAttachedSurface(platform::kCapsBackBuffer, &info.lpBackBuffer);
        if (platform::Failed(r)) return FailBuffers(r, "GetAttachedSurface failed to get back buffer.\n%s");
        platform::SurfaceDesc back;
        r = GetSurfDesc(&back, info.lpBackBuffer.get());
        if (platform::Failed(r)) return FailBuffers(r, "Failed to get surface description of back buffer.\n%s");
    } else {
        platform::SurfaceDesc front;
        front.fields = platform::kDescCaps;
        front.caps = platform::kCapsPrimary;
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
    f.bPaletteAttached = true;
    return 1;
}

namespace {

void ReleaseZBuffer() {
    D3DAppInfo& info = Frame().info;
    if (info.lpZBuffer && info.lpBackBuffer) info.lpBackBuffer->DeleteAttachedSurface(info.lpZBuffer.get());
    info.lpZBuffer.reset();
}

}  // namespace

int CreateZBuffer(int32_t width, int32_t height, int32_t driver) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    ReleaseZBuffer();
    if (f.appState && f.appState->zBufferWanted == 0) return 1;
    if (driver < 0 || driver >= info.NumDrivers) return 1;
    const D3DAppDriver& d = info.Driver[driver];
    if (!d.Desc.zBufferDepths) return 1;
    int32_t bits = 0;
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
    platform::VideoResult r = info.lpDD->CreateSurface(desc, &info.lpZBuffer);
    if (platform::Failed(r)) return fail(r, "CreateSurface for Z-buffer failed.\n%s");
    r = info.lpBackBuffer->AddAttachedSurface(info.lpZBuffer);
    if (platform::Failed(r)) {
        info.lpZBuffer.reset();
        return FrameFail(r, "AddAttachedBuffer failed for Z-Buffer.\n%s");
    }
    platform::SurfaceDesc z;
    r = GetSurfDesc(&z, info.lpZBuffer.get());
    if (platform::Failed(r)) return fail(r, "Failed to get surface description of Z buffer.\n%s");
    info.bZBufferInVideo = (z.caps & platform::kCapsVideoMemory) != 0;
    if (d.bIsHardware && !info.bZBufferInVideo) {
        ReleaseZBuffer();
        SetD3DErrorString("Could not fit the Z-buffer in video memory for this hardware device.\n");
        return 0;
    }
    return 1;
}

int ClearBuffers() {
    D3DAppInfo& info = Frame().info;
    platform::BltFx fx;
    fx.fillColor = 0;
    const uint32_t flags = platform::kBltColorFill | platform::kBltWait;
    platform::SurfaceDesc desc;
    if (info.lpFrontBuffer) {
        platform::VideoResult r = GetSurfDesc(&desc, info.lpFrontBuffer.get());
        if (platform::Failed(r))
            return FrameFail(r, "Failure getting the surface description of the front buffer before clearing.\n%s");
        r = info.lpFrontBuffer->Blt(nullptr, nullptr, nullptr, flags, &fx);
        if (platform::Failed(r)) return FrameFail(r, "Clearing the front buffer failed.\n%s");
    }
    if (info.lpBackBuffer) {
        platform::VideoResult r = GetSurfDesc(&desc, info.lpBackBuffer.get());
        if (platform::Failed(r))
            return FrameFail(
                r, "Failure while getting the surface description of the back buffer before clearing.\n%s");
        r = info.lpBackBuffer->Blt(nullptr, nullptr, nullptr, flags, &fx);
        if (platform::Failed(r)) return FrameFail(r, "Clearing the back buffer failed.\n%s");
    }
    return 1;
}

int SetCoopLevel(platform::Window* window, bool fullscreen) {
    FrameModule& f = Frame();
    f.bIgnoreSize = true;
    const uint32_t level =
        fullscreen ? (platform::kCoopExclusive | platform::kCoopFullscreen) : platform::kCoopNormal;
    const platform::VideoResult r = f.info.lpDD->SetCooperativeLevel(window, level);
    f.bIgnoreSize = false;
    if (platform::Failed(r))
        return FrameFail(r, fullscreen ? "SetCooperativeLevel to fullscreen failed.\n%s"
                                       : "SetCooperativeLevel to normal failed.\n%s");
    f.info.bFullscreen = fullscreen;
    return 1;
}

int SetDisplayMode(int32_t width, int32_t height, int32_t depth) {
    FrameModule& f = Frame();
    f.info.CurrModeInfo.w = width;
    f.info.CurrModeInfo.h = height;
    f.info.CurrModeInfo.bpp = depth;
    f.bIgnoreSize = true;
    const platform::VideoResult r = f.info.lpDD->SetDisplayMode(width, height, depth);
    f.bIgnoreSize = false;
    if (platform::Failed(r)) {
        f.LastError = r;
        SetD3DErrorString("SetDisplayMode to %dx%dx%d failed\n%s", int(width), int(height), int(depth),
                          D3DAppErrorToString(r));
        return 0;
    }
    return 1;
}

int RestoreDisplayMode() {
    FrameModule& f = Frame();
    f.bIgnoreSize = true;
    const platform::VideoResult r = f.info.lpDD->RestoreDisplayMode();
    f.bIgnoreSize = false;
    if (platform::Failed(r)) return FrameFail(r, "RestoreDisplayMode failed.\n%s");
    return 1;
}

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
