// The 3-D side of the frame: the 3-D object, its driver list, the device on the back buffer,
// the texture-format choice and the render state.
#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

#include "app/frame/frame_state.h"
#include "app/report/message_report.h"

namespace d3d = platform::device3d;

// Installs a fresh 3-D object in the shared frame info. CreateD3DDevice calls through it without a
// null test, so this has to run before the first device is created.
int CreateD3D() {
    Frame().info.lpD3D = std::make_unique<d3d::Direct3D>();
    return 1;
}

// Appends one device to the driver table. The desktop depth and bIsPrimary are read here to work
// out bCanDoWindow, so both must be settled before the drivers are listed. Devices beyond
// D3DAPP_MAXD3DDRIVERS are dropped, and so is hardware when bOnlyEmulation is set.
void EnumD3DDriverCallback(const d3d::DeviceInfo& device) {
    D3DAppInfo& info = Frame().info;
    if (info.NumDrivers >= D3DAPP_MAXD3DDRIVERS) return;
    // A nonzero hardware colour model is what marks a device as hardware; the same test later
    // selects which of its two descriptions is kept.
    const bool hardware = device.hardware.colorModel != 0;
    if (hardware && info.bOnlyEmulation) return;
    D3DAppDriver& d = info.Driver[info.NumDrivers];
    // The slot may hold an entry from an earlier listing. Clearing it also leaves the last byte of
    // both texts untouched by the copies below, which stop one byte short of the array.
    d = D3DAppDriver{};
    d.Guid = device.guid;
    const size_t about = std::min(sizeof d.About - 1, device.description.size());
    std::memcpy(d.About, device.description.data(), about);
    const size_t name = std::min(sizeof d.Name - 1, device.name.size());
    std::memcpy(d.Name, device.name.data(), name);
    d.bIsHardware = hardware;
    d.Desc = hardware ? device.hardware : device.emulation;
    d.bDoesTextures = (d.Desc.triangleCaps.textureCaps & d3d::kTextureCapPerspective) != 0;
    d.bDoesZBuffer = d.Desc.zBufferDepths != 0;
    // A window shares the desktop's depth, so the driver must render at exactly that depth: on a
    // 16-bit desktop, kDepth16 must be among its renderDepths. A device that is not the primary
    // display cannot do windows at all.
    d.bCanDoWindow = (d.Desc.renderDepths & uint32_t(D3DAppBPPToDDBD(info.DesktopMode.bpp))) != 0 && info.bIsPrimary;
    ++info.NumDrivers;
}

int EnumD3DDrivers() {
    D3DAppInfo& info = Frame().info;
    // Restarting the count renumbers the drivers, so a driver number kept from an earlier listing
    // may now mean another device.
    info.NumDrivers = 0;
    for (const d3d::DeviceInfo& device : d3d::EnumerateDevices()) EnumD3DDriverCallback(device);
    // Zero is stored even when no driver was found; CreateD3DDevice then refuses it, because 0 is
    // not below NumDrivers.
    info.CurrDriver = 0;
    return 1;
}

namespace {

// The lock serves only to have desc filled in with the pixel address, pitch and size, and is given
// back at once. A failed lock is not followed by an unlock.
bool ViewOf(platform::Surface* surface, platform::SurfaceDesc* desc) {
    if (platform::Failed(surface->Lock(nullptr, desc, platform::kLockWait))) return false;
    surface->Unlock();
    return true;
}

d3d::DepthView DepthOf(const platform::SurfaceDesc& d) {
    return d3d::DepthView{d.pixels, d.pitch, d.width, d.height, d.zBufferBits};
}

// The device may still be drawing into the buffers on its threads: whatever touches them
// waits for it first.
void HookBuffers() {
    D3DAppInfo& info = Frame().info;
    // The hook belongs to the current device, so it has to be installed again whenever a device is
    // created or buffers are replaced. The back buffer must exist here; the z-buffer is optional.
    std::function<void()> hook = info.lpD3DDevice->FlushHook();
    info.lpBackBuffer->SetAccessHook(hook);
    if (info.lpZBuffer) info.lpZBuffer->SetAccessHook(hook);
}

int FailDevice(d3d::Result r, const char* text) {
    // Dropping the pointer keeps a half-made device from being used: AttachDeviceToBuffers and
    // ApplyRenderState both take a null device to mean there is nothing to do.
    Frame().info.lpD3DDevice.reset();
    return FrameFail(D3DResultCode(r), text);
}

}  // namespace

