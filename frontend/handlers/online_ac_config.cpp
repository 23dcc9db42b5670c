// The online aircraft and weapon configuration page (44): the aircraft of the side the player
// joined, every choice written into the world's online fields at once, and the launch from a
// home base that still stands.

#include "app/kernel/address_book.h"
#include "app/kernel/app_services.h"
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
#include "frontend/pages/screen_dispatch.h"
#include "frontend/pages/setup_layout.h"

namespace {

// The event OpenOnlineConfig queues just before it switches to this page; its number has to match
// the constant used there.
constexpr int32_t kOnlineEntryEvent = 4;
constexpr int32_t kArenaMapPage = 39;
constexpr uint32_t kBaseDestroyed = 100;  // percent

bool IsUsaSide(const CGameWorld* world) { return world->netChoice.onlineSide == 0; }

// Runs on each draw message and rebuilds the page from the world's online fields, so a choice
// survives a redraw only because Click writes it there at once.
void Enter(CMenuPage* page, CGameWorld* world, ConfigPageState& state) {
    // Taken off the queue by number alone. The side stored with the event is not read; onlineSide
    // decides it.
    if (const int32_t slot = FindMenuEvent(kOnlineEntryEvent); slot >= 0) RemoveMenuEvent(slot);
    NetChoice& choice = world->netChoice;
    const bool usa = IsUsaSide(world);
    // Only the own side's buttons stay uncovered; an aircraft of the other side (or none the
    // page knows) is replaced by the side's first, without its stores.
    const int32_t first = usa ? 0 : kFirstDaduzFrame, last = usa ? kFirstDaduzFrame - 1 : kAircraftButtons - 1;
    // Element [1] of each pair is the button's cover, so it is shown for the side the player is
    // not on.
    for (int32_t f = 0; f < kAircraftButtons; ++f)
        SetElementVisible(page, kConfigAircraftNames[f][1], f < first || f > last);
    // The range test relies on a side's aircraft ids rising with its frames, the first frame
    // giving the lowest id and the last the highest.
    const int32_t lowest = AircraftIdForFrame(page->pageId, first), highest = AircraftIdForFrame(page->pageId, last);
    if (choice.aircraftType < lowest || choice.aircraftType > highest) {
        choice.aircraftType = lowest;
        choice.centerStoreType = choice.wingStoreType = 0;
    }
    // The picture is more than display: Click reads the aircraft back from it when a weapon is
    // tried.
    ShowElementFrame(page, "AC Pics", FrameForAircraftId(page->pageId, choice.aircraftType));
    state.side = usa ? kSideUsa : kSideDaduz;
    ShowSideButtons(page, state.side);
    // Station 1 is the centre, station 0 the wing.
    RestoreStation(page, state, 1, choice.centerStoreType, state.side);
    RestoreStation(page, state, 0, choice.wingStoreType, state.side);
}

void Launch(CGameWorld* world, CMenuPage* page) {
    uint32_t damage = 0;
    // Without an arena damage source, or an answer for the launch site, the launch is dropped and
    // the page stays as it is.
    if (!world->arenaDamage || !world->arenaDamage->GetObjectDamage(world->netChoice.launchSite, &damage)) return;
    // Damage of 99 still launches; 100 or more sends the player to the map instead, before the
    // menu result is looked at.
    if (damage >= kBaseDestroyed) {
        SwitchToPage(page, kArenaMapPage);
        return;
    }
    // Another handler may already have ended the menus; its result is kept and the game mode is
    // left alone.
    if (GetMenuResult() != kMenuStay) return;
    SetMenuResult(kMenuFly);
    SetPilotSaveFlag(1);
    world->gameMode = kModeOnline;
}

// 1 when the click was one of the navigation strip's or the launch.
int32_t Navigate(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world) {
    if (HitNamed(hit, "launch tube btn")) {
        Launch(world, page);
        return 1;
    }
    const bool config = HitNamed(hit, "config"), prev = HitNamed(hit, "prev"), exit = HitNamed(hit, "exit");
    if (!config && !prev && !exit && !HitNamed(hit, "main")) return 0;
    PlayMenuSound(kSoundMenuClick);
    // The loadout is read off this page's pictures, so it is stored before the switch. "exit" and
    // "main" leave the pilot's weapon set as it was.
    if (config || prev) StoreOnlineLoadout(page);
    if (exit)
        RequestAppQuit();
    else if (prev)
        SwitchBack(page);
    else
        SwitchToPage(page, hit->target);
    return 1;
}

// Tries the hot-spot as navigation, then as an aircraft button, then as a weapon button, and last
// as a loaded weapon to give back; the first match ends the search.
void Click(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world, ConfigPageState& state) {
    if (Navigate(page, hit, world)) return;
    NetChoice& choice = world->netChoice;
    if (const int32_t frame = AircraftButtonFrame(hit->name); frame >= 0) {
        // Both tests must agree: for a USA player a frame from kFirstDaduzFrame up gives false
        // against true, and the click is ignored without a sound.
        if ((frame < kFirstDaduzFrame) != IsUsaSide(world)) return;
        PlayMenuSound(kSoundMenuButton);
        ChooseAircraft(page, state, frame);
        choice.aircraftType = AircraftIdForFrame(page->pageId, frame);
        // Stores belong to the aircraft they were chosen for, so a new one starts with both
        // stations at 0.
        choice.centerStoreType = choice.wingStoreType = 0;
        return;
    }
    if (const WeaponButton* button = FindWeaponButton(hit->name)) {
        if (state.side != button->side) return;
        PlayMenuSound(kSoundMenuButton);
        // The world's field changes only when TryWeapon accepts the weapon, which keeps it in step
        // with the page.
        if (TryWeapon(page, state, *button, AircraftOfPicture(page)))
            (button->center ? choice.centerStoreType : choice.wingStoreType) = button->weapon;
        return;
    }
    const ReturnedWeapon returned = ReturnWeapon(page, state, hit->name);
    if (returned.taken) (returned.center ? choice.centerStoreType : choice.wingStoreType) = 0;
}

}  // namespace

// Clears the pilot's first weapon set and then selects what the page's pictures show, so weapons
// from an earlier visit do not linger. Does nothing without a current pilot.
void StoreOnlineLoadout(CMenuPage* page) {
    CPlayerData* pilot = GetCurrentPilot();
    if (!pilot) return;
    pilot->ClearWeaponSet1();
    SelectPictureWeapons(page, *pilot, &CPlayerData::SelectWeapon);
}

int sel_OnlineACConfig(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t, CGameWorld* world) {
    ConfigPageState& state = Menu().onlineAcConfig;
    // Drawing comes before the hit test because it needs no hot-spot; hover and click both use the
    // hit.
    if (message == kMenuDraw) Enter(page, world, state);
    if (!hit) return 1;
    if (message == kMenuHover) HoverConfigPage(page, hit);
    if (message == kMenuClick) Click(page, hit, world, state);
    return 1;
}
