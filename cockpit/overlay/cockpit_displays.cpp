/*
 * Puts the makers of the cockpit overlay, helmet display and screen tint into flightSetupHooks. It
 * creates nothing itself, so it has to run before the flight setup calls those hooks.
 */
#include "cockpit/overlay/cockpit_displays.h"

#include "cockpit/hmd/hmd_object.h"
#include "cockpit/overlay/overlay_object.h"
#include "cockpit/tint/screen_tint.h"
#include "sim/setup/setup_object.h"

namespace {

CProcess* MakeCockpitOverlay(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice) {
    return new COverlayObject(world, executeList, postOffice);
}

}  // namespace

void InstallCockpitDisplays() {
    flightSetupHooks.makeCockpitOverlay = MakeCockpitOverlay;
    flightSetupHooks.makeHelmetDisplay = MakeHelmetDisplay;
    flightSetupHooks.makeScreenTint = MakeScreenTint;
}
