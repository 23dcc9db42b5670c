// The overlay file's devices of this library, made from their entries.
#include "app/kernel/app_services.h"
#include "cockpit/devices/cockpit_device.h"
#include "cockpit/devices/com_panel_device.h"
#include "cockpit/devices/radar_device.h"
#include "cockpit/devices/tsd_map.h"
#include "cockpit/devices/tsd_ownship.h"

namespace {

// The makers return a raw pointer from new and keep no copy, so the device belongs to the caller.
COverlayDevice* MakeCockpitDevice(CGameWorld* world, const OverlayDeviceSpec& spec) {
    auto* device = new CCockpitDevice(world, GetExecuteList());
    device->SetMode(spec.cockpitType, spec.number);
    return device;
}

// The number is the placement flag and comes before the cockpit type here, the reverse of SetMode
// and Setup. Both are int32_t, so a swap would still compile.
COverlayDevice* MakeRadar(CGameWorld* world, const OverlayDeviceSpec& spec) {
    return new CRadarDevice(world, spec.number, spec.cockpitType);
}

COverlayDevice* MakeTsdMap(CGameWorld* world, const OverlayDeviceSpec& spec) {
    return new CTSDMap(world, GetExecuteList(), spec.number);
}

COverlayDevice* MakeTsdOwnship(CGameWorld*, const OverlayDeviceSpec& spec) {
    auto* device = new CTSDOwnship;
    device->SetPlacement(spec.rectangle, spec.point);
    return device;
}

// The result of Setup is not needed here, as a failed map load leaves errorFlag set on the
// returned device.
COverlayDevice* MakeComPanel(CGameWorld* world, const OverlayDeviceSpec& spec) {
    auto* device = new CComPanelDevice(world);
    device->Setup(spec.cockpitType, spec.number);
    return device;
}

}  // namespace

// The makers are local to this file, so they can be reached only through this registration.
void InstallCockpitDevices() {
    RegisterOverlayDevice(kDeviceCockpit, MakeCockpitDevice);
    RegisterOverlayDevice(kDeviceRadar, MakeRadar);
    RegisterOverlayDevice(kDeviceTsdMap, MakeTsdMap);
    RegisterOverlayDevice(kDeviceTsdOwnship, MakeTsdOwnship);
    RegisterOverlayDevice(kDeviceComPanel, MakeComPanel);
}
