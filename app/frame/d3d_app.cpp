// Creation, switching and destruction of the frame, and its per-frame calls.
#include <algorithm>
#include <cstring>

#include "app/frame/frame_state.h"

namespace d3d = platform::device3d;

namespace {

// The unwinding every failed creation or switch shares: the application lets go of its device
// objects, then the frame's own objects go in their fixed order.
void UnwindAfterFailure() {
    CallReleaseObjects();
    ReleaseAllTextures();
    ReleaseSurfacesAndDevice();
}

// The full-screen steps of creation and of a switch: the mode, the buffers and the device.
int BuildFullscreen(int32_t mode) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    // The index is used without a test here; both callers check it with ModeIndexValid first.
    const D3DAppMode m = info.Mode[mode];
    info.szClient = {m.w, m.h};
    info.ptClientOrigin = {0, 0};
    // The full-screen cooperative level is taken before the display mode is changed. CurrMode
    // follows only when both have worked, so a failure here leaves it at the earlier mode, though
    // szClient already holds the new size.
    if (!SetCoopLevel(info.hwnd, true)) return 0;
    if (!SetDisplayMode(m.w, m.h, m.bpp)) return 0;
    info.CurrMode = mode;
    info.CurrModeInfo = m;
    if (!CreateBuffers(info.hwnd, m.w, m.h, m.bpp, true)) return 0;
    return 1;
}

// The steps after the buffers, shared by creation and every switch.
int BuildDevice(int32_t zWidth, int32_t zHeight) {
    FrameModule& f = Frame();
    // The order follows what each step needs: the Z buffer is in place before the device is
    // created, and the textures come last because their handles belong to that device.
    if (!CreatePrimaryPalette()) return 0;
    if (!CreateZBuffer(zWidth, zHeight, f.info.CurrDriver)) return 0;
    if (!CreateD3DDevice(f.info.CurrDriver)) return 0;
    if (!LoadAllTextures()) return 0;
    return 1;
}

// Lets the application make its objects for the new device, then applies the stored render state,
// since a new device knows nothing of the old one's settings. A reason already left in
// LastErrorText is kept; the general text only fills an empty one.
int RestoreAfterBuild(int32_t width, int32_t height) {
    if (!CallRestoreObjects(width, height)) {
        if (!Frame().LastErrorText[0]) SetD3DErrorString("The application could not create its device objects.\n");
        return 0;
    }
    return ApplyRenderState();
}

// The special values D3DAPP_CHOOSE, D3DAPP_WINDOW and D3DAPP_NONE are all negative, so they fail
// this test as well as indices past the end of the list.
bool ModeIndexValid(int32_t m) { return m >= 0 && m < Frame().info.NumModes; }

}  // namespace