// Points the existing device at the current buffers without creating it again. With no device or
// no back buffer there is nothing to attach, which counts as success.
int AttachDeviceToBuffers() {
    D3DAppInfo& info = Frame().info;
    if (!info.lpD3DDevice || !info.lpBackBuffer) return 1;
    platform::SurfaceDesc back, z;
    if (!ViewOf(info.lpBackBuffer.get(), &back))
        return FrameFail(platform::kErrSurfaceLost, "Locking the back buffer failed.\n%s");
    // A z-buffer that is absent or cannot be locked does not fail the call; the device is then
    // given a null depth view and works without one. Only the back buffer is indispensable.
    const bool hasZ = info.lpZBuffer && ViewOf(info.lpZBuffer.get(), &z);
    const d3d::DepthView depth = hasZ ? DepthOf(z) : d3d::DepthView{};
    const d3d::Result r = info.lpD3DDevice->SetRenderTarget(back.View(), hasZ ? &depth : nullptr);
    if (D3DFailed(r)) return FrameFail(D3DResultCode(r), "Setting the render target failed.\n%s");
    HookBuffers();
    return 1;
}

// Replaces the device with one for the given driver, drawing into buffers that must already exist:
// the back buffer is used without a null test. On success the hooks are installed and, for a
// driver that does textures, a texture format has been chosen.
int CreateD3DDevice(int32_t driver) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    // The old device goes before any check, so even a refused driver number leaves the frame
    // without a device.
    info.lpD3DDevice.reset();
    if (driver < 0 || driver >= info.NumDrivers) {
        SetD3DErrorString("There is no D3D device driver number %d.\n", int(driver));
        return 0;
    }
    // A hardware driver is refused unless the back buffer landed in video memory; emulation
    // drivers accept it anywhere.
    if (info.Driver[driver].bIsHardware && !info.bBackBufferInVideo) {
        SetD3DErrorString("Could not fit the rendering surfaces in video memory for this hardware device.\n");
        return 0;
    }
    info.CurrDriver = driver;
    // This copy must be in place before the texture formats are listed, because
    // ChooseTextureFormats reads bIsHardware from it.
    info.CurrDriverInfo = info.Driver[driver];
    platform::SurfaceDesc back, z;
    if (!ViewOf(info.lpBackBuffer.get(), &back))
        return FrameFail(platform::kErrSurfaceLost, "Create D3D device failed.\n%s");
    const bool hasZ = info.lpZBuffer && ViewOf(info.lpZBuffer.get(), &z);
    const d3d::DepthView depth = hasZ ? DepthOf(z) : d3d::DepthView{};
    const d3d::Result r =
        info.lpD3D->CreateDevice(info.Driver[driver].Guid, back.View(), hasZ ? &depth : nullptr, &info.lpD3DDevice);
    if (D3DFailed(r)) return FailDevice(r, "Create D3D device failed.\n%s");
    HookBuffers();
    // A driver without textures skips the listing below, so the previous driver's formats have to
    // be made unreachable here.
    info.NumTextureFormats = 0;
    if (info.Driver[driver].bDoesTextures && !EnumTextureFormats()) {
        // A device with no usable texture format is not kept, so the caller finds either a
        // complete device or none.
        info.lpD3DDevice.reset();
        return 0;
    }
    return 1;
}

namespace {

// Counts the bits of a colour mask once it is shifted down to bit 0: 0x07E0 has five trailing
// zeros, becomes 0x3F and gives 6. Zero is handled apart because its 32 trailing zeros would make
// the shift undefined.
int32_t MaskWidth(uint32_t mask) { return mask ? std::popcount(mask >> std::countr_zero(mask)) : 0; }

}  // namespace

