// The training menu (17): one of the four training flights, recorded in the pilot record and,
// for the two that go straight to the aircraft configuration page, in a menu event.
#include <cstring>

#include "app/kernel/address_book.h"
#include "app/kernel/player_data.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

enum class Leave { ToTarget, Back, KeepingBack };

struct TrainingChoice {
    const char* spot;
    uint32_t sound;
    Leave leave;
    int32_t kind;           // the pilot's training exercise; 0 none
    const char* eventText;  // of the type-2 event for the configuration page; null none
};

constexpr TrainingChoice kChoices[] = {
    {"config", kSoundMenuClick, Leave::ToTarget, 0, nullptr},
    {"prev", kSoundMenuClick, Leave::Back, 0, nullptr},
    {"main", kSoundMenuClick, Leave::ToTarget, 0, nullptr},
    {"exit", kSoundMenuClick, Leave::ToTarget, 0, nullptr},
    {"learn ctr btn", kSoundMenuClick, Leave::KeepingBack, 0, nullptr},
    {"landing & take off", kSoundMenuButton, Leave::ToTarget, 1, "LandingTakeOff"},
    {"air 2 ground", kSoundMenuButton, Leave::ToTarget, 2, nullptr},
    {"air 2 air", kSoundMenuButton, Leave::ToTarget, 3, nullptr},
    {"carrier ops", kSoundMenuButton, Leave::ToTarget, 4, "Carrier"},
};

const TrainingChoice* FindChoice(const HotSpotHit* hit) {
    for (const TrainingChoice& c : kChoices)
        if (std::strcmp(hit->name, c.spot) == 0) return &c;
    return nullptr;
}

}  // namespace

int sel_TrainingCatalog(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    const TrainingChoice* choice = hit ? FindChoice(hit) : nullptr;
    if (!choice) return 1;
    if (message == kMenuHover) MarkElement(page, choice->spot, 1);
    if (message != kMenuClick) return 1;
    PlayMenuSound(choice->sound);
    if (choice->eventText) AddMenuEvent(2, choice->eventText, 0, 0);
    if (choice->kind != 0)
        if (CPlayerData* pilot = GetCurrentPilot()) pilot->SetTrainingValue(choice->kind);
    switch (choice->leave) {
        case Leave::ToTarget: SwitchToPage(page, hit->target); break;
        case Leave::Back: SwitchBack(page); break;
        case Leave::KeepingBack: SwitchKeepingBack(page, hit->target); break;
    }
    return 1;
}