// Lists devices, modes and drivers, settles on a driver and mode, builds the buffers and then the
// device on them. bFrameActive and bRenderingIsOK become true only after the last step. The
// information block is handed out before the first check, so the caller has the pointer even when
// creation fails.
int D3DAppCreate(uint32_t flags, platform::Window* window, D3DAppCreateCallback createCallback, void* createContext,
                 D3DAppDestroyCallback destroyCallback, void* destroyContext, D3DAppInfo** infoOut) {
    FrameModule& f = Frame();
    ResetD3DFrameDefaults();
    f.bFrameActive = false;
    D3DAppInfo& info = f.info;
    if (infoOut) *infoOut = &info;
    info.bOnlySystemMemory = (flags & D3DAPP_ONLYSYSTEMMEMORY) != 0;
    // Either flag limits the frame to emulation: flag 1 sets both fields, flag 2 only this one.
    info.bOnlyEmulation = (flags & (D3DAPP_ONLYSYSTEMMEMORY | D3DAPP_ONLYEMULATION)) != 0;
    if (!window) {
        SetD3DErrorString("The frame needs a window to render into.\n");
        return 0;
    }
    // Undoes whatever part of the creation was reached. The display mode and cooperative level go
    // back before lpDD is reset, because they need the display device.
    auto fail = [&]() {
        UnwindAfterFailure();
        if (info.bFullscreen && info.lpDD) {
            RestoreDisplayMode();
            SetCoopLevel(window, false);
        }
        info.lpD3D.reset();
        info.lpDD.reset();
        return 0;
    };
    if (!D3DAppEnumDevices(info.bOnlyEmulation ? D3DAPP_ENUM_EMULATIONONLY : 0)) return fail();
    if (!GetDesktopMode() || !EnumDisplayModes() || !CreateD3D() || !EnumD3DDrivers()) return fail();
    f.createCallback = createCallback;
    f.createContext = createContext;
    f.destroyCallback = destroyCallback;
    f.destroyContext = destroyContext;
    info.hwnd = window;

    int32_t driver = D3DAPP_CHOOSE, mode = D3DAPP_CHOOSE;
    // Both values go in as D3DAPP_CHOOSE and come back decided. A mode that is neither
    // D3DAPP_WINDOW nor a listed index, such as D3DAPP_NONE, ends the creation.
    if (!VerifyDriverForMode(&driver, &mode)) return fail();
    if (mode != D3DAPP_WINDOW && !ModeIndexValid(mode)) {
        SetD3DErrorString("No display mode suits the chosen D3D device driver.\n");
        return fail();
    }
    info.CurrDriver = driver;
    GetClientScreenRect(window);
    int32_t w = info.szClient.cx, h = info.szClient.cy;
    if (mode == D3DAPP_WINDOW) {
        if (!SetCoopLevel(window, false)) return fail();
        if (!CreateBuffers(window, w, h, D3DAPP_NONE, false)) return fail();
        // A window leaves the display mode alone, so CurrMode only names a full-screen mode for
        // later. If the driver cannot render at that mode's depth another one is picked; when none
        // is found the old index stays.
        if (ModeIndexValid(info.CurrMode) && !DriverRendersAt(driver, info.Mode[info.CurrMode].bpp)) {
            int32_t m = D3DAPP_NONE;
            PickFullscreenMode(&m, info.Driver[driver].Desc.renderDepths);
            if (m != D3DAPP_NONE) info.CurrMode = m;
        }
    } else {
        // Saved before BuildFullscreen overwrites szClient with the mode's size; D3DAppWindow
        // takes the window's old size from here.
        f.szWindowBeforeFullscreen = info.szClient;
        if (!BuildFullscreen(mode)) return fail();
        w = info.szClient.cx;
        h = info.szClient.cy;
    }
    // The Z buffer matches the back buffer, which is never smaller than 50 x 50.
    if (!BuildDevice(f.szBuffers.cx, f.szBuffers.cy)) return fail();
    MarkCompatibleModes(driver);
    if (!RestoreAfterBuild(w, h)) return fail();
    ResetDirtyRects();
    f.bFrameActive = true;
    info.bRenderingIsOK = true;
    return 1;
}

