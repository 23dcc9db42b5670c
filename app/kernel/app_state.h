#pragma once
#include <cstdint>

#include "platform/device3d/types.h"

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
    uint32_t hardware3D = 0;      // a display device has 3-D hardware with texture surfaces
    uint32_t zBufferWanted = 1;   // 0: no Z buffer is made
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
};
