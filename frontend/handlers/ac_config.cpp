// The aircraft and weapon configuration page (18): the campaign's aircraft with the weapons
// the pilot owns, or in training any aircraft, and the launch.
#include <cstring>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "frontend/handlers/element_states.h"
#include "frontend/handlers/front_end_helpers.h"
#include "frontend/handlers/loadout_pictures.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_elements.h"
#include "frontend/pages/screen_dispatch.h"
#include "frontend/pages/setup_layout.h"

namespace {

constexpr int32_t kMissionKindEvent = 2;
constexpr int32_t kInventoryWeapons = 4;

// Both ends are included. The second name of a frame's row is the blank that covers its aircraft
// button.
void ShowBlanks(CMenuPage* page, int32_t first, int32_t last, bool visible) {
    for (int32_t f = first; f <= last; ++f) SetElementVisible(page, kConfigAircraftNames[f][1], visible);
}

// Entry without a waiting mission kind: the pilot's own aircraft is the one left uncovered, the
// weapon buttons follow the inventory, and the loadout starts empty.
void EnterCampaign(CMenuPage* page, ConfigPageState& state) {
    const CPlayerData* pilot = GetCurrentPilot();
    // No pilot, or an aircraft outside the frames before kFirstDaduzFrame, falls back to frame 0,
    // which keeps the name table lookup below in range.
    const int32_t a = pilot && pilot->aircraft >= 0 && pilot->aircraft < kFirstDaduzFrame ? pilot->aircraft : 0;
    ShowBlanks(page, 0, kAircraftButtons - 1, true);
    SetElementVisible(page, kConfigAircraftNames[a][1], false);
    ShowElementFrame(page, "AC Pics", a);
    for (int32_t w = 1; w <= kInventoryWeapons; ++w)
        SetUSWeaponButton(page, w, pilot && pilot->IsInventoryAvailable(w) ? 1 : 0);
    SetDaduzWeaponButtons(page, 0);
    ClearLoadout(page, state);
    state.training = 0;
    state.side = kSideUsa;
}

// The pictures come back from the training set and the launch aircraft, so the page shows
// what the next training flight carries.
void EnterTraining(CMenuPage* page, CGameWorld* world, ConfigPageState& state, int32_t slot) {
    // The text must be copied before RemoveMenuEvent drops the event at the end. strncpy adds no
    // terminator when the text fills the space, hence the explicit one.
    std::strncpy(state.missionKind, GetMenuEventText(slot), sizeof state.missionKind - 1);
    state.missionKind[sizeof state.missionKind - 1] = '\0';
    // Navigate re-adds the event with 0 here, so a return from the settings page keeps the back
    // page set by the first entry.
    if (GetMenuEventValueA(slot) > 0) page->backPageId = GetMenuEventValueA(slot);
    ShowBlanks(page, 0, kAircraftButtons - 1, false);
    const int32_t frame = FrameForAircraftId(page->pageId, world->trainingAircraft);
    ShowElementFrame(page, "AC Pics", frame);
    state.side = frame < kFirstDaduzFrame ? kSideUsa : kSideDaduz;
    ShowSideButtons(page, state.side);
    const CPlayerData* pilot = GetCurrentPilot();
    // Without a pilot an empty set stands in, so both stations are still restored, from default
    // values.
    const CPlayerData::WeaponSet set = pilot ? pilot->secondWeaponSet : CPlayerData::WeaponSet{};
    RestoreStation(page, state, 1, set.centerStoreType, state.side);
    RestoreStation(page, state, 0, set.wingStoreType, state.side);
    state.training = 1;
    // The event is used up: unless it is added again, the next draw finds none and takes the
    // campaign branch.
    RemoveMenuEvent(slot);
}

// Kinds are matched by exact, case-sensitive text; whatever matches none of the three becomes
// carrier training.
uint32_t TrainingMode(const char* kind) {
    if (std::strcmp(kind, "LandingTakeOff") == 0) return kModeLandingTraining;
    if (std::strcmp(kind, "Air2Ground") == 0) return kModeAirToGroundTraining;
    if (std::strcmp(kind, "Air2Air") == 0) return kModeAirToAirTraining;
    return kModeCarrierTraining;
}

void Launch(CMenuPage* page, CGameWorld* world, ConfigPageState& state) {
    PlayMenuSound(kSoundMenuClick);
    SetMenuResult(kMenuFly);
    // Runs before either branch, so the weapons and the training aircraft are taken from the
    // pictures for both kinds of flight.
    StoreLoadout(page, world, state.training);
    // A campaign flight leaves the rest to LaunchFromMenu; a training flight sets the save flag
    // and its game mode here.
    if (!state.training) {
        LaunchFromMenu(page, world, 1);
        return;
    }
    SetPilotSaveFlag(1);
    world->gameMode = TrainingMode(state.missionKind);
}

// 1 when the click was one of the navigation strip's or the launch.
int32_t Navigate(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world, ConfigPageState& state) {
    if (HitNamed(hit, "launch tube btn")) {
        // Without an aircraft picture there is no launch, but the click still counts as handled
        // and goes no further.
        if (IsElementShown(page, "AC Pics")) Launch(page, world, state);
        return 1;
    }
    const bool config = HitNamed(hit, "config"), prev = HitNamed(hit, "prev");
    if (!config && !prev && !HitNamed(hit, "main") && !HitNamed(hit, "exit")) return 0;
    PlayMenuSound(kSoundMenuClick);
    // Only "config" and "prev" keep the chosen loadout; leaving by "main" or "exit" does not store
    // it. The pictures are read before the page switches.
    if (config || prev) StoreLoadout(page, world, state.training);
    // The settings page comes back here, and this page's entry must find the kind again.
    if (config && state.training) AddMenuEvent(kMissionKindEvent, state.missionKind, 0, 0);
    if (prev)
        SwitchBack(page);
    else
        SwitchToPage(page, hit->target);
    return 1;
}

void ClickWeapon(CMenuPage* page, const WeaponButton& button, ConfigPageState& state) {
    if (state.side != button.side) return;
    const CPlayerData* pilot = GetCurrentPilot();
    // Training offers every weapon of the shown side, while the campaign needs a pilot who has
    // this one in the inventory.
    if (!state.training && !(pilot && pilot->IsInventoryAvailable(button.weapon))) return;
    PlayMenuSound(kSoundMenuButton);
    TryWeapon(page, state, button, AircraftOfPicture(page));
}

// Tries the targets in turn: navigation and launch, aircraft buttons, weapon buttons, and last a
// loaded weapon being handed back. The first match ends the click.
void Click(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world, ConfigPageState& state) {
    if (Navigate(page, hit, world, state)) return;
    if (const int32_t frame = AircraftButtonFrame(hit->name); frame >= 0) {
        // In the campaign the aircraft is fixed, so the click is swallowed without a sound.
        if (!state.training) return;
        PlayMenuSound(kSoundMenuButton);
        ChooseAircraft(page, state, frame);
        return;
    }
    if (const WeaponButton* button = FindWeaponButton(hit->name)) {
        ClickWeapon(page, *button, state);
        return;
    }
    const ReturnedWeapon returned = ReturnWeapon(page, state, hit->name);
    if (returned.taken && returned.weapon) {
        if (CPlayerData* pilot = GetCurrentPilot()) pilot->DeselectWeapon(returned.weapon);
    }
}

}  // namespace