// Tears down the device and buffers and builds them again in the given mode, whether the frame was
// in a window or in another full-screen mode. After a failed switch bRenderingIsOK stays false, so
// clearing and showing are refused until a later switch succeeds.
int D3DAppFullscreen(int32_t mode) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    if (!info.lpDD) {
        SetD3DErrorString("The frame has not been created.\n");
        return 0;
    }
    info.bRenderingIsOK = false;
    const bool wasFullscreen = info.bFullscreen;
    auto fail = [&]() {
        UnwindAfterFailure();
        // Only a switch that began in a window goes back to the desktop mode here.
        if (!wasFullscreen) {
            RestoreDisplayMode();
            SetCoopLevel(info.hwnd, false);
        }
        return 0;
    };
    int32_t driver = info.CurrDriver;
    if (!VerifyDriverForMode(&driver, &mode)) return fail();
    // Stored before the branch below, because D3DAppWindow builds its device from CurrDriver.
    info.CurrDriver = driver;
    // The driver cannot go full screen in any mode but suits the desktop: a window it is, of
    // the size it had before full screen, or of the present size when it is a window already.
    if (mode == D3DAPP_WINDOW)
        return wasFullscreen ? D3DAppWindow(D3DAPP_CHOOSE, D3DAPP_CHOOSE)
                             : D3DAppWindow(info.szClient.cx, info.szClient.cy);
    if (!ModeIndexValid(mode)) {
        SetD3DErrorString("No display mode suits the chosen D3D device driver.\n");
        return fail();
    }
    // The application lets go first, while the device its objects were made on still exists.
    CallReleaseObjects();
    if (wasFullscreen) ClearBuffers();
    ReleaseAllTextures();
    ReleaseSurfacesAndDevice();
    // Between two full-screen modes the saved size is left alone, so going from a window through
    // several modes still leads back to the first window size.
    if (!wasFullscreen) f.szWindowBeforeFullscreen = info.szClient;
    if (!BuildFullscreen(mode)) return fail();
    const int32_t w = info.szClient.cx, h = info.szClient.cy;
    if (!BuildDevice(w, h) || !RestoreAfterBuild(w, h)) return fail();
    ResetDirtyRects();
    info.bRenderingIsOK = true;
    return 1;
}

int D3DAppWindow(int32_t width, int32_t height) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    if (!info.bIsPrimary) {
        SetD3DErrorString(
            "It is not possible to create a D3D window with a hardware DirectDraw device.  Check the bIsPrimary flag "
            "before calling D3DAppWindow.");
        return 0;
    }
    const bool wasFullscreen = info.bFullscreen;
    // Each side is chosen by itself: from a window, 640 with D3DAPP_CHOOSE gives 640 x 320; from
    // full screen, the missing side is the saved one.
    if (width == D3DAPP_CHOOSE) width = wasFullscreen ? f.szWindowBeforeFullscreen.cx : 320;
    if (height == D3DAPP_CHOOSE) height = wasFullscreen ? f.szWindowBeforeFullscreen.cy : 320;
    // Tested after the choice and before anything is released, so a refused size leaves the
    // running frame as it was.
    if (width <= 0 || height <= 0) {
        SetD3DErrorString("A window of %d x %d cannot be made.\n", int(width), int(height));
        return 0;
    }
    info.bRenderingIsOK = false;
    CallReleaseObjects();
    if (wasFullscreen) ClearBuffers();
    ReleaseAllTextures();
    ReleaseSurfacesAndDevice();
    auto fail = [&]() {
        UnwindAfterFailure();
        return 0;
    };
    // Coming from full screen, the desktop mode returns first, then the cooperative level drops,
    // and only then is the window sized, on a desktop that has its own dimensions again.
    if (wasFullscreen && !RestoreDisplayMode()) return fail();
    if (!SetCoopLevel(info.hwnd, false)) return fail();
    SizeWindowToClient(info.hwnd, width, height, wasFullscreen);
    if (!CreateBuffers(info.hwnd, width, height, D3DAPP_NONE, false)) return fail();
    // The Z buffer has to match the buffers really made, which can be larger than the window: a 30
    // x 20 window still gets buffers of at least 50 x 50.
    const int32_t bw = f.szBuffers.cx, bh = f.szBuffers.cy;
    if (!BuildDevice(bw, bh) || !RestoreAfterBuild(bw, bh)) return fail();
    ResetDirtyRects();
    info.bRenderingIsOK = true;
    return 1;
}