// Fills the format table and remembers one index each for alpha, opaque and palettized textures,
// with -1 for a kind not found. The indices refer to this table and not to the device's list,
// since skipped formats take no slot.
int ChooseTextureFormats(const std::vector<d3d::TextureFormatDesc>& formats) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    int32_t alpha = -1, opaque = -1, palette = -1;
    info.NumTextureFormats = 0;
    for (const d3d::TextureFormatDesc& desc : formats) {
        // The table holds fifty formats; any the device lists beyond them are left out.
        if (info.NumTextureFormats >= D3DAPP_MAXTEXTUREFORMATS) break;
        // Palettized formats are kept only for emulation drivers, and 4-bit ones not even there.
        if (desc.palettized && (desc.bitCount == 4 || info.CurrDriverInfo.bIsHardware)) continue;
        const int32_t index = info.NumTextureFormats;
        D3DAppTextureFormat& t = info.TextureFormat[index];
        t = D3DAppTextureFormat{};
        t.Desc = desc;
        t.ddsd.fields = platform::kDescCaps | platform::kDescFormat;
        t.ddsd.caps = platform::kCapsTexture;
        t.ddsd.format = desc.format;
        if (desc.palettized) {
            t.bPalettized = true;
            t.IndexBPP = 8;
            palette = index;
        } else {
            t.RedBPP = MaskWidth(desc.redMask);
            t.GreenBPP = MaskWidth(desc.greenMask);
            t.BlueBPP = MaskWidth(desc.blueMask);
            // The alpha mask counts only when the format says its pixels carry alpha; otherwise
            // the width is 0 and the format can qualify as opaque.
            t.AlphaBPP = desc.alphaPixels ? MaskWidth(desc.alphaMask) : 0;
            const bool noAlpha = t.AlphaBPP == 0;
            if (t.RedBPP == 4 && t.GreenBPP == 4 && t.BlueBPP == 4 && t.AlphaBPP == 4) alpha = index;
            if (noAlpha && t.RedBPP == 5 && t.GreenBPP == 6 && t.BlueBPP == 5) opaque = index;
            // 5-5-5 is only a stopgap for 5-6-5. With 5-5-5 at index 0 and 5-6-5 at index 1,
            // opaque goes from 0 to 1; in the reverse order it stays 0, because opaque is no
            // longer negative.
            if (noAlpha && t.RedBPP == 5 && t.GreenBPP == 5 && t.BlueBPP == 5 && opaque < 0) opaque = index;
        }
        ++info.NumTextureFormats;
    }
    if (f.appState) {
        f.appState->alphaTextureFormat = alpha;
        f.appState->opaqueTextureFormat = opaque;
        f.appState->paletteTextureFormat = palette;
    }
    // Alpha is preferred, then opaque, then palettized. With opaque at 1 and alpha at 2 the
    // current format is 2, while the application state still holds both.
    const int32_t chosen = alpha >= 0 ? alpha : opaque >= 0 ? opaque : palette;
    if (chosen < 0) {
        // The one failure the frame shows itself; the last error stays empty so that the
        // caller, which reports the last error, does not show it a second time.
        MessageReport("No Valid Texture formats found for this device!  Exiting!");
        Frame().LastErrorText[0] = '\0';
        return 0;
    }
    info.CurrTextureFormat = chosen;
    info.CurrTextureFormatInfo = info.TextureFormat[chosen];
    return 1;
}

// The pointer leads into the shared table, so its contents change when the formats are listed
// again. The bound is the number of formats in use, which keeps leftovers from a longer earlier
// list out of reach.
const D3DAppTextureFormat* D3DAppGetTextureFormat(int32_t index) {
    const D3DAppInfo& info = Frame().info;
    if (index < 0 || index >= info.NumTextureFormats) return nullptr;
    return &info.TextureFormat[index];
}

// Needs a live device. The application's indices are set to -1 before the device is asked, so they
// do not refer to the former table in the meantime.
int EnumTextureFormats() {
    FrameModule& f = Frame();
    if (f.appState) {
        f.appState->alphaTextureFormat = -1;
        f.appState->opaqueTextureFormat = -1;
        f.appState->paletteTextureFormat = -1;
    }
    return ChooseTextureFormats(f.info.lpD3DDevice->EnumTextureFormats());
}

