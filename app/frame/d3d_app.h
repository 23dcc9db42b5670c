#pragma once
// The 3-D application frame: the one module that owns the display device and the 3-D device.
// Plain functions over module state; other modules read the frame's information block through
// the pointer D3DAppCreate hands out. Every function returns 1 on success and 0 on failure,
// leaving a readable reason in D3DAppLastErrorString.
#include <cstdint>
#include <memory>

#include "platform/device3d/device.h"
#include "platform/device3d/direct3d.h"
#include "platform/device3d/texture.h"
#include "platform/device3d/viewport.h"
#include "platform/video/display_device.h"
#include "platform/video/surface.h"
#include "platform/video/window.h"

struct AppState;

// Special driver and mode indices.
inline constexpr int32_t D3DAPP_CHOOSE = -25;  // let the frame choose
inline constexpr int32_t D3DAPP_WINDOW = -24;  // a window on the desktop, no full-screen mode
inline constexpr int32_t D3DAPP_NONE = -100;   // nothing suitable; as a depth: any depth

inline constexpr int D3DAPP_MAXD3DDRIVERS = 20;
inline constexpr int D3DAPP_MAXTEXTUREFORMATS = 50;
inline constexpr int D3DAPP_MAXMODES = 50;
inline constexpr int D3DAPP_MAXTEXTURES = 15;
inline constexpr int D3DAPP_MAXCLEARRECTS = 30;

// Creation flags.
inline constexpr uint32_t D3DAPP_ONLYSYSTEMMEMORY = 1;  // system-memory surfaces, software drivers
inline constexpr uint32_t D3DAPP_ONLYEMULATION = 2;     // software drivers only
// Flags of the per-frame calls.
inline constexpr uint32_t D3DAPP_WHOLE = 1;  // the whole client area
// Flags of D3DAppEnumDevices.
inline constexpr uint32_t D3DAPP_ENUM_EMULATIONONLY = 4;
inline constexpr uint32_t D3DAPP_ENUM_LIST = 16;

struct D3DAppDriver {
    char Name[30] = {};
    char About[50] = {};
    platform::device3d::DeviceDesc Desc;  // hardware description for hardware, else emulation
    platform::device3d::Guid Guid;
    bool bIsHardware = false;
    bool bDoesTextures = false;  // perspective-correct texturing
    bool bDoesZBuffer = false;
    bool bCanDoWindow = false;  // renders at the desktop depth on the primary display
};

struct D3DAppTextureFormat {
    platform::device3d::TextureFormatDesc Desc{};
    platform::SurfaceDesc ddsd;  // the format as a surface description for texture surfaces
    bool bPalettized = false;
    int32_t RedBPP = 0, BlueBPP = 0, GreenBPP = 0, AlphaBPP = 0;
    int32_t IndexBPP = 0;
};

struct D3DAppMode {
    int32_t w = 0, h = 0, bpp = 0;
    bool bThisDriverCanDo = false;
};

struct D3DAppRenderState {
    uint32_t bZBufferOn = 0;
    uint32_t bPerspCorrect = 0;
    uint32_t ShadeMode = 0;
    uint32_t TextureFilter = 0;
    uint32_t TextureBlend = 0;
    uint32_t FillMode = 0;
    uint32_t bDithering = 0;
    uint32_t bSpecular = 0;
    uint32_t bAntialiasing = 0;
    uint32_t bFogEnabled = 0;
    uint32_t FogColor = 0;
    uint32_t FogMode = 0;
    float FogStart = 0.0f;
    float FogEnd = 0.0f;
};