// Looks for a mode that suits the new driver before changing anything, so a refusal leaves the
// running frame untouched. The rebuilding is left to D3DAppFullscreen or D3DAppWindow, which read
// the driver from CurrDriver; it is therefore stored before either is called.
int D3DAppChangeDriver(int32_t driver, uint32_t /*flags*/) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    int32_t mode = info.bFullscreen ? info.CurrMode : D3DAPP_WINDOW;
    if (!VerifyDriverForMode(&driver, &mode)) return 0;
    if (driver == D3DAPP_NONE || mode == D3DAPP_NONE) {
        SetD3DErrorString("No display mode suits the chosen D3D device driver.\n");
        return 0;
    }
    info.CurrDriver = driver;
    MarkCompatibleModes(driver);
    if (mode != D3DAPP_WINDOW) return D3DAppFullscreen(mode);
    const int ok = info.bFullscreen ? D3DAppWindow(D3DAPP_CHOOSE, D3DAPP_CHOOSE)
                                    : D3DAppWindow(info.szClient.cx, info.szClient.cy);
    if (!ok) return 0;
    if (ModeIndexValid(info.CurrMode) && !DriverRendersAt(driver, info.Mode[info.CurrMode].bpp)) {
        int32_t m = D3DAPP_NONE;
        PickFullscreenMode(&m, info.Driver[driver].Desc.renderDepths);
        if (m != D3DAPP_NONE) info.CurrMode = m;
    }
    return 1;
}

namespace {

// Takes the frame down for both D3DAppDestroy and D3DAppRelease. Only the first forgets the window
// and runs the return to the desktop mode; the second keeps hwnd.
int ReleaseFrame(bool destroy) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    // Copied before hwnd is cleared, because SetCoopLevel further down still needs the window.
    platform::Window* window = info.hwnd;
    info.bRenderingIsOK = false;
    if (destroy) info.hwnd = nullptr;
    // Everything goes even when the application fails to let go of its objects, so that the
    // display mode is never left switched.
    const int released = CallReleaseObjects();
    ReleaseAllTextures();
    ReleaseSurfacesAndDevice();
    if (destroy && info.bFullscreen && info.lpDD) {
        RestoreDisplayMode();
        SetCoopLevel(window, false);
    }
    FreeSearchPath();
    info.lpD3DViewport.reset();
    info.lpD3D.reset();
    info.lpDD.reset();
    f.bFrameActive = false;
    // Reported last, so a result of 0 here does not mean that the frame still stands: its device
    // and surfaces are gone either way.
    if (!released) {
        SetD3DErrorString("The application could not release its device objects.\n");
        return 0;
    }
    return 1;
}

}  // namespace

int D3DAppDestroy() { return ReleaseFrame(true); }
int D3DAppRelease() { return ReleaseFrame(false); }

int D3DAppClearBackBuffer(uint32_t flags) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    if (!info.bRenderingIsOK) {
        SetD3DErrorString("Cannot call D3DAppClearBackBuffer while bRenderingIsOK is FALSE.\n");
        return 0;
    }
    if (!info.lpD3DViewport) return FrameFail(D3DResultCode(d3d::Result::NoViewport), "Viewport clear failed.\n%s");
    if (flags & D3DAPP_WHOLE) {
        const platform::Rect whole{0, 0, info.szClient.cx, info.szClient.cy};
        const uint32_t what = d3d::kClearTarget | (f.renderState.bZBufferOn ? d3d::kClearZBuffer : 0u);
        const d3d::Result r = info.lpD3DViewport->Clear(1, &whole, what);
        if (D3DFailed(r)) return FrameFail(D3DResultCode(r), "Viewport clear failed.\n%s");
        return 1;
    }
    // Colour and depth have separate lists because a flip exchanges the colour buffers while there
    // is one Z buffer. After a full-screen show ThisExtents can describe an older frame, but
    // ZExtents still describes the latest one.
    d3d::Result r = info.lpD3DViewport->Clear(uint32_t(f.ThisExtents.count), f.ThisExtents.rects, d3d::kClearTarget);
    if (D3DFailed(r)) return FrameFail(D3DResultCode(r), "Viewport clear of back buffer failed.\n%s");
    r = info.lpD3DViewport->Clear(uint32_t(f.ZExtents.count), f.ZExtents.rects, d3d::kClearZBuffer);
    if (D3DFailed(r)) return FrameFail(D3DResultCode(r), "Viewport clear of Z buffer failed.\n%s");
    return 1;
}