namespace {

// The states above were set behind the batch renderer's back: its cache words take what the
// device now holds, so that the next batch sets exactly the states that differ. (Resetting them
// to fixed values would let a batch skip a state the device holds differently.)
void TakeRenderCaches(const d3d::Device& dev, AppState& app) {
    auto value = [&dev](d3d::RenderState state) {
        // Starts at zero so that a query which writes nothing still yields a defined value.
        uint32_t v = 0;
        dev.GetRenderState(state, &v);
        return v;
    };
    app.cacheAlphaBlend = value(d3d::RenderState::AlphaBlendEnable);
    app.cacheColorKey = value(d3d::RenderState::ColorKeyEnable);
    app.cacheFog = value(d3d::RenderState::FogEnable);
    app.cacheShadeMode = value(d3d::RenderState::ShadeMode);
    app.cacheZWrite = value(d3d::RenderState::ZWriteEnable);
}

}  // namespace

// Sends the frame's render settings to the device inside a scene of its own, so it must not be
// called while another scene is open. Without a viewport or device it succeeds and does nothing.
int ApplyRenderState() {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    if (!info.lpD3DViewport || !info.lpD3DDevice) return 1;
    d3d::Device& dev = *info.lpD3DDevice;
    const D3DAppRenderState& s = f.renderState;
    d3d::Result r = dev.BeginScene();
    if (D3DFailed(r)) return FrameFail(D3DResultCode(r), "BeginScene failed in SetRenderState.\n%s");
    r = dev.SetCurrentViewport(info.lpD3DViewport);
    if (D3DFailed(r)) {
        // The scene is already open here and has to be closed on this way out too.
        dev.EndScene();
        return FrameFail(D3DResultCode(r), "SetViewport failed in SetRenderState.\n%s");
    }
    using RS = d3d::RenderState;
    // Single states the device refuses keep their old value; the order is the device's contract.
    const std::pair<RS, uint32_t> states[] = {
        {RS::ShadeMode, s.ShadeMode},
        {RS::TexturePerspective, s.bPerspCorrect},
        {RS::ZEnable, (s.bZBufferOn && info.CurrDriverInfo.bDoesZBuffer) ? 1u : 0u},
        {RS::ZWriteEnable, s.bZBufferOn},
        {RS::ZFunc, d3d::kCmpLessEqual},
        {RS::TextureMag, s.TextureFilter},
        {RS::TextureMin, s.TextureFilter},
        {RS::TextureMapBlend, s.TextureBlend},
        {RS::FillMode, s.FillMode},
        {RS::DitherEnable, s.bDithering},
        {RS::SpecularEnable, s.bSpecular},
        {RS::Antialias, s.bAntialiasing},
        {RS::FogEnable, s.bFogEnabled},
        {RS::FogColor, s.FogColor},
        {RS::AlphaBlendEnable, 0},
        {RS::ColorKeyEnable, 0},
        {RS::DestBlend, d3d::kBlendBothSrcAlpha},
        {RS::CullMode, d3d::kCullCounterClockwise},
        {RS::AlphaRef, 0},
        {RS::AlphaFunc, d3d::kCmpAlways},
    };
    for (const auto& [state, value] : states) dev.SetRenderState(state, value);
    // With fog off the mode is forced to none, whatever FogMode holds; the start and end distances
    // are sent regardless.
    dev.SetLightState(d3d::LightState::FogMode, s.bFogEnabled ? s.FogMode : d3d::kFogNone);
    dev.SetLightState(d3d::LightState::FogStart, d3d::FloatBits(s.FogStart));
    dev.SetLightState(d3d::LightState::FogEnd, d3d::FloatBits(s.FogEnd));
    // Has to follow all the state changes above. Because the values are read back from the device,
    // a state it refused enters the cache with its old value.
    if (f.appState) TakeRenderCaches(dev, *f.appState);
    r = dev.EndScene();
    if (D3DFailed(r)) return FrameFail(D3DResultCode(r), "EndScene failed in SetRenderState.\n%s");
    return 1;
}
