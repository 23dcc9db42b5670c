// The settings page (70): entering it shows the settings dialog, and its answer leads on to
// the joystick page or back to the page the settings were opened from.
#include "app/frame/d3d_app.h"
#include "app/kernel/app_services.h"
#include "app/kernel/game_world.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/menu_page.h"
#include "frontend/setup/settings_dialog.h"
#include "platform/base/log.h"

namespace {

constexpr int32_t kJoystickPage = 3;

}  // namespace

int sel_Setup(int32_t, HotSpotHit*, CMenuPage* page, CGameWorld* world) {
    // The page is already leaving: a click behind the dialog's answer does not open it again.
    if (page->switchPending) return 1;
    if (AppState* state = D3DAppGetAppState()) {
        FramePause(true);
        RunSettingsDialog(*world, *state);
        FramePause(false);
    } else {
        platform::DebugOutput("sel_Setup: no application state, the settings dialog is not shown\n");
    }
    // Its empty elements take no hover, so the dialog opens only on entry and by clicks.
    page->elementCount = 0;
    page->nextPageId = world->joystickRequest ? kJoystickPage : page->backPageId;
    page->backSkipOnce = 1;
    page->switchPending = 1;
    world->joystickRequest = 0;
    return 1;
}
