// The frame's part of the window procedure: painting, moving, sizing, activation and the
// full-screen window's limits.
#include <algorithm>

#include "app/frame/frame_state.h"

namespace {

// Rebuilds everything that depends on the buffer size. The order matters: the device is created on
// the back buffer and z-buffer, so both come first. A failing step returns 0 and leaves the
// earlier ones in place for HandleSize to release.
int RebuildForSize(int32_t width, int32_t height) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    ReleaseSurfacesAndDevice();
    if (!CreateBuffers(info.hwnd, width, height, D3DAPP_NONE, false)) return 0;
    if (!CreatePrimaryPalette()) return 0;
    if (!CreateZBuffer(width, height, info.CurrDriver)) return 0;
    if (!CreateD3DDevice(info.CurrDriver)) return 0;
    // The textures outlive the old device, so each usable one is given a handle again now that
    // there is a new one.
    if (info.CurrDriverInfo.bDoesTextures)
        for (int i = 0; i < info.NumUsableTextures; ++i) GetTextureHandle(i);
    return 1;
}

// Handles a size message in three ways: minimizing only sets a flag, full screen or a return from
// minimized only checks for lost surfaces, and a real window resize refits or rebuilds the
// buffers. Returns 0 when the resize fails, before default processing.
int HandleSize(int64_t* result, platform::Window* window, uint32_t message, uint64_t wParam, int64_t lParam) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    if (wParam == platform::kSizeMinimized) {
        info.bMinimized = true;
    } else if (info.bFullscreen || info.bMinimized) {
        ResetDirtyRects();
        D3DAppCheckForLostSurfaces();
        info.bMinimized = false;
    } else {
        GetClientScreenRect(window);
        // Both sides are held to at least 50, so a window dragged almost shut still gets usable
        // buffers.
        const int32_t width = std::max(50, platform::PointX(uint32_t(lParam)));
        const int32_t height = std::max(50, platform::PointY(uint32_t(lParam)));
        // Stays false until the whole resize has succeeded, which keeps a paint message from
        // presenting a back buffer that is being replaced. After a failure it remains false.
        info.bRenderingIsOK = false;
        CallReleaseObjects();
        // The objects are released again because the failure may come after CallRestoreObjects has
        // begun to recreate them; they go before the device and surfaces.
        auto fail = [&]() {
            CallReleaseObjects();
            ReleaseSurfacesAndDevice();
            return 0;
        };
        // Buffers are kept while the window fits in them and is at least half their size each way.
        // With 800x600 buffers, 640x480 keeps them, 801x600 is too wide, and 390x480 rebuilds
        // because 390 is below 400.
        const bool rebuild = width > f.szBuffers.cx || height > f.szBuffers.cy || width < f.szBuffers.cx / 2 ||
                             height < f.szBuffers.cy / 2;
        if (rebuild) {
            if (!RebuildForSize(width, height)) return fail();
        } else {
            D3DAppCheckForLostSurfaces();
        }
        if (!CallRestoreObjects(width, height) || !ApplyRenderState()) return fail();
        ResetDirtyRects();
        info.bRenderingIsOK = true;
    }
    *result = window->DefaultProcessing(platform::Message{message, wParam, lParam});
    return 1;
}

}  // namespace

// Where stop is set, the message is meant to end here with the value in result; otherwise it is
// left for further handling. Only a size message can make this return 0, when HandleSize fails.
int D3DAppWindowProc(bool* stop, int64_t* result, platform::Window* window, uint32_t message, uint64_t wParam,
                     int64_t lParam) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    *stop = false;
    if (!f.bFrameActive || !window) return 1;
    switch (message) {
        case platform::kMsgPaint:
            // The back buffer is copied out only for a window whose buffers are complete. The
            // dirty rectangles are reset either way, so the next present covers the whole client
            // area.
            if (!info.bFullscreen && info.bRenderingIsOK) D3DAppShowBackBuffer(D3DAPP_WHOLE);
            ResetDirtyRects();
            *stop = true;
            *result = 1;
            break;
        case platform::kMsgMove: info.ptClientOrigin = window->ClientOrigin(); break;
        case platform::kMsgSize:
            // SetCoopLevel and the display mode calls raise this flag, because the size messages
            // they cause must not tear down the buffers in the middle of the switch.
            if (f.bIgnoreSize) break;
            *stop = true;
            return HandleSize(result, window, message, wParam, lParam);
        case platform::kMsgActivate:
            // Puts the frame's palette back on the front buffer when activation changes, provided
            // the primary is palettized and a palette was attached.
            if (f.bPaletteAttached && f.bPrimaryPalettized && info.lpFrontBuffer)
                info.lpFrontBuffer->SetPalette(f.lpPalette);
            break;
        case platform::kMsgActivateApp: info.bAppActive = wParam != 0; break;
        case platform::kMsgSetCursor:
            // From a display counter of 0 the first message brings it to -1 and leaves it. The
            // next one gets -2, which is below -1, so the cursor is shown once to return to -1.
            if (info.bFullscreen && !info.bPaused) {
                // Hidden once: the display counter stays at -1 however often the message comes.
                if (window->ShowCursor(false) < -1) window->ShowCursor(true);
                *stop = true;
                *result = 1;
            }
            break;
        case platform::kMsgGetMinMaxInfo:
            if (auto* limits = reinterpret_cast<D3DAppMinMaxInfo*>(lParam)) {
                if (info.bFullscreen) {
                    // Equal minimum and maximum fix the full-screen window at exactly the size of
                    // the current mode; a window below is limited only by the desktop size.
                    limits->minTrackSize = limits->maxTrackSize = {info.CurrModeInfo.w, info.CurrModeInfo.h};
                } else {
                    limits->maxTrackSize = {info.DesktopMode.w, info.DesktopMode.h};
                }
            }
            *stop = true;
            *result = 0;
            break;
        case platform::kMsgNcPaint:
            if (info.bFullscreen && !info.bPaused) {
                *stop = true;
                *result = 0;
            }
            break;
        case platform::kMsgMoving:
            if (info.bFullscreen) {
                // The full-screen window stays where it is.
                if (auto* rect = reinterpret_cast<platform::Rect*>(lParam))
                    *rect = {info.ptClientOrigin.x, info.ptClientOrigin.y, info.ptClientOrigin.x + info.szClient.cx,
                             info.ptClientOrigin.y + info.szClient.cy};
                *stop = true;
                *result = 1;
            }
            break;
        default: break;
    }
    return 1;
}
