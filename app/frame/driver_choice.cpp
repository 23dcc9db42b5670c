// The rules that choose a 3-D driver and a display mode and check that they fit together.
#include "app/frame/frame_state.h"

// A driver whose mask holds kDepth16 and kDepth32 passes for 16 and fails for 8. A driver number
// out of range is simply false, so callers need no check of their own.
bool DriverRendersAt(int32_t driver, int32_t bpp) {
    const D3DAppInfo& info = Frame().info;
    if (driver < 0 || driver >= info.NumDrivers) return false;
    return (info.Driver[driver].Desc.renderDepths & uint32_t(D3DAppBPPToDDBD(bpp))) != 0;
}

// Picks a driver that renders at one or more of the given depths. The application's requested
// driver wins if it qualifies, otherwise the first that does. The return value is 1 even without a
// match, so callers must test the driver for D3DAPP_NONE.
int PickDriverForDepth(int32_t* driver, uint32_t depthFlags) {
    const FrameModule& f = Frame();
    const D3DAppInfo& info = f.info;
    // Stays null when there is no valid request. Drivers are matched by GUID because the
    // application's table and this one are numbered separately.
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

// Prefers 640x480x16 if its depth is allowed, else takes the first allowed mode, which in the
// sorted table is the deepest and then the largest. As with the driver, finding none shows only as
// D3DAPP_NONE.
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
    for (int32_t i = 0; i < info.NumModes; ++i)
        info.Mode[i].bThisDriverCanDo = DriverRendersAt(driver, info.Mode[i].bpp);
    // CurrModeInfo is a copy of the table entry, so its flag must be refreshed separately. The
    // range check covers an empty mode table, where CurrMode is 0.
    if (info.CurrMode >= 0 && info.CurrMode < info.NumModes)
        info.CurrModeInfo.bThisDriverCanDo = info.Mode[info.CurrMode].bThisDriverCanDo;
    return 1;
}

// Settles a driver and a mode, either of which may be given as D3DAPP_CHOOSE. The caller's values
// are written only on success; a failure returns 0 with an error text and leaves them as they
// were.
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
                // The mode is fixed to a window, so the driver has to match the desktop's depth.
                // Since the pick guarantees that, no further check is needed.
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
            // The mode is free or its index unknown, so the driver may match any reachable depth.
            // The desktop's counts only on the primary display, as only there can a window be
            // used.
            uint32_t flags = info.bIsPrimary ? DepthFlag(info.DesktopMode.bpp) : 0;
            for (int32_t i = 0; i < info.NumModes; ++i) flags |= DepthFlag(info.Mode[i].bpp);
            PickDriverForDepth(&d, flags);
            if (d == D3DAPP_NONE) {
                SetD3DErrorString(
                    "Cannot find a D3D device driver which is compatible with the current display depth or any "
                    "supported fullscreen mode.\n");
                return 0;
            }
            // An unknown index becomes a free choice here, and with the driver now known the mode
            // is settled further down in the same pass.
            m = D3DAPP_CHOOSE;
        }
        // By now d is a concrete number, either the caller's or the one just picked, so only a
        // caller's bad number can fail here.
        if (d < 0 || d >= info.NumDrivers) {
            SetD3DErrorString("There is no D3D device driver number %d.\n", int(d));
            return 0;
        }
        if (m == D3DAPP_CHOOSE) {
            m = FirstMode640x480x16();
            if (m != D3DAPP_NONE) break;
            // Without a 640x480x16 mode, a window on the desktop comes before other full-screen
            // modes, provided the driver renders at the desktop's depth.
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
        // A fixed driver and mode are accepted if their depths agree. If driver 1 renders only at
        // 16 bits and a window is asked for on a 32-bit desktop, the test fails, the mode becomes
        // free, and the next pass takes 640x480x16 if it is listed.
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
