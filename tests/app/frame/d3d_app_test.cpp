// The frame on a headless window: creation full screen, switching, losing surfaces, pausing,
// clearing, presenting and destruction.
#include <cstring>

#include "frame_fixture.h"

namespace {

namespace d3d = platform::device3d;

// The value stored at (x, y) of a surface whose values are T wide.
template <typename T>
T ValueAt(platform::Surface& s, int x, int y) {
    platform::SurfaceDesc d;
    EXPECT_EQ(s.Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
    T v;
    std::memcpy(&v, d.pixels + y * d.pitch + int(sizeof(T)) * x, sizeof(T));
    s.Unlock();
    return v;
}

uint16_t PixelAt(platform::Surface& s, int x, int y) { return ValueAt<uint16_t>(s, x, y); }
uint32_t ZAt(platform::Surface& s, int x, int y) { return ValueAt<uint32_t>(s, x, y); }

void Fill(platform::Surface& s, uint32_t value) {
    platform::BltFx fx;
    fx.fillColor = value;
    ASSERT_EQ(s.Blt(nullptr, nullptr, nullptr, platform::kBltColorFill | platform::kBltWait, &fx), platform::kVideoOk);
}

}  // namespace

TEST_F(FrameTest, ComesUpFullScreenAt640x480x16) {
    ASSERT_EQ(Create(), 1) << D3DAppLastErrorString();
    ASSERT_EQ(info, &Frame().info);
    EXPECT_TRUE(info->bFullscreen);
    EXPECT_TRUE(window.Fullscreen());
    EXPECT_TRUE(info->bRenderingIsOK);
    EXPECT_EQ(info->CurrModeInfo.w, 640);
    EXPECT_EQ(info->CurrModeInfo.h, 480);
    EXPECT_EQ(info->CurrModeInfo.bpp, 16);
    EXPECT_EQ(info->szClient.cx, 640);
    EXPECT_EQ(info->szClient.cy, 480);
    EXPECT_TRUE(info->lpD3DDevice && info->lpZBuffer && info->lpBackBuffer);
    EXPECT_EQ(info->lpZBuffer->ZBufferBits(), 32);
    EXPECT_EQ(app.driverInUse, app.requestedDriver);
    EXPECT_EQ(counts.creates, 1);
    EXPECT_EQ(counts.lastWidth, 640);
    // The 4-4-4-4 format is preferred; 5-6-5 is the opaque one.
    EXPECT_EQ(info->CurrTextureFormat, app.alphaTextureFormat);
    EXPECT_EQ(info->TextureFormat[app.opaqueTextureFormat].GreenBPP, 6);
    EXPECT_EQ(app.paletteTextureFormat, -1);  // not offered on a hardware driver

    // The render state reached the device in its defaults.
    uint32_t v = 0;
    info->lpD3DDevice->GetRenderState(d3d::RenderState::ShadeMode, &v);
    EXPECT_EQ(v, d3d::kShadeGouraud);
    info->lpD3DDevice->GetRenderState(d3d::RenderState::FogColor, &v);
    EXPECT_EQ(v, 0xC8C8C8u);
}

TEST_F(FrameTest, SwitchesToAWindowAndBackAndRestoresLostSurfaces) {
    static int restores = 0;
    restores = 0;
    D3DAppSetRestoreObjectSurfaces([] { return ++restores, 1; });
    ASSERT_EQ(Create(), 1) << D3DAppLastErrorString();

    ASSERT_EQ(D3DAppWindow(D3DAPP_CHOOSE, D3DAPP_CHOOSE), 1) << D3DAppLastErrorString();
    EXPECT_FALSE(info->bFullscreen);
    EXPECT_FALSE(window.Fullscreen());
    // From full screen the window takes the size it had before.
    EXPECT_EQ(info->szClient.cx, 640);
    EXPECT_EQ(info->szClient.cy, 480);
    EXPECT_EQ(counts.creates, 2);
    EXPECT_EQ(counts.destroys, 1);

    // Drawn pixels reach the window's front buffer through the whole-area present.
    Fill(*info->lpBackBuffer, 0xF800);
    ASSERT_EQ(D3DAppShowBackBuffer(D3DAPP_WHOLE), 1) << D3DAppLastErrorString();
    EXPECT_EQ(PixelAt(*info->lpFrontBuffer, 639, 479), 0xF800);

    ASSERT_EQ(D3DAppFullscreen(info->CurrMode), 1) << D3DAppLastErrorString();
    EXPECT_TRUE(info->bFullscreen);
    EXPECT_TRUE(window.Fullscreen());
    EXPECT_EQ(counts.creates, 3);

    // The display loses every surface: the frame restores them, blackened, and lets the
    // processes restore theirs.
    Fill(*info->lpBackBuffer, 0x07E0);
    info->lpDD->LoseSurfaces();
    EXPECT_EQ(info->lpBackBuffer->IsLost(), platform::kErrSurfaceLost);
    ASSERT_EQ(D3DAppCheckForLostSurfaces(), 1) << D3DAppLastErrorString();
    EXPECT_EQ(info->lpFrontBuffer->IsLost(), platform::kVideoOk);
    EXPECT_EQ(info->lpBackBuffer->IsLost(), platform::kVideoOk);
    EXPECT_EQ(info->lpZBuffer->IsLost(), platform::kVideoOk);
    EXPECT_EQ(PixelAt(*info->lpBackBuffer, 3, 3), 0);
    EXPECT_EQ(restores, 1);
    // Nothing lost: nothing restored.
    ASSERT_EQ(D3DAppCheckForLostSurfaces(), 1);
    EXPECT_EQ(restores, 1);

    // A restore that fails is reported.
    info->lpDD->LoseSurfaces();
    info->lpDD->SetRestoreFailure(true);
    EXPECT_EQ(D3DAppCheckForLostSurfaces(), 0);
    EXPECT_STREQ(D3DAppLastErrorString(),
                 "Restoring of a lost surface failed.\n"
                 "Generic failure.\r\n");
    info->lpDD->SetRestoreFailure(false);
    D3DAppSetRestoreObjectSurfaces(nullptr);
}

TEST_F(FrameTest, FlipMovesTheDeviceToTheNewBackBuffer) {
    ASSERT_EQ(Create(), 1) << D3DAppLastErrorString();
    Fill(*info->lpBackBuffer, 0x001F);
    ASSERT_EQ(D3DAppShowBackBuffer(0), 1) << D3DAppLastErrorString();
    EXPECT_EQ(PixelAt(*info->lpFrontBuffer, 10, 10), 0x001F);
    // The device draws where the back buffer now is: a clear lands in it, not on screen.
    D3DAppRenderState s;
    D3DAppGetRenderState(&s);
    ASSERT_EQ(D3DAppClearBackBuffer(D3DAPP_WHOLE), 1) << D3DAppLastErrorString();
    EXPECT_EQ(PixelAt(*info->lpFrontBuffer, 10, 10), 0x001F);
    platform::SurfaceDesc back;
    ASSERT_EQ(info->lpBackBuffer->Lock(nullptr, &back, platform::kLockWait), platform::kVideoOk);
    EXPECT_EQ(info->lpD3DDevice->Target().pixels, back.pixels);
    info->lpBackBuffer->Unlock();
}

TEST_F(FrameTest, WindowSizesChosenByTheFrame) {
    ASSERT_EQ(Create(), 1);
    ASSERT_EQ(D3DAppWindow(400, 300), 1) << D3DAppLastErrorString();
    EXPECT_EQ(info->szClient.cx, 400);
    // From a window the chosen size is 320 x 320.
    ASSERT_EQ(D3DAppWindow(D3DAPP_CHOOSE, D3DAPP_CHOOSE), 1) << D3DAppLastErrorString();
    EXPECT_EQ(info->szClient.cx, 320);
    EXPECT_EQ(info->szClient.cy, 320);
    EXPECT_EQ(window.ClientSize().cx, 320);

    // A display device that is not the primary cannot have a window; nothing changes.
    info->bIsPrimary = false;
    const int creates = counts.creates;
    EXPECT_EQ(D3DAppWindow(200, 200), 0);
    EXPECT_STREQ(D3DAppLastErrorString(),
                 "It is not possible to create a D3D window with a hardware DirectDraw device.  Check the bIsPrimary "
                 "flag before calling D3DAppWindow.\r\n");
    EXPECT_TRUE(info->bRenderingIsOK);
    EXPECT_EQ(counts.creates, creates);
    info->bIsPrimary = true;
}

// With no full-screen mode the driver renders at, a full-screen request becomes a window: from
// a window it keeps the window's size, from full screen it takes the size before full screen.
TEST_F(FrameTest, FullScreenRequestTurnedIntoAWindowKeepsTheWindowSize) {
    ASSERT_EQ(Create(), 1);
    ASSERT_EQ(D3DAppWindow(640, 480), 1) << D3DAppLastErrorString();
    AcceptDisplayModes({{800, 600, 8}});
    ASSERT_EQ(D3DAppFullscreen(0), 1) << D3DAppLastErrorString();
    EXPECT_FALSE(info->bFullscreen);
    EXPECT_EQ(info->szClient.cx, 640);
    EXPECT_EQ(info->szClient.cy, 480);
    EXPECT_EQ(window.ClientSize().cx, 640);
    EXPECT_TRUE(info->bRenderingIsOK);
}

TEST_F(FrameTest, PauseDoesNotNestAndPresentsNothing) {
    ASSERT_EQ(Create(), 1);
    D3DAppPause(true);
    D3DAppPause(true);
    EXPECT_TRUE(info->bPaused);
    Fill(*info->lpBackBuffer, 0xFFFF);
    EXPECT_EQ(D3DAppShowBackBuffer(0), 1);
    EXPECT_EQ(PixelAt(*info->lpFrontBuffer, 0, 0), 0);  // nothing was presented
    D3DAppPause(false);
    EXPECT_FALSE(info->bPaused);
    EXPECT_EQ(D3DAppShowBackBuffer(0), 1);
    EXPECT_EQ(PixelAt(*info->lpFrontBuffer, 0, 0), 0xFFFF);
}

TEST_F(FrameTest, ClearsTheWholeAreaOrTheExtentsWithAndWithoutZ) {
    ASSERT_EQ(Create(), 1);
    platform::Surface& back = *info->lpBackBuffer;
    platform::Surface& z = *info->lpZBuffer;
    D3DAppRenderState s;
    D3DAppGetRenderState(&s);
    s.bZBufferOn = 0;
    ASSERT_EQ(D3DAppSetRenderState(&s), 1);

    // Whole area without Z: the Z buffer keeps its values.
    Fill(back, 0x1234);
    Fill(z, 7);
    ASSERT_EQ(D3DAppClearBackBuffer(D3DAPP_WHOLE), 1) << D3DAppLastErrorString();
    EXPECT_EQ(PixelAt(back, 600, 400), 0);
    EXPECT_EQ(ZAt(z, 600, 400), 7u);

    // By extents: the Z extents are cleared even with Z off.
    Fill(back, 0x1234);
    const platform::Rect drawn{10, 10, 20, 20};
    ASSERT_EQ(D3DAppRenderExtents(1, &drawn, 0), 1);
    ASSERT_EQ(D3DAppClearBackBuffer(0), 1) << D3DAppLastErrorString();
    EXPECT_EQ(PixelAt(back, 15, 15), 0);
    EXPECT_EQ(PixelAt(back, 25, 25), 0x1234);
    EXPECT_EQ(ZAt(z, 15, 15), 0xFFFFFFFFu);
    EXPECT_EQ(ZAt(z, 25, 25), 7u);

    // Whole area with Z on clears both.
    s.bZBufferOn = 1;
    ASSERT_EQ(D3DAppSetRenderState(&s), 1);
    ASSERT_EQ(D3DAppClearBackBuffer(D3DAPP_WHOLE), 1);
    EXPECT_EQ(ZAt(z, 25, 25), 0xFFFFFFFFu);
    uint32_t zenable = 0;
    info->lpD3DDevice->GetRenderState(d3d::RenderState::ZEnable, &zenable);
    EXPECT_EQ(zenable, 1u);

    // Refused while the frame is not ready.
    info->bRenderingIsOK = false;
    EXPECT_EQ(D3DAppClearBackBuffer(D3DAPP_WHOLE), 0);
    EXPECT_STREQ(D3DAppLastErrorString(), "Cannot call D3DAppClearBackBuffer while bRenderingIsOK is FALSE.\n\r\n");
    EXPECT_EQ(D3DAppShowBackBuffer(0), 0);
    info->bRenderingIsOK = true;
}

TEST_F(FrameTest, ExtentsTakeAtMostThirtyRectangles) {
    ASSERT_EQ(Create(), 1);
    platform::Rect rects[31];
    for (int i = 0; i < 31; ++i) rects[i] = {i * 20, 0, i * 20 + 10, 10};
    EXPECT_EQ(D3DAppRenderExtents(30, rects, 0), 1);
    EXPECT_EQ(Frame().ThisExtents.count, 30);
    EXPECT_EQ(D3DAppRenderExtents(31, rects, 0), 0);
    EXPECT_STREQ(D3DAppLastErrorString(), "The number of clear rectangles exceeded D3DAPP_MAXCLEARRECTS.\r\n");
    EXPECT_EQ(Frame().ThisExtents.count, 30);
}

TEST_F(FrameTest, ChangesToTheEmulationDriverKeepingFullScreen) {
    ASSERT_EQ(Create(), 1);
    ASSERT_EQ(info->NumDrivers, 2);
    ASSERT_EQ(D3DAppChangeDriver(1, 0), 1) << D3DAppLastErrorString();
    EXPECT_EQ(info->CurrDriver, 1);
    EXPECT_FALSE(info->CurrDriverInfo.bIsHardware);
    EXPECT_TRUE(info->bFullscreen);
    // A software driver has the 8-bit palettised format, but 4-4-4-4 is still preferred.
    EXPECT_GE(app.paletteTextureFormat, 0);
    EXPECT_EQ(info->CurrTextureFormat, app.alphaTextureFormat);
    EXPECT_EQ(counts.creates - counts.destroys, 1);
}

TEST_F(FrameTest, EmulationOnlyListsNoHardwareDriver) {
    ASSERT_EQ(Create(D3DAPP_ONLYEMULATION), 1) << D3DAppLastErrorString();
    ASSERT_EQ(info->NumDrivers, 1);
    EXPECT_FALSE(info->Driver[0].bIsHardware);
    EXPECT_TRUE(info->bOnlyEmulation);
    EXPECT_FALSE(info->bOnlySystemMemory);
}

TEST_F(FrameTest, DestroyReleasesEverythingEvenWhenTheCallbackFails) {
    ASSERT_EQ(Create(), 1);
    counts.failDestroy = true;
    EXPECT_EQ(D3DAppDestroy(), 0);
    EXPECT_EQ(counts.destroys, 1);
    EXPECT_FALSE(info->lpDD);
    EXPECT_FALSE(info->lpD3DDevice);
    EXPECT_FALSE(info->lpFrontBuffer);
    EXPECT_EQ(info->hwnd, nullptr);
    EXPECT_FALSE(window.Fullscreen());  // the display went back to the desktop
    // The window procedure no longer touches the frame.
    bool stop = true;
    int64_t result = 0;
    EXPECT_EQ(D3DAppWindowProc(&stop, &result, &window, platform::kMsgPaint, 0, 0), 1);
    EXPECT_FALSE(stop);
}

TEST_F(FrameTest, CreateFailsCleanlyWithoutAMatchingDevice) {
    app.requestedDriver = 7;
    EXPECT_EQ(Create(), 0);
    EXPECT_STREQ(D3DAppLastErrorString(), "The requested driver 7 is not in the list of 2 drivers.\n\r\n");
    EXPECT_FALSE(Frame().info.lpDD);
    EXPECT_EQ(counts.creates, 0);
}
