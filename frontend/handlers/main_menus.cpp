// The main menu (4), which picks how the player plays and opens the multiplayer services, and
// the single-play menu (5), which picks what a lone pilot does.
#include <initializer_list>

#include "app/kernel/address_book.h"
#include "app/kernel/app_services.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "frontend/handlers/front_end_helpers.h"
#include "frontend/handlers/main_menu_services.h"
#include "frontend/handlers/name_dialog.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_elements.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

constexpr int32_t kModemJoinPage = 43, kModemHostPage = 30;
constexpr int32_t kModeAnimationDelayMs = 1750, kSwitchDelayMs = 1500;
// Hovering marks a button with frame 1, a choice that was taken with frame 2.
constexpr int32_t kChosenFrame = 2;

// A mode of the main menu was taken: its button chosen, the hovered picture gone, its
// animation running; the page locked and the other modes' hovers held until it is entered
// again.
void StartModeAnimation(CMenuPage* page, const char* button, const char* animation) {
    MarkElement(page, button, kChosenFrame);
    SetElementVisible(page, "anim pic", false);
    PlayElement(page, animation, 7, false);  // frames 0 to 7, once
    page->transitionLock = 1;
    // The lock alone would not hold the hovers: `ChooseTwoPlayers` drops it after a failed
    // attempt, while this flag stays set until `EnterMainMenu` clears it.
    Menu().mainMenuAnimating = 1;
    SetCdAnimState(page);
}

// The hovered mode's picture and text.
void ShowMode(CMenuPage* page, const char* button, int32_t mode) {
    // The mode number is the frame of both the picture and the message window, so mode 2 puts each
    // of them on frame 2.
    MarkElement(page, button, 1);
    SetElementVisible(page, "anim pic", true);
    MarkElement(page, "anim pic", mode);
    MarkElement(page, "msg win", mode);
}

// Does nothing unless services are installed and the world's holder has an interface; the holder
// is tested before its member is read.
void ReleaseLeftoverSession(CGameWorld* world) {
    if (mainMenuServices && world->dplayInfo && world->dplayInfo->directPlay)
        mainMenuServices->ReleaseLeftoverSession(world);
}

// Undoes what a chosen mode left behind: pending menu events, running animations, the page lock
// and the animating flag. Without the last two resets, the page would ignore clicks and mode
// hovers when the player comes back.
void EnterMainMenu(CMenuPage* page, CGameWorld* world) {
    for (int32_t slot = 0; slot < kMenuEventSlots; ++slot) RemoveMenuEvent(slot);
    SendToPostOffice(kGroupBlit, kBlitCursorOn, 0, 0, 0);
    for (const char* name : {"single play anim", "net anim", "online anim", "serial modem anim", "anim pic"})
        SetElementVisible(page, name, false);
    page->transitionLock = 0;
    Menu().mainMenuAnimating = 0;
    // Back on the main menu the menus' radio chat is done with.
    if (world->radioChat) {
        if (CProcess* chat = world->FindObjectByType(kTypeRadioChat))
            SendToPostOffice(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(chat));
        // Cleared even when no chat object was found. `CreateMenuChat` does nothing while this
        // pointer is set, so the next mode could not get a chat with its own disabled or live
        // setting.
        world->radioChat = nullptr;
    }
}

void HoverMainMenu(CMenuPage* page, const HotSpotHit* hit) {
    if (page->transitionLock) return;
    if (HitNamed(hit, "exit") || HitNamed(hit, "config")) MarkElement(page, hit->name, 1);
    // Exit and config are handled above this test, so they still light up after a failed
    // two-player attempt, when the lock is gone but the animating flag is not.
    if (Menu().mainMenuAnimating) return;
    if (HitNamed(hit, "1 player lite")) ShowMode(page, hit->name, 1);
    if (HitNamed(hit, "2 players lite")) ShowMode(page, hit->name, 2);
    if (HitNamed(hit, "network lite")) {
        SetElementVisible(page, hit->name, true);
        ShowMode(page, hit->name, 3);
    }
    if (HitNamed(hit, "online lite")) ShowMode(page, hit->name, 4);
}

