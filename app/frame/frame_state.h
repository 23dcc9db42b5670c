#pragma once
// The frame's private module state and the internal steps its files share. Everything the frame
// keeps lives in one FrameModule, so that a test can start from a clean frame.
#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "app/frame/d3d_app.h"
#include "app/frame/readouts.h"
#include "app/kernel/app_state.h"

namespace platform {
class ByteReader;
}

struct FrameRectList {
    int32_t count = 0;
    platform::Rect rects[D3DAPP_MAXCLEARRECTS] = {};
};

struct FrameModule {
    D3DAppInfo info;
    D3DAppRenderState renderState;
    platform::Size szBuffers;
    D3DAppCreateCallback createCallback = nullptr;
    void* createContext = nullptr;
    D3DAppDestroyCallback destroyCallback = nullptr;
    void* destroyContext = nullptr;
    bool bFrameActive = false;
    int32_t nCreateCallbacks = 0;  // survives every reset of the defaults
    FrameRectList ThisExtents, LastExtents, ZExtents;
    std::shared_ptr<platform::Palette> lpPalette;
    std::shared_ptr<platform::Clipper> lpClipper;
    platform::PaletteEntry DefaultPalette[256] = {};
    platform::PaletteEntry PaletteEntries[256] = {};
    bool bIgnoreSize = false;
    uint32_t SavedTextureHandle[D3DAPP_MAXTEXTURES] = {};
    bool bPrimaryPalettized = false;
    bool bPaletteAttached = false;
    int32_t LastError = 0;
    platform::Size szWindowBeforeFullscreen;
    char LastErrorText[256] = {};

    // Palettes of palettised list textures: the device samples them in place.
    std::array<platform::device3d::PaletteColor, 256> texturePalette[D3DAPP_MAXTEXTURES] = {};

    // The driver listing.
    bool bListing = false;
    bool bListEmulationOnly = false;
    int bestRank = 0, primaryRank = 0;

    // The texture search path.
    std::vector<std::string> searchPath;
    bool searchPathBuilt = false;

    ReadoutState readouts;

    AppState* appState = nullptr;
    int (*restoreObjectSurfaces)() = nullptr;
};

FrameModule& Frame();
// Releases everything the frame holds and starts from a fresh module (tests).
void ResetFrameModule();

// Result codes: the display layer's codes stand as they are; the 3-D device's results are
// folded into a range of their own so one LastError holds either.
int32_t D3DResultCode(platform::device3d::Result r);
inline bool D3DFailed(platform::device3d::Result r) { return r != platform::device3d::Result::Ok; }

// Last error text: printf-style (the runtime's bounded subset), cut to fit, with "\r\n" added.
const char* SetD3DErrorString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Records the code and the text "<format with %s = readable code>" in one step.
int FrameFail(int32_t code, const char* format);

// Defaults, callbacks, choice rules, dirty rectangles and window sizes.
void ResetD3DFrameDefaults();
int CallReleaseObjects();
int CallRestoreObjects(int32_t width, int32_t height);
int VerifyDriverForMode(int32_t* driver, int32_t* mode);
int PickDriverForDepth(int32_t* driver, uint32_t depthFlags);
int PickFullscreenMode(int32_t* mode, uint32_t depthFlags);
int MarkCompatibleModes(int32_t driver);
bool DriverRendersAt(int32_t driver, int32_t bpp);
void ResetDirtyRects();
void CopyRectList(FrameRectList* out, int32_t count, const platform::Rect* rects);
void MergeDirtyRects(FrameRectList* out, const FrameRectList& list1, const FrameRectList& list2);
void SizeWindowToClient(platform::Window* window, int32_t width, int32_t height, bool fromFullscreen);
void GetClientScreenRect(platform::Window* window);

// Display side: modes, buffers, palette, Z buffer, co-operative level.
int EnumDisplayModes();
void AcceptDisplayModes(const std::vector<platform::DisplayMode>& modes);
int GetDesktopMode();
int CreateBuffers(platform::Window* window, int32_t width, int32_t height, int32_t depth, bool fullscreen);
int CreatePrimaryPalette();
int CreateZBuffer(int32_t width, int32_t height, int32_t driver);
int ClearBuffers();
int SetCoopLevel(platform::Window* window, bool fullscreen);
int SetDisplayMode(int32_t width, int32_t height, int32_t depth);
int RestoreDisplayMode();
platform::VideoResult CreateSurfaceMem(platform::SurfaceDesc desc, std::shared_ptr<platform::Surface>* out);
platform::VideoResult GetSurfDesc(platform::SurfaceDesc* desc, platform::Surface* surface);
// Device, Z buffer, palette, clipper, back buffer, front buffer, in that order.
void ReleaseSurfacesAndDevice();

// Driver listing steps, callable with made-up devices.
struct FrameDisplayDeviceInfo {
    const platform::device3d::Guid* guid = nullptr;  // null: the primary display
    const char* description = "";
};
void D3DListCallback(const FrameDisplayDeviceInfo& display, const platform::device3d::DeviceInfo& driver);

// 3-D device steps.
int CreateD3D();
int EnumD3DDrivers();
void EnumD3DDriverCallback(const platform::device3d::DeviceInfo& device);
int CreateD3DDevice(int32_t driver);
int EnumTextureFormats();
int ChooseTextureFormats(const std::vector<platform::device3d::TextureFormatDesc>& formats);
int ApplyRenderState();
// Points the device at the back buffer's and Z buffer's present memory (a flip moves it).
int AttachDeviceToBuffers();

// The frame's texture list and its files.
int LoadAllTextures();
int LoadTextureSurf(int i, bool* inVideo);
int ReloadTextureSurf(int i);
int GetTextureHandle(int i);
void ReleaseTexture(int i);
void ReleaseAllTextures();
std::shared_ptr<platform::Surface> LoadPPMSurface(platform::DisplayDevice* dd, const char* name,
                                                  const D3DAppTextureFormat& format, uint32_t memoryCaps);
std::FILE* OpenOnSearchPath(const char* name, const char* mode);
void FreeSearchPath();

// The PPM picture format: header and raster conversion, without surfaces.
struct PpmHeader {
    int32_t width = 0, height = 0, maxValue = 0;
};
// The header of a picture's bytes; the cursor is left at the first byte of the raster.
bool ReadPPMHeader(platform::ByteReader& in, PpmHeader* header);
// How a raster is stored: palettised with 4 or 8 bits of index, or RGB through masks.
struct PpmTarget {
    int indexBits = 0;  // 4 or 8 for palettised, else 0
    int bitsPerPixel = 16;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
};
// Converts rows of red-green-blue bytes into pixels at `out` (rows `pitch` bytes apart). For a
// palettised target `colors` receives the table in 0x00RRGGBB and the count of colours found.
void ConvertPpmRaster(const uint8_t* rgb, int32_t width, int32_t height, const PpmTarget& target, uint8_t* out,
                      int32_t pitch, std::vector<uint32_t>* colors);
uint32_t PackRgb(uint8_t red, uint8_t green, uint8_t blue, const PpmTarget& target);
