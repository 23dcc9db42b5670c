/*
 * Gives page handlers access to the shared menu state behind Menu() and to the world it points to.
 * The menu result and the archive are read from the menu state directly, while the functions that
 * go through the world check it for null first.
 */
#include "frontend/pages/menu_state.h"

#include <algorithm>
#include <iterator>

#include "app/kernel/game_world.h"
#include "frontend/pages/menu_module.h"

int32_t SetMenuResult(int32_t result) {
    Menu().menuResult = result;
    return 1;
}

int32_t GetMenuResult() { return Menu().menuResult; }

CPlayerData* GetCurrentPilot() { return Menu().world ? Menu().world->currentPilot : nullptr; }

int32_t GetPilotSaveFlag() { return Menu().world ? int32_t(Menu().world->savePilot) : 0; }

void SetPilotSaveFlag(int32_t flag) {
    if (Menu().world) Menu().world->savePilot = uint32_t(flag);
}

HarrikFile* GetMenuArtArchive() { return Menu().artArchive; }

CMenuPage* GetMenuPageList() { return Menu().world ? Menu().world->pageList : nullptr; }

void ClearMissionStats() {
    CGameWorld* world = Menu().world;
    if (!world) return;
    // Kept: the stores carried at the end and the damage flags (career names WingWeaponAtEnd,
    // CenterWeaponAtEnd, DamageFlags), which the repair bill still reads.
    MissionResults& r = world->missionResults;
    // Starts from a default block and copies back what must survive, so a field added to
    // MissionResults is cleared unless it is copied here too.
    MissionResults cleared{};
    cleared.WingStoreKept = r.WingStoreKept;
    cleared.CenterStoreKept = r.CenterStoreKept;
    std::copy(std::begin(r.SystemDamage), std::end(r.SystemDamage), cleared.SystemDamage);
    r = cleared;
}