// Two players over a modem or a serial cable.
void ChooseTwoPlayers(CMenuPage* page, CGameWorld* world) {
    ReleaseLeftoverSession(world);
    PlayMenuSound(kSoundMenuChoice);
    StartModeAnimation(page, "2 players lite", "serial modem anim");
    // Any value but 0 means failure. This start value stands when no services are installed, and
    // leads to the plain message at the end.
    int32_t result = 1;
    FramePause(true);
    if (mainMenuServices) {
        const bool call = mainMenuServices->ModemChoiceDialog(world);
        result = mainMenuServices->StartConnection(world);
        // A failed connection skips the session step and keeps its own error for the report.
        // Otherwise the answer given before connecting decides both page and step: calling takes
        // page 43 and the session dialog, answering takes page 30 and hosting.
        if (result == 0) {
            page->nextPageId = call ? kModemJoinPage : kModemHostPage;
            result = call ? mainMenuServices->ModemSessionDialog(world) : mainMenuServices->HostModemSession(world);
        }
    }
    FramePause(false);
    world->gameMode = kModeTwoPlayer;
    CreateMenuChat(world, true);
    if (result == 0) {
        // The switch is armed by hand because the target is the `nextPageId` picked above, not the
        // hot-spot's own target.
        page->switchDelay = kModeAnimationDelayMs;
        page->switchPending = 1;
        page->transitionLock = 1;
        return;
    }
    // The menu stays open, so the lock that `StartModeAnimation` set is released once the failure
    // is reported.
    if (mainMenuServices)
        mainMenuServices->ReportError(result);
    else
        MessageReport("Two-player play is not available");
    page->transitionLock = 0;
}

// Several players on the local network.
void ChooseNetwork(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world) {
    ReleaseLeftoverSession(world);
    PlayMenuSound(kSoundMenuChoice);
    if (!mainMenuServices) return;
    FramePause(true);
    // Each step runs only if the one before it succeeded: a non-zero result from the session
    // dialog means the name is never asked. The first two report success as 0, the name question
    // as non-zero.
    bool joined = mainMenuServices->StartConnection(world) == 0 && mainMenuServices->LanSessionDialog(world) == 0 &&
                  AskPlayerName(world) != 0;
    if (joined) world->gameMode = kModeNetwork;
    FramePause(false);
    if (!joined) {
        // One shutdown covers a failure at any of the three steps. The animation has not started
        // yet, so no lock has to be undone here.
        mainMenuServices->Shutdown(world);
        return;
    }
    StartModeAnimation(page, "network lite", "net anim");
    page->switchDelay = kSwitchDelayMs;
    SwitchToPage(page, hit->target);
}

// The online service.
void ChooseOnline(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world) {
    // From now on keys reach the pages as typed: the online screens take chat lines.
    world->keysToPage = 1;
    ReleaseLeftoverSession(world);
    PlayMenuSound(kSoundMenuChoice);
    FramePause(true);
    if (mainMenuServices) mainMenuServices->StartArenaSession(world);
    // `StartArenaSession` returns nothing, so the world's online flag is the only sign of success.
    // With no services installed nothing sets it here.
    if (!world->onlineActive) {
        MessageReport("failed to create the Online Interface");
    } else {
        // The logon page passes this flag along whenever it reads the roster or alters a pilot, so
        // it is set before that page can be reached.
        SetPilotSaveFlag(1);
        page->transitionLock = 0;
        SwitchToPage(page, hit->target);
        world->gameMode = kModeOnline;
        CreateMenuChat(world, false);
    }
    // Frames resume on both outcomes, which is why the early return comes after this line. On
    // success `StartModeAnimation` then sets again the lock cleared above.
    FramePause(false);
    if (!world->onlineActive) return;
    StartModeAnimation(page, "online lite", "online anim");
    page->switchDelay = kSwitchDelayMs;
}

void ClickMainMenu(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world) {
    // A mode that is starting holds the lock, so a second click cannot start another one over it.
    if (page->transitionLock) return;
    if (HitNamed(hit, "config")) {
        PlayMenuSound(kSoundMenuChoice);
        page->transitionLock = 1;
        SwitchToPage(page, hit->target);
    } else if (HitNamed(hit, "exit")) {
        PlayMenuSound(kSoundMenuChoice);
        SwitchToPage(page, hit->target);
    } else if (HitNamed(hit, "1 player lite")) {
        PlayMenuSound(kSoundMenuChoice);
        StartModeAnimation(page, hit->name, "single play anim");
        page->switchDelay = kModeAnimationDelayMs;
        SwitchToPage(page, hit->target);
    } else if (HitNamed(hit, "2 players lite")) {
        ChooseTwoPlayers(page, world);
    } else if (HitNamed(hit, "network lite")) {
        ChooseNetwork(page, hit, world);
    } else if (HitNamed(hit, "online lite")) {
        ChooseOnline(page, hit, world);
    }
}