struct D3DAppInfo {
    platform::Window* hwnd = nullptr;
    std::unique_ptr<platform::device3d::Direct3D> lpD3D;
    std::unique_ptr<platform::device3d::Device> lpD3DDevice;
    std::shared_ptr<platform::device3d::Viewport> lpD3DViewport;  // made by the create callback
    int32_t NumDrivers = 0, CurrDriver = 0;
    D3DAppDriver Driver[D3DAPP_MAXD3DDRIVERS];
    D3DAppDriver CurrDriverInfo;
    int32_t NumTextureFormats = 0, CurrTextureFormat = 0;
    D3DAppTextureFormat TextureFormat[D3DAPP_MAXTEXTUREFORMATS];
    D3DAppTextureFormat CurrTextureFormatInfo;
    int32_t NumTextures = 0;
    char ImageFile[D3DAPP_MAXTEXTURES][50] = {};
    uint32_t TextureHandle[D3DAPP_MAXTEXTURES] = {};
    std::shared_ptr<platform::Surface> lpTextureSurf[D3DAPP_MAXTEXTURES];
    std::shared_ptr<platform::device3d::Texture> lpTexture[D3DAPP_MAXTEXTURES];
    int32_t NumUsableTextures = 0;
    std::unique_ptr<platform::DisplayDevice> lpDD;
    bool bIsPrimary = false;
    std::shared_ptr<platform::Surface> lpFrontBuffer, lpBackBuffer, lpZBuffer;
    bool bBackBufferInVideo = false, bZBufferInVideo = false;
    int32_t NumModes = 0, CurrMode = 0;
    D3DAppMode Mode[D3DAPP_MAXMODES];
    D3DAppMode CurrModeInfo;
    bool bFullscreen = false;
    struct {
        int32_t w = 0, h = 0, bpp = 0;
    } DesktopMode;
    platform::Size szClient;
    platform::Point ptClientOrigin;
    bool bPaused = false;
    bool bAppActive = false;
    bool bTexturesDisabled = false;
    bool bOnlySystemMemory = false;
    bool bOnlyEmulation = false;
    bool bMinimized = false;
    bool bRenderingIsOK = false;
    bool b3DView = false;
};

// The application's device callbacks: the create callback makes the viewport for the new device
// and stores it in *viewport; both return 1 or 0.
using D3DAppCreateCallback = int (*)(int width, int height, std::shared_ptr<platform::device3d::Viewport>* viewport,
                                     void* context);
using D3DAppDestroyCallback = int (*)(void* context);

// The frame reads and fills the application's driver table and texture-format indices here;
// set before D3DAppEnumDevices.
void D3DAppUseAppState(AppState* state);
// The application state block given to D3DAppUseAppState (null before): the engine reaches the
// current device through it.
AppState* D3DAppGetAppState();
// The texture format behind one of the application state's three format indices; null for -1
// and for any index the current device does not list.
const D3DAppTextureFormat* D3DAppGetTextureFormat(int32_t index);
// Called after lost surfaces were restored, so every process restores its own.
void D3DAppSetRestoreObjectSurfaces(int (*restore)());

// Creation, switching and destruction.
int D3DAppCreate(uint32_t flags, platform::Window* window, D3DAppCreateCallback createCallback, void* createContext,
                 D3DAppDestroyCallback destroyCallback, void* destroyContext, D3DAppInfo** info);
int D3DAppFullscreen(int32_t mode);
int D3DAppWindow(int32_t width, int32_t height);
int D3DAppChangeDriver(int32_t driver, uint32_t flags);
int D3DAppDestroy();
int D3DAppRelease();

// Per frame.
int D3DAppClearBackBuffer(uint32_t flags);
int D3DAppRenderExtents(int32_t count, const platform::Rect* rects, uint32_t flags);
int D3DAppShowBackBuffer(uint32_t flags);
int D3DAppFlip();
int D3DAppCheckForLostSurfaces();

// Settings and queries.
int D3DAppSetRenderState(const D3DAppRenderState* state);
int D3DAppGetRenderState(D3DAppRenderState* state);
int D3DAppChangeTextureFormat(int32_t format);
int D3DAppDisableTextures(bool disable);
int D3DAppPause(bool pause);
platform::VideoResult D3DAppCreateSurface(const platform::SurfaceDesc& desc, std::shared_ptr<platform::Surface>* out);
const char* D3DAppLastErrorString();
const char* D3DAppErrorToString(int32_t code);
// Result codes: the display layer's codes stand as they are; the 3-D device's results are
// folded into a range of their own, so that one code (and D3DAppErrorToString) takes either.
int32_t D3DResultCode(platform::device3d::Result r);

// The frame's part of the window procedure. Returns 0 only when a resize failed; with *stop set
// the caller returns *result without its own processing.
int D3DAppWindowProc(bool* stop, int64_t* result, platform::Window* window, uint32_t message, uint64_t wParam,
                     int64_t lParam);

// Payloads of the size-limit and moving messages (their long parameter points at one).
struct D3DAppMinMaxInfo {
    platform::Point maxSize, maxPosition, minTrackSize, maxTrackSize;
};

// Driver listing (flag D3DAPP_ENUM_LIST) into the application state, or creation of the display
// device of the requested driver.
int D3DAppEnumDevices(uint32_t flags);
// The display-layer depth flag of a pixel depth; D3DAPP_NONE for a depth that has none.
int32_t D3DAppBPPToDDBD(int32_t bpp);
