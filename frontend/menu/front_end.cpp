/*
 * Registers the page builders, page handlers, dialogs and network hooks, and installs the
 * factories for the menu process and the mouse cursor. MakeMenus wraps the creation of the menu
 * process so that the first one made can be handed a flight named in the settings.
 */
#include "frontend/menu/front_end.h"

#include <utility>

#include "app/kernel/start_flight.h"
#include "frontend/cursor/mouse_cursor.h"
#include "frontend/handlers/name_dialog.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/menu/menu_network_hooks.h"
#include "frontend/menu/menu_page_obj.h"
#include "frontend/pages/page_builders.h"
#include "frontend/setup/settings_dialog.h"
#include "platform/base/settings.h"
#include "sim/setup/setup_object.h"

namespace {

// Only the menus made at the program's start launch the named flight.
bool firstMenus = true;

CProcess* MakeMenus(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CProcess* blitManager) {
    CProcess* process = CreateMenuProcess(world, executeList, postOffice, blitManager);
    auto* menus = dynamic_cast<CMenuPageObj*>(process);
    uint32_t mode = 0;
    // The exchange stands first, so the first call uses up the chance even when the process could
    // not be made or no flight is named.
    if (std::exchange(firstMenus, false) && menus &&
        StartFlightGameMode(platform::Settings::Get().Value(platform::kSettingStartFlight), &mode))
        menus->LaunchNamedFlight(mode);
    return process;
}

}  // namespace

void InstallFrontEnd() {
    RegisterMenuPageBuilders();
    RegisterMenuPageHandlers();
    menuNetworkHooks = {TakeNetworkPlayerRecord, TakeModemSessionBlob, MenuChatChanged};
    RegisterNameDialog();
    RegisterSettingsDialog();
    firstMenus = true;
    SetMenuProcessFactory(MakeMenus);
    SetMouseCursorFactory(CreateMouseCursor);
}