// The single-play menu's choices: the button, the message panel and the picture of each.
struct Choice {
    const char* button;
    int32_t panel;
    const char* picture;
};
// The free flight entry serves the hover only; `ClickSinglePlayer` handles that button before it
// searches this table.
constexpr Choice kChoices[] = {
    {"learn lite", 1, "learn pic"},
    {"freefly lite", 2, "freefly pic"},
    {"history lite", 3, "archive pic"},
    {"campaign lite", 4, "campaign pic"},
};

const Choice* FindChoice(const HotSpotHit* hit) {
    for (const Choice& c : kChoices)
        if (HitNamed(hit, c.button)) return &c;
    return nullptr;
}

void SetMessageRest(CMenuPage* page, int32_t frame) {
    // Only the rest frame is written, and the element is not marked here. A page without the
    // window is left as it is.
    if (const int32_t e = PageElement(page, "msg win"); e >= 0) page->restFrame[e] = frame;
}

// The page locks and leaves after the disc animation.
void LeaveSlowly(CMenuPage* page) {
    // This sets the lock and the delay but no destination; callers follow it with `SwitchToPage`
    // or `SwitchBack`.
    SetCdAnimState(page);
    page->transitionLock = 1;
    page->switchDelay = kSwitchDelayMs;
}

void ClickSinglePlayer(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world) {
    if (page->transitionLock) return;
    PlayMenuSound(kSoundMenuChoice);
    if (HitNamed(hit, "config") || HitNamed(hit, "main")) {
        LeaveSlowly(page);
        SwitchToPage(page, hit->target);
    } else if (HitNamed(hit, "prev")) {
        LeaveSlowly(page);
        SwitchBack(page);
    } else if (HitNamed(hit, "exit")) {
        // Exit sets neither lock nor delay, unlike the other ways out.
        SwitchToPage(page, hit->target);
    } else if (HitNamed(hit, "freefly lite")) {
        // Free flight goes through `LaunchFromMenu` instead of the hot-spot's target, so it must
        // be tested before the general table search below, which would match it too.
        MarkElement(page, hit->name, kChosenFrame);
        SetCdAnimState(page);
        page->transitionLock = 1;
        SetMessageRest(page, 2);
        page->switchDelay = kSwitchDelayMs;
        LaunchFromMenu(page, world, 0);
        // The launch wrote the campaign's mode; the flight after these menus is a free one.
        world->gameMode = kModeFreeFlight;
    } else if (const Choice* choice = FindChoice(hit)) {
        MarkElement(page, choice->button, kChosenFrame);
        SetMessageRest(page, choice->panel);
        LeaveSlowly(page);
        SwitchToPage(page, hit->target);
    }
}

}  // namespace

void CreateMenuChat(CGameWorld* world, bool disabled) {
    // A chat that already exists keeps its setting, whatever `disabled` says. If creation gives
    // null the pointer stays null, and a later call tries again.
    if (world->radioChat || !mainMenuServices) return;
    world->radioChat = mainMenuServices->CreateRadioChat(world, GetExecuteList(), GetPostOffice());
    if (world->radioChat && disabled) mainMenuServices->SetChatDisabled(world->radioChat, true);
}

int sel_MainMenu(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world) {
    if (world->netSessionEnded) {
        // Tested on every message, whatever its kind, and cleared at once so that one lost session
        // is reported once.
        world->netSessionEnded = 0;
        MessageReport("Interactivity connection lost");
    }
    if (message == kMenuDraw) EnterMainMenu(page, world);
    if (message == kMenuHover && hit) HoverMainMenu(page, hit);
    if (message == kMenuClick && hit) ClickMainMenu(page, hit, world);
    return 1;
}

int sel_SinglePlayer(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world) {
    if (message == kMenuDraw) {
        // Drawing is handled before the test below, which returns while the page is locked.
        // `LeaveSlowly` leaves the lock set, and this is where it is released when the page is
        // entered again.
        SetMessageRest(page, 0);
        page->transitionLock = 0;
        return 1;
    }
    if (!hit || page->transitionLock) return 1;
    if (message == kMenuHover) {
        if (OnNavigationStrip(hit)) MarkElement(page, hit->name, 1);
        // A choice lights three elements together: "history lite" marks its button, puts the
        // message window on panel 3 and shows "archive pic".
        if (const Choice* choice = FindChoice(hit)) {
            MarkElement(page, choice->button, 1);
            MarkElement(page, "msg win", choice->panel);
            MarkElement(page, choice->picture, 1);
        }
    }
    if (message == kMenuClick) ClickSinglePlayer(page, hit, world);
    return 1;
}
