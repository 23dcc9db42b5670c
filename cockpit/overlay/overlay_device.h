#pragma once
// The base of the cockpit overlay's devices (instrument panel, radar, situation map and ownship
// symbol, com panel) and the table by kind through which the overlay file makes them. Each
// device's module registers its kind at start-up; until then the file's entries of that kind
// are read and make nothing.
#include <cstdint>

#include "platform/base/geometry.h"

class CGameWorld;
class CPlaneObject;
namespace platform {
class Surface;
}

// Device kinds, the number behind each device label of the overlay file.
enum OverlayDeviceKind : int32_t {
    kDeviceRadar = 0,
    kDeviceTsdMap = 1,
    kDeviceTtwInfo = 2,  // no device is made
    kDeviceTsdOwnship = 3,
    kDeviceCockpit = 4,
    kDeviceDamage = 5,  // no device is made
    kDeviceComPanel = 6,
};
inline constexpr int32_t kOverlayDeviceKinds = 7;

class COverlayDevice {
public:
    explicit COverlayDevice(int32_t deviceKind) : kind(deviceKind) {}
    virtual ~COverlayDevice() = default;
    COverlayDevice(const COverlayDevice&) = delete;
    COverlayDevice& operator=(const COverlayDevice&) = delete;

    // Draws what changed (everything while dirty) onto the view's overlay surface.
    virtual bool UpdateDevice(platform::Surface* overlay) = 0;
    // The aircraft to show; null while there is none, and once it is gone.
    virtual void SetPlane(CPlaneObject*) {}
    // Releases the device's own surfaces and materials.
    virtual void ReleaseArtwork() {}
    // Loads the device's own pictures.
    virtual bool LoadArtwork() { return true; }

    // The artwork of the view that holds the device, from which it copies its backgrounds and
    // indicator images; null while released.
    void SetSurface(platform::Surface* surface) { viewArtwork = surface; }
    // The overlay surface under the device was rebuilt: the next update draws everything.
    void MarkDirty() { dirty = 1; }

    platform::Surface* viewArtwork = nullptr;
    uint32_t errorFlag = 0;  // the device's own artwork failed: it draws nothing
    uint32_t dirty = 1;
    uint32_t ownFlag = 0;  // for the derived device's own use
    platform::Rect placement{};
    int32_t kind;
};

// What the overlay file gives a device of each kind.
struct OverlayDeviceSpec {
    int32_t kind = 0;
    int32_t cockpitType = 0;
    // Radar and situation map: the placement flag (0 lower, other upper); instrument panel: the
    // layout mode; com panel: its integer.
    int32_t number = 0;
    platform::Rect rectangle{};  // ownship symbol
    platform::Point point{};     // ownship symbol
};

// Makes the device of one kind from its entry; null when it cannot.
using OverlayDeviceMaker = COverlayDevice* (*)(CGameWorld* world, const OverlayDeviceSpec& spec);

// Registers the maker of a kind, replacing an earlier one; a null maker removes the kind. Kinds
// outside 0 to 6 are ignored.
void RegisterOverlayDevice(int32_t kind, OverlayDeviceMaker maker);
// The maker of a kind, or null when none is registered.
OverlayDeviceMaker FindOverlayDevice(int32_t kind);