// Rebuilds a weapon set from the pictures on the page: set 1 for the campaign, set 2 for training.
// The member function passed to SelectPictureWeapons decides which set is filled. Without a pilot
// nothing is stored, the training aircraft included.
void StoreLoadout(CMenuPage* page, CGameWorld* world, int32_t training) {
    CPlayerData* pilot = GetCurrentPilot();
    if (!pilot) return;
    if (!training) {
        pilot->ClearWeaponSet1();
        SelectPictureWeapons(page, *pilot, &CPlayerData::SelectWeapon);
        return;
    }
    // Must come before ClearWeaponSet2, so that it works on the sets as they were before this
    // loadout.
    pilot->CopyWeaponSystems();
    pilot->ClearWeaponSet2();
    SelectPictureWeapons(page, *pilot, &CPlayerData::SelectWeapon2);
    const int32_t frame = ElementFrame(page, "AC Pics");
    // Frames 0 to kAircraftButtons - 2 are translated to an aircraft id; the last button's frame,
    // or a negative one, gives 13.
    world->trainingAircraft = frame >= 0 && frame < kAircraftButtons - 1 ? AircraftIdForFrame(page->pageId, frame) : 13;
}

// The waiting event is looked up at draw time only; its outcome stays in the menu's acConfig
// state, where later hovers and clicks read `training` and `side`.
int sel_ACConfig(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world) {
    ConfigPageState& state = Menu().acConfig;
    if (message == kMenuDraw) {
        const int32_t slot = FindMenuEvent(kMissionKindEvent);
        if (slot < 0)
            EnterCampaign(page, state);
        else
            EnterTraining(page, world, state, slot);
        return 1;
    }
    if (!hit) return 1;
    if (message == kMenuHover) HoverConfigPage(page, hit);
    if (message == kMenuClick) Click(page, hit, world, state);
    return 1;
}
