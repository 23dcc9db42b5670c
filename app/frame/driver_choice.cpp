// The frame's defaults, the device callbacks, the driver and mode choice rules, the dirty
// rectangles and the window sizes.
#include <algorithm>
#include <cstring>

#include "app/frame/frame_state.h"

void ResetD3DFrameDefaults() {
    FrameModule& f = Frame();
    char names[D3DAPP_MAXTEXTURES][50];
    std::memcpy(names, f.info.ImageFile, sizeof names);
    ReleaseAllTextures();
    ReleaseSurfacesAndDevice();
    f.info.lpD3DViewport.reset();
    f.info.lpD3D.reset();
    f.info.lpDD.reset();
    f.info = D3DAppInfo{};
    std::memcpy(f.info.ImageFile, names, sizeof names);
    f.renderState = D3DAppRenderState{};
    D3DAppRenderState& s = f.renderState;
    s.ShadeMode = platform::device3d::kShadeGouraud;
    s.TextureFilter = platform::device3d::kFilterNearest;
    s.TextureBlend = platform::device3d::kTextureBlendModulate;
    s.FillMode = platform::device3d::kFillSolid;
    s.bSpecular = 1;
    s.FogColor = 0xC8C8C8;
    s.FogMode = platform::device3d::kFogLinear;
    s.FogStart = 79200.0f;
    s.FogEnd = 100320.0f;
    std::fill(std::begin(f.PaletteEntries), std::end(f.PaletteEntries), platform::PaletteEntry{});
    std::fill(std::begin(f.DefaultPalette), std::end(f.DefaultPalette), platform::PaletteEntry{});
    f.LastErrorText[0] = '\0';
    f.lpClipper.reset();
    f.lpPalette.reset();
    f.bPrimaryPalettized = false;
    f.bPaletteAttached = false;
    f.bIgnoreSize = false;
    f.LastError = 0;
    f.createCallback = nullptr;
    f.createContext = nullptr;
    f.destroyCallback = nullptr;
    f.destroyContext = nullptr;
}

int CallReleaseObjects() {
    FrameModule& f = Frame();
    if (f.destroyCallback && f.nCreateCallbacks > 0) {
        --f.nCreateCallbacks;
        return f.destroyCallback(f.destroyContext);
    }
    return 1;
}

int CallRestoreObjects(int32_t width, int32_t height) {
    FrameModule& f = Frame();
    if (!f.createCallback) return 1;
    ++f.nCreateCallbacks;  // counted even when it fails: the destroy callback undoes a partial create
    return f.createCallback(width, height, &f.info.lpD3DViewport, f.createContext);
}

bool DriverRendersAt(int32_t driver, int32_t bpp) {
    const D3DAppInfo& info = Frame().info;
    if (driver < 0 || driver >= info.NumDrivers) return false;
    return (info.Driver[driver].Desc.renderDepths & uint32_t(D3DAppBPPToDDBD(bpp))) != 0;
}

int PickDriverForDepth(int32_t* driver, uint32_t depthFlags) {
    const FrameModule& f = Frame();
    const D3DAppInfo& info = f.info;
    const platform::device3d::Guid* wanted = nullptr;
    if (f.appState && f.appState->requestedDriver >= 0 && f.appState->requestedDriver < f.appState->driverCount)
        wanted = f.appState->driverTable[f.appState->requestedDriver].d3dGuidPtr();
    int32_t first = D3DAPP_NONE;
    for (int32_t i = 0; i < info.NumDrivers; ++i) {
        if (!(info.Driver[i].Desc.renderDepths & depthFlags)) continue;
        if (wanted && info.Driver[i].Guid == *wanted) {
            *driver = i;
            return 1;
        }
        if (first == D3DAPP_NONE) first = i;
    }
    *driver = first;
    return 1;
}

namespace {

bool IsMode640x480x16(const D3DAppMode& m) { return m.w == 640 && m.h == 480 && m.bpp == 16; }

int32_t FirstMode640x480x16() {
    const D3DAppInfo& info = Frame().info;
    for (int32_t i = 0; i < info.NumModes; ++i)
        if (IsMode640x480x16(info.Mode[i])) return i;
    return D3DAPP_NONE;
}

uint32_t DepthFlag(int32_t bpp) { return uint32_t(D3DAppBPPToDDBD(bpp)); }

}  // namespace

