#pragma once
// The menus' state that outlives pages and menu processes: one object for the whole run.
#include <cstdint>

#include "frontend/pages/menu_events.h"

class CBltManager;
class CGameWorld;
class HarrikFile;
namespace platform {
class DisplayDevice;
}

// The result of the last successful hot-spot hit test; handlers keep a pointer to it only
// until the next hit test.
struct HotSpotHit {
    int32_t index = 0;
    int32_t count = 0;  // the page's hot-spot count
    char name[80] = {};
    char label[100] = {};  // the name of the hot-spot's element
    int32_t target = 0;
};

// What an aircraft configuration page (18, 44) keeps between its messages.
struct ConfigPageState {
    char missionKind[kMenuEventTextSize] = {};  // page 18: the pending training flight's kind
    int32_t training = 0;                       // page 18: entered with a mission kind
    int32_t side = 0;                           // 0 before the first entry, 1 USA, 3 Daduz
    int32_t wingPlaced = 0;
    int32_t centerPlaced = 0;
};

inline constexpr int32_t kMenuStay = 100;
inline constexpr int32_t kMenuFly = 101;

struct MenuModule {
    CGameWorld* world = nullptr;       // stored by every menu process
    HarrikFile* artArchive = nullptr;  // the menu artwork, owned by the live menu process
    int32_t menuResult = kMenuStay;

    HotSpotHit hit;
    // Hover state shared by all pages.
    int32_t lastHovered = -1;
    int32_t lastMouseX = 0, lastMouseY = 0;

    // The auto-advance timer.
    int32_t timerPageId = 0;
    int32_t timerFirstCall = 1;
    int32_t timerRunning = 0;
    uint32_t timerStart = 0;
    // The switch check.
    uint32_t lastSwitchCheck = 0;

    // The page loader's device and blit manager.
    platform::DisplayDevice* display = nullptr;
    CBltManager* blt = nullptr;

    MenuEvent events = StartMenuEvents();

    // Handler state kept for the whole run: the logon page's selected roster row (1 to 8, 0
    // none yet) and the main menu's flag of a started mode animation.
    int32_t logonRow = 0;
    int32_t mainMenuAnimating = 0;
    // The configuration pages' own states, and the weapon data page's subject (0 to 33).
    ConfigPageState acConfig, onlineAcConfig;
    int32_t weaponDataItem = 0;
    // The modem screens' USA wing cycle positions (pages 30 and 43) and the network screen's
    // typed message (page 31), whose line opens on a click while idle.
    int32_t hostWingCycle = 0, joinWingCycle = 0;
    struct NetworkMessageEntry {
        int32_t active = 0, idle = 1;
        char text[30] = {};  // "> " and up to 27 typed characters
    } networkMessage;
};

MenuModule& Menu();
// Back to the state at program start (tests, which run many menus in one process).
void ResetMenuModule();