// Records where the coming frame draws. A list of rectangles leaves LastExtents alone, since that
// still describes the frame before; D3DAPP_WHOLE sets it too, so the whole area counts as changed
// in both frames.
int D3DAppRenderExtents(int32_t count, const platform::Rect* rects, uint32_t flags) {
    FrameModule& f = Frame();
    // The limit is tested even with D3DAPP_WHOLE: 30 rectangles pass and 31 fail. A count of 0
    // without a list is allowed further down and means that nothing is drawn.
    if (count > D3DAPP_MAXCLEARRECTS) {
        SetD3DErrorString("The number of clear rectangles exceeded D3DAPP_MAXCLEARRECTS.");
        return 0;
    }
    if (flags & D3DAPP_WHOLE) {
        const platform::Rect whole{0, 0, f.info.szClient.cx, f.info.szClient.cy};
        CopyRectList(&f.ThisExtents, 1, &whole);
        CopyRectList(&f.LastExtents, 1, &whole);
        CopyRectList(&f.ZExtents, 1, &whole);
        return 1;
    }
    if (count < 0 || (count > 0 && !rects)) {
        SetD3DErrorString("D3DAppRenderExtents was given %d rectangles without a list.\n", int(count));
        return 0;
    }
    CopyRectList(&f.ThisExtents, count, rects);
    CopyRectList(&f.ZExtents, count, rects);
    return 1;
}

namespace {

// Both presenting surfaces came back from a loss: start them black.
void RestoreBuffers() {
    D3DAppInfo& info = Frame().info;
    if (info.lpFrontBuffer) info.lpFrontBuffer->Restore();
    if (info.lpBackBuffer) info.lpBackBuffer->Restore();
    ClearBuffers();
}

// A flip exchanges the buffers' memory; the device draws into whatever is the back buffer now.
int FlipBuffers(bool* lost) {
    D3DAppInfo& info = Frame().info;
    *lost = false;
    const platform::VideoResult r = info.lpFrontBuffer->Flip(nullptr, platform::kFlipWait);
    if (r == platform::kErrSurfaceLost) {
        *lost = true;
        // The picture went with the surface memory, so this frame is dropped and the call still
        // counts as a success. No flip took place, so the device is not attached again.
        RestoreBuffers();
        return 1;
    }
    if (platform::Failed(r)) return FrameFail(r, "Flipping complex display surface failed.\n%s");
    return AttachDeviceToBuffers();
}

// Copies one rectangle of the back buffer to the window's place on the front buffer; a
// rectangle is cut to what both buffers hold, and an empty one copies nothing.
int BlitToFront(platform::Rect r) {
    D3DAppInfo& info = Frame().info;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    // The right edge is cut so that the shifted copy still ends on the front buffer. With a front
    // buffer 800 wide and the client origin at x = 300, a rectangle 640 wide ends at 500, and its
    // copy at 800.
    r.right = std::min(
        {r.right, info.szClient.cx, info.lpBackBuffer->Width(), info.lpFrontBuffer->Width() - info.ptClientOrigin.x});
    r.bottom = std::min({r.bottom, info.szClient.cy, info.lpBackBuffer->Height(),
                         info.lpFrontBuffer->Height() - info.ptClientOrigin.y});
    if (r.left >= r.right || r.top >= r.bottom) return 1;
    const platform::Rect dst{r.left + info.ptClientOrigin.x, r.top + info.ptClientOrigin.y,
                             r.right + info.ptClientOrigin.x, r.bottom + info.ptClientOrigin.y};
    const platform::VideoResult res =
        info.lpFrontBuffer->Blt(&dst, info.lpBackBuffer.get(), &r, platform::kBltWait, nullptr);
    if (res == platform::kErrSurfaceLost) {
        RestoreBuffers();
        return 1;
    }
    if (platform::Failed(res)) return FrameFail(res, "Blt of back buffer to front buffer failed.\n%s");
    return 1;
}

}  // namespace

