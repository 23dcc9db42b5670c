// The air-to-ground training set-up page (23): the base to attack, which picks the mission,
// and the descriptions of the three kinds of target.
#include <initializer_list>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "frontend/handlers/element_states.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/handlers/training_setup_navigation.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

constexpr int32_t kChoices = 3;  // bases, and kinds of target

// The highlight at frame and position n.
void MoveHilite(CMenuPage* page, const char* name, int32_t n) { ShowElementAt(page, name, n, n); }

int32_t NextChoice(const CMenuPage* page, const char* name) { return (ElementFrame(page, name) + 1) % kChoices; }

void Click(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world) {
    if (HitNamed(hit, "select base btn")) {
        PlayMenuSound(kSoundMenuButton);
        PlayPress(page, "select base action");
        const int32_t base = NextChoice(page, "base hilites");
        MoveHilite(page, "base hilites", base);
        world->airToGroundVariant = uint32_t(base);
        return;
    }
    if (HitNamed(hit, "next btn")) {
        PlayMenuSound(kSoundMenuButton);
        PlayPress(page, "next btn action");
        const int32_t target = NextChoice(page, "target hilites");
        MoveHilite(page, "target hilites", target);
        for (const char* window : {"image win", "name win", "description win"}) MarkElement(page, window, target);
        return;
    }
    NavigateTrainingSetup(page, hit, world, kModeAirToGroundTraining, "Air2Ground", nullptr);
}

}  // namespace

int sel_TrainAir2Ground(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world) {
    if (message == kMenuDraw) {
        // Any variant past base B flies base C's mission, so it is shown as base C.
        const uint32_t variant = world->airToGroundVariant;
        MoveHilite(page, "base hilites", variant < uint32_t(kChoices) ? int32_t(variant) : kChoices - 1);
        return 1;
    }
    if (!hit) return 1;
    if (message == kMenuHover) {
        for (const char* name :
             {"config", "prev", "main", "exit", "launch tube btn", "config AC btn", "next btn", "select base btn"})
            if (HitNamed(hit, name)) MarkElement(page, name, 1);
    }
    if (message == kMenuClick) Click(page, hit, world);
    return 1;
}
