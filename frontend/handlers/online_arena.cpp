/*
 * Turns arena slots, positions and damage into what the online pages draw, and carries out the
 * ways out of those pages. Object indexes 4 to 8 are side 0's bases and 9 to 13 side 1's, which is
 * why several tests here split at 9. Session questions go through onlinePageSource, which may be
 * null.
 */
#include "frontend/handlers/online_arena.h"

#include <algorithm>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "frontend/handlers/online_page_source.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_state.h"
#include "platform/base/float_convert.h"

namespace {

constexpr int32_t kOnlineEntryEvent = 4;
constexpr double kFeetPerPixel = 2640.0;
constexpr int32_t kMapCentreX = 300, kMapCentreY = 257;

}  // namespace

int32_t BaseSlotToObjectIndex(int32_t slot) { return slot >= 0 && slot < kArenaBases ? slot + 4 : 0; }

// Slots are not range-checked: a negative one counts as side 0, one past the end as side 1.
int32_t BaseSide(int32_t slot) { return slot < kArenaBases / 2 ? 0 : 1; }

int32_t WorldToMapX(float worldY) {
    // The world's Y runs across the map: 26,400 ft is 10 pixels, giving x 310.
    return platform::TruncateClamped<int32_t>(kMapCentreX + double(worldY) / kFeetPerPixel, -1, 640, -1);
}

int32_t WorldToMapY(float worldX) {
    return platform::TruncateClamped<int32_t>(kMapCentreY - double(worldX) / kFeetPerPixel, -1, 480, -1);
}

// 57 percent gives frame 5; 250 is held to 10.
int32_t DamageFrame(uint32_t percent) { return int32_t(std::min(percent / 10, 10u)); }

bool ArenaObjectDamage(CGameWorld* world, int32_t index, uint32_t* percent) {
    return onlinePageSource && onlinePageSource->ObjectDamage(world, index, percent);
}

bool AircraftFitsBase(int32_t objectIndex, int32_t aircraft) {
    // Aircraft ids 7 to 10 pass on both sides.
    return objectIndex < 9 ? aircraft < 11 : aircraft > 6;
}

void FlyOnline(CGameWorld* world) {
    if (GetMenuResult() != kMenuStay) return;
    SetMenuResult(kMenuFly);
    SetPilotSaveFlag(1);
    world->gameMode = kModeOnline;
}

void OpenOnlineConfig(CMenuPage* page, CGameWorld* world) {
    // Queued before the switch, so that the aircraft page finds the event when it is entered.
    AddMenuEvent(kOnlineEntryEvent, "", world->netChoice.launchSite >= 9 ? 1 : 0, 0);
    SwitchToPage(page, kOnlineConfigPage);
}

bool ClickOnlinePageSpot(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world) {
    if (HitNamed(hit, "exit online")) {
        PlayMenuSound(kSoundMenuClick);
        SwitchToPage(page, hit->target);
        if (onlinePageSource) onlinePageSource->ExitOnline(world);
        // Cleared even when no page source is installed.
        world->onlineActive = 0;
        return true;
    }
    if (!HitNamed(hit, "chat box")) return false;
    if (onlinePageSource) onlinePageSource->ReopenChat(world);
    return true;
}