int D3DAppShowBackBuffer(uint32_t flags) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    if (!info.bRenderingIsOK) {
        SetD3DErrorString("Cannot call D3DAppShowBackBuffer while bRenderingIsOK is FALSE.\n");
        return 0;
    }
    // While paused nothing is presented and the dirty lists stay as they are, yet the caller gets
    // a success.
    if (info.bPaused) return 1;
    if (info.bFullscreen) {
        bool lost = false;
        if (!FlipBuffers(&lost)) return 0;
        // After a flip in video memory the new back buffer holds the frame before, so the lists
        // change places and the next clear wipes what is really there. Otherwise ThisExtents stays
        // and LastExtents becomes its copy, as in a window.
        if (info.bBackBufferInVideo)
            std::swap(f.ThisExtents, f.LastExtents);
        else
            f.LastExtents = f.ThisExtents;
        return 1;
    }
    FrameRectList list;
    if (flags & D3DAPP_WHOLE) {
        list.count = 1;
        list.rects[0] = {0, 0, info.szClient.cx, info.szClient.cy};
    } else {
        // Both frames' areas have to be copied: where something was drawn last time and not now,
        // the front buffer still shows the old picture until the cleared background covers it.
        MergeDirtyRects(&list, f.LastExtents, f.ThisExtents);
    }
    for (int32_t i = 0; i < list.count; ++i)
        if (!BlitToFront(list.rects[i])) return 0;
    f.LastExtents = f.ThisExtents;
    return 1;
}

// Presents the whole client area without looking at bPaused or bRenderingIsOK, and without
// touching the dirty lists. It needs only the two buffers, which are tested first.
int D3DAppFlip() {
    D3DAppInfo& info = Frame().info;
    if (!info.lpFrontBuffer || !info.lpBackBuffer) {
        SetD3DErrorString("Cannot flip before the frame has its buffers.\n");
        return 0;
    }
    if (info.bFullscreen) {
        bool lost = false;
        return FlipBuffers(&lost);
    }
    return BlitToFront({0, 0, info.szClient.cx, info.szClient.cy});
}

// Restoring gives a surface its memory back but not its contents. The buffers are therefore
// cleared, and the restored textures loaded again one by one. The application's own hook runs only
// when the front, back or Z buffer was lost; a lost texture alone does not call it.
int D3DAppCheckForLostSurfaces() {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    bool restored = false;
    for (platform::Surface* s : {info.lpFrontBuffer.get(), info.lpBackBuffer.get(), info.lpZBuffer.get()}) {
        // IsLost gives a result code, so success means that the surface still has its memory.
        if (!s || platform::Succeeded(s->IsLost())) continue;
        const platform::VideoResult r = s->Restore();
        if (platform::Failed(r)) return FrameFail(r, "Restoring of a lost surface failed.\n%s");
        restored = true;
    }
    if (restored) {
        ClearBuffers();
        if (f.restoreObjectSurfaces && !f.restoreObjectSurfaces())
            return FrameFail(f.LastError, "Restoring of a lost surface failed.\n%s");
    }
    for (int i = 0; i < info.NumUsableTextures; ++i) {
        platform::Surface* s = info.lpTextureSurf[i].get();
        if (!s || platform::Succeeded(s->IsLost())) continue;
        const platform::VideoResult r = s->Restore();
        if (platform::Failed(r)) return FrameFail(r, "Restoring of a lost surface failed.\n%s");
        if (!ReloadTextureSurf(i)) return FrameFail(f.LastError, "Restoring of a lost surface failed.\n%s");
    }
    return 1;
}