int PickFullscreenMode(int32_t* mode, uint32_t depthFlags) {
    const D3DAppInfo& info = Frame().info;
    int32_t first = D3DAPP_NONE;
    for (int32_t i = 0; i < info.NumModes; ++i) {
        if (!(DepthFlag(info.Mode[i].bpp) & depthFlags)) continue;
        if (IsMode640x480x16(info.Mode[i])) {
            *mode = i;
            return 1;
        }
        if (first == D3DAPP_NONE) first = i;
    }
    *mode = first;
    return 1;
}

int MarkCompatibleModes(int32_t driver) {
    D3DAppInfo& info = Frame().info;
    for (int32_t i = 0; i < info.NumModes; ++i) info.Mode[i].bThisDriverCanDo = DriverRendersAt(driver, info.Mode[i].bpp);
    if (info.CurrMode >= 0 && info.CurrMode < info.NumModes)
        info.CurrModeInfo.bThisDriverCanDo = info.Mode[info.CurrMode].bThisDriverCanDo;
    return 1;
}

int VerifyDriverForMode(int32_t* driverInOut, int32_t* modeInOut) {
    const D3DAppInfo& info = Frame().info;
    int32_t d = *driverInOut, m = *modeInOut;
    // Each pass either settles both or turns the mode into a free choice; a second free choice
    // with a fixed driver always settles, so two passes suffice.
    for (int pass = 0; pass < 3; ++pass) {
        if (m == D3DAPP_WINDOW && !info.bIsPrimary) {
            SetD3DErrorString("Cannot render to a window when the DirectDraw device is not the primary.\n");
            return 0;
        }
        if (d == D3DAPP_CHOOSE) {
            if (m == D3DAPP_WINDOW) {
                PickDriverForDepth(&d, DepthFlag(info.DesktopMode.bpp));
                if (d == D3DAPP_NONE) {
                    SetD3DErrorString(
                        "Cannot find a D3D device driver which is compatible with the current display depth.\n");
                    return 0;
                }
                break;
            }
            if (m >= 0 && m < info.NumModes) {
                PickDriverForDepth(&d, DepthFlag(info.Mode[m].bpp));
                if (d == D3DAPP_NONE) {
                    SetD3DErrorString(
                        "Cannot find a D3D device driver which is compatible with the specified fullscreen mode.\n");
                    return 0;
                }
                break;
            }
            uint32_t flags = info.bIsPrimary ? DepthFlag(info.DesktopMode.bpp) : 0;
            for (int32_t i = 0; i < info.NumModes; ++i) flags |= DepthFlag(info.Mode[i].bpp);
            PickDriverForDepth(&d, flags);
            if (d == D3DAPP_NONE) {
                SetD3DErrorString(
                    "Cannot find a D3D device driver which is compatible with the current display depth or any "
                    "supported fullscreen mode.\n");
                return 0;
            }
            m = D3DAPP_CHOOSE;
        }
        if (d < 0 || d >= info.NumDrivers) {
            SetD3DErrorString("There is no D3D device driver number %d.\n", int(d));
            return 0;
        }
        if (m == D3DAPP_CHOOSE) {
            m = FirstMode640x480x16();
            if (m != D3DAPP_NONE) break;
            if (info.bIsPrimary && DriverRendersAt(d, info.DesktopMode.bpp)) {
                m = D3DAPP_WINDOW;
                break;
            }
            PickFullscreenMode(&m, info.Driver[d].Desc.renderDepths);
            if (m == D3DAPP_NONE) {
                SetD3DErrorString(
                    "The selected D3D device driver is not compatible with the current display depth or any "
                    "supported fullscreen modes.\n");
                return 0;
            }
            break;
        }
        if (m == D3DAPP_WINDOW) {
            if (DriverRendersAt(d, info.DesktopMode.bpp)) break;
        } else if (m >= 0 && m < info.NumModes) {
            if (DriverRendersAt(d, info.Mode[m].bpp)) break;
        }
        // An unknown mode index, or one the driver cannot render at: choose again for this driver.
        m = D3DAPP_CHOOSE;
    }
    *driverInOut = d;
    *modeInOut = m;
    return 1;
}

