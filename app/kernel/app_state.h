#pragma once
#include <cstdint>

#include "platform/device3d/types.h"

namespace platform {
class DisplayDevice;
}
namespace platform::device3d {
class Device;
class Direct3D;
class Viewport;
}  // namespace platform::device3d

// One entry of the driver table: a 3-D driver on a display device, as the listing found it.
// The display device's GUID is absent for the primary display.
struct AppDriverEntry {
    platform::device3d::Guid ddGuid;
    bool hasDdGuid = false;
    platform::device3d::Guid d3dGuid;
    char name[80] = {};  // shown to the user, code page 1251
    uint32_t isHardware = 0;
    platform::device3d::DeviceDesc desc;

    const platform::device3d::Guid* ddGuidPtr() const { return hasDdGuid ? &ddGuid : nullptr; }
    const platform::device3d::Guid* d3dGuidPtr() const { return &d3dGuid; }
};
inline constexpr int kAppMaxDrivers = 10;

// The application state block shared by the frame, the settings and the renderer.
// The clock comes first: the execute list writes it every pass. Later parts of the
// program add their fields behind it.
struct AppState {
    float frameClock = 0.0f;

    // The frame's driver listing and choices.
    uint32_t hardware3D = 0;     // a display device has 3-D hardware with texture surfaces
    uint32_t zBufferWanted = 1;  // 0: no Z buffer is made
    int32_t driverCount = 0;
    AppDriverEntry driverTable[kAppMaxDrivers];
    int32_t driverInUse = 0;      // the entry whose display device the frame created
    int32_t defaultDriver = 0;    // the best entry on the primary display
    int32_t bestDriver = 0;       // the best entry on any display device
    int32_t requestedDriver = 0;  // the entry the frame is to use
    // Indices into the frame's texture formats, -1 when the device has none of the kind.
    int32_t alphaTextureFormat = -1;    // 4-4-4-4
    int32_t opaqueTextureFormat = -1;   // 5-6-5, else 5-5-5
    int32_t paletteTextureFormat = -1;  // 8-bit palettised

    // The current device, set when the 3-D view is built for it and null once it is released.
    platform::DisplayDevice* appDirectDraw = nullptr;
    platform::device3d::Viewport* appViewport = nullptr;
    platform::device3d::Device* appDevice = nullptr;
    platform::device3d::Direct3D* appDirect3D = nullptr;
    uint32_t rampDriver = 0;  // the driver uses the mono colour model
    platform::device3d::PrimitiveCaps triangleCaps;

    // Option words of the settings.
    uint32_t modelTextureQuality = 0;    // texture-detail shift, 0 to 3
    uint32_t terrainTextureQuality = 0;  // texture-detail shift, 0 to 3
    uint32_t detailDistance = 0;         // feet, in steps of 26400
    uint32_t fogWanted = 0;
    uint32_t textureFilterWanted = 1;  // 1 nearest, 2 linear, 4 mip-mapped, 6 linear mip-mapped
    uint32_t alphaBlendingOption = 0;
    uint32_t gouraudOption = 0;
    uint32_t clipOnce = 0;  // raised by the render pass for one batch

    // The last states the batches set on the device, so that only changes are sent.
    const platform::device3d::Matrix* cacheWorldMatrix = nullptr;
    int32_t cacheTextureHandle = -1;
    int32_t cacheMaterialHandle = 0;
    uint32_t cacheAlphaBlend = 0;
    uint32_t cacheFog = 0;
    uint32_t cacheColorKey = 0;
    uint32_t cacheShadeMode = 2;
    uint32_t cacheZWrite = 0;
    // The viewport's identity world matrix, for batches drawn in screen space.
    const platform::device3d::Matrix* viewportWorldMatrix = nullptr;
};