// A null state applies the stored one again. While rendering is not OK the new state is only
// stored; RestoreAfterBuild applies it once a device has been built.
int D3DAppSetRenderState(const D3DAppRenderState* state) {
    FrameModule& f = Frame();
    if (state) f.renderState = *state;
    if (f.info.bRenderingIsOK) return ApplyRenderState();
    return 1;
}

int D3DAppGetRenderState(D3DAppRenderState* state) {
    if (!state) {
        SetD3DErrorString("D3DAppGetRenderState was given nowhere to copy the render state.\n");
        return 0;
    }
    *state = Frame().renderState;
    return 1;
}

int D3DAppChangeTextureFormat(int32_t format) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    if (format < 0 || format >= info.NumTextureFormats) {
        SetD3DErrorString("There is no texture format number %d.\n", int(format));
        return 0;
    }
    // The index has been checked by now, so a wrong number costs nothing. From here on a failure
    // leaves no textures loaded and bRenderingIsOK false.
    info.bRenderingIsOK = false;
    ReleaseAllTextures();
    info.CurrTextureFormat = format;
    info.CurrTextureFormatInfo = info.TextureFormat[format];
    if (!LoadAllTextures()) {
        ReleaseAllTextures();
        return 0;
    }
    info.bRenderingIsOK = true;
    return 1;
}

// Changes only the handles that are handed out; the surfaces and texture objects stay loaded.
// Enabling copies the saved handles back, so nothing has to be read again.
int D3DAppDisableTextures(bool disable) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    if (disable == info.bTexturesDisabled) return 1;
    info.bTexturesDisabled = disable;
    if (disable) {
        std::fill(info.TextureHandle, info.TextureHandle + std::clamp(info.NumTextures, 0, D3DAPP_MAXTEXTURES), 0u);
    } else {
        std::copy(std::begin(f.SavedTextureHandle), std::end(f.SavedTextureHandle), info.TextureHandle);
    }
    return 1;
}

int D3DAppPause(bool pause) {
    FrameModule& f = Frame();
    D3DAppInfo& info = f.info;
    // Set before the palette and surface steps, so D3DAppShowBackBuffer obeys the new setting even
    // when one of them fails.
    info.bPaused = pause;
    const bool palettized = info.bFullscreen && f.bPrimaryPalettized && f.lpPalette;
    if (pause) {
        if (!info.bFullscreen) return 1;
        if (palettized) {
            // The full palette is saved first, and the end of the pause writes it back from
            // PaletteEntries. In the mixed palette entries 10 to 245 are the game's, while 0 to 9
            // and 246 to 255 stay the defaults.
            platform::VideoResult r = f.lpPalette->GetEntries(0, 256, f.PaletteEntries);
            if (platform::Failed(r)) return FrameFail(r, "Getting palette entries before a pause failed.\n%s");
            // The desktop gets its twenty system colours back around the game's own.
            std::copy(f.PaletteEntries + 10, f.PaletteEntries + 246, f.DefaultPalette + 10);
            r = f.lpPalette->SetEntries(0, 256, f.DefaultPalette);
            if (platform::Failed(r)) return FrameFail(r, "Returning palette entries to defaults failed.\n%s");
        }
        if (info.bIsPrimary && info.lpDD) {
            // GDI draws on one surface of the flipping chain only, so that one must be in front
            // for windows and dialogs to be seen during the pause.
            const platform::VideoResult r = info.lpDD->FlipToGdiSurface();
            if (platform::Failed(r)) return FrameFail(r, "Flipping to GDI surface failed.\n%s");
        }
        return 1;
    }
    if (palettized) {
        const platform::VideoResult r = f.lpPalette->SetEntries(0, 256, f.PaletteEntries);
        if (platform::Failed(r)) return FrameFail(r, "Setting palette entries during unpause failed.\n%s");
    }
    // Other drawing can have covered the screen during the pause, so the dirty lists from before
    // it are not relied on.
    ResetDirtyRects();
    return 1;
}