void ResetDirtyRects() {
    FrameModule& f = Frame();
    const platform::Rect whole{0, 0, f.info.szClient.cx, f.info.szClient.cy};
    for (FrameRectList* list : {&f.ThisExtents, &f.LastExtents, &f.ZExtents}) {
        list->count = 1;
        list->rects[0] = whole;
    }
}

void CopyRectList(FrameRectList* out, int32_t count, const platform::Rect* rects) {
    count = std::clamp(count, 0, D3DAPP_MAXCLEARRECTS);
    std::copy(rects, rects + count, out->rects);
    out->count = count;
}

namespace {

bool Overlaps(const platform::Rect& a, const platform::Rect& b) {
    const bool x = a.left < b.left ? a.right >= b.left : b.right >= a.left;
    const bool y = a.top < b.top ? a.bottom >= b.top : b.bottom >= a.top;
    return x && y;
}

platform::Rect Bound(const platform::Rect& a, const platform::Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool Inverted(const platform::Rect& r) { return r.left > r.right || r.top > r.bottom; }

}  // namespace

void MergeDirtyRects(FrameRectList* out, const FrameRectList& list1, const FrameRectList& list2) {
    struct Item {
        platform::Rect r;
        bool valid;
    };
    Item work[2 * D3DAPP_MAXCLEARRECTS];
    int n = 0;
    for (int32_t i = 0; i < std::min(list1.count, D3DAPP_MAXCLEARRECTS); ++i) {
        const platform::Rect& r = list1.rects[i];
        const bool empty = (r.left == 0 && r.right == 0) || (r.top == 0 && r.bottom == 0);
        work[n++] = {r, !empty && !Inverted(r)};
    }
    for (int32_t i = 0; i < std::min(list2.count, D3DAPP_MAXCLEARRECTS); ++i) {
        const platform::Rect& r = list2.rects[i];
        work[n++] = {r, !Inverted(r)};
    }
    for (int i = 0; i < n - 1; ++i) {
        if (!work[i].valid) continue;
        bool merged = true;
        while (merged) {
            merged = false;
            for (int j = 0; j < n; ++j) {
                if (j == i || !work[j].valid || !Overlaps(work[i].r, work[j].r)) continue;
                work[i].r = Bound(work[i].r, work[j].r);
                work[j].valid = false;
                merged = true;
                break;
            }
        }
    }
    int valid = 0;
    for (int i = 0; i < n; ++i) valid += work[i].valid;
    out->count = 0;
    if (valid <= D3DAPP_MAXCLEARRECTS) {
        for (int i = 0; i < n; ++i)
            if (work[i].valid) out->rects[out->count++] = work[i].r;
        return;
    }
    bool first = true;
    for (int i = 0; i < n; ++i) {
        if (!work[i].valid) continue;
        out->rects[0] = first ? work[i].r : Bound(out->rects[0], work[i].r);
        first = false;
    }
    out->count = 1;
}

void SizeWindowToClient(platform::Window* window, int32_t width, int32_t height, bool fromFullscreen) {
    FrameModule& f = Frame();
    f.bIgnoreSize = true;
    // The client area is the frame itself, so the window takes the client size either way.
    (void)fromFullscreen;
    window->SetClientSize(width, height);
    window->SetTopmost(false);
    f.bIgnoreSize = false;
    f.info.ptClientOrigin = window->ClientOrigin();
    f.info.szClient = {width, height};
}

void GetClientScreenRect(platform::Window* window) {
    D3DAppInfo& info = Frame().info;
    if (info.bFullscreen) {
        info.ptClientOrigin = {0, 0};
        info.szClient = {info.CurrModeInfo.w, info.CurrModeInfo.h};
    } else {
        info.ptClientOrigin = window->ClientOrigin();
        info.szClient = window->ClientSize();
    }
}
