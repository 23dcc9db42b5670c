/*
 * Keeps one maker per device kind in a function-local static table, which is ready at first use,
 * so modules can register in any start-up order.
 */
#include "cockpit/overlay/overlay_device.h"

namespace {

OverlayDeviceMaker& Maker(int32_t kind) {
    static OverlayDeviceMaker makers[kOverlayDeviceKinds] = {};
    return makers[kind];
}

bool KnownKind(int32_t kind) { return kind >= 0 && kind < kOverlayDeviceKinds; }

}  // namespace

void RegisterOverlayDevice(int32_t kind, OverlayDeviceMaker maker) {
    if (KnownKind(kind)) Maker(kind) = maker;
}

OverlayDeviceMaker FindOverlayDevice(int32_t kind) { return KnownKind(kind) ? Maker(kind) : nullptr; }
