/*
 * Turns a click on a training set-up page into one of three outcomes: a move along the navigation
 * strip, a launch, or a switch to the aircraft configuration page. The strip is tried first, and a
 * result of 0 tells the caller that the click was none of these.
 */
#include "frontend/handlers/training_setup_navigation.h"

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"

namespace {

constexpr int32_t kMissionKindEvent = 2;

}  // namespace

int32_t NavigateTrainingSetup(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world, uint32_t mode,
                              const char* missionKind, void (*store)(CMenuPage*, CGameWorld*)) {
    if (FollowNavigationStrip(page, hit)) return 1;
    const bool launch = HitNamed(hit, "launch tube btn"), configure = HitNamed(hit, "config AC btn");
    if (!launch && !configure) return 0;
    PlayMenuSound(kSoundMenuClick);
    if (launch) {
        if (store) store(page, world);
        // No flight starts here: the menu process finds this result later in Run, so the save flag
        // and mode set below are still in time.
        SetMenuResult(kMenuFly);
        SetPilotSaveFlag(1);
        world->gameMode = mode;
    } else {
        AddMenuEvent(kMissionKindEvent, missionKind, 0, 0);
        if (store) store(page, world);
        page->backInherit = 0;
        SwitchToPage(page, hit->target);
    }
    return 1;
}
