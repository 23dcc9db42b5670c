// The online arena's map page (39): the ten bases standing or destroyed, the chosen base with
// its damage and side, the other players as dots, the last chat lines, and the ways to the comm
// page, the aircraft page, the launch and out of the arena.
#include <cstdio>
#include <cstring>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/kernel/radio_chat_lines.h"
#include "app/report/message_report.h"
#include "frontend/handlers/online_arena.h"
#include "frontend/handlers/online_chat_box.h"
#include "frontend/handlers/online_page_source.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/network_layout.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

constexpr int32_t kMainMenuPage = 4;
constexpr int32_t kOnlineEntryEvent = 4;
constexpr int32_t kChatRows = 4;
constexpr int32_t kRemoteSlots = 31;

// Where the page's panels cover the map, so no dot is shown there: the lower-left panel with the
// arrows, side marks, buttons and chat box, and the legend with its buttons. A pixel is inside
// when it lies right of the left and below the top edge, up to the right and bottom edges.
constexpr ArtRect kNoDotAreas[3] = {{0, 319, 348, 480}, {349, 366, 423, 480}, {425, 0, 639, 122}};

constexpr const char* kHoverButtons[] = {"comm panel",    "launch tube btn", "config AC", "exit online",
                                         "base lt arrow", "base rt arrow",   "up legend", "down legend"};

int32_t BaseSlotOf(const char* name) {
    for (int32_t b = 0; b < kArenaBases; ++b)
        if (std::strcmp(kOnlineBaseNames[b], name) == 0) return b;
    return -1;
}

bool DotShows(int32_t x, int32_t y) {
    if (x < 0 || x >= 640 || y < 0 || y >= 480) return false;
    for (const ArtRect& a : kNoDotAreas)
        if (x > a.left && x <= a.right && y > a.top && y <= a.bottom) return false;
    return true;
}

int32_t MarkerSlot(const CMenuPage* page) {
    const int32_t e = PageElement(page, "launch marker");
    return e < 0 ? -1 : page->positionIndex[e];
}

bool MarkerShown(const CMenuPage* page) {
    const int32_t e = PageElement(page, "launch marker");
    return e >= 0 && page->visible[e];
}

void PlaceMarker(CMenuPage* page, int32_t slot) {
    const int32_t e = PageElement(page, "launch marker");
    if (e < 0) return;
    page->positionIndex[e] = slot;
    page->visible[e] = 1;
    page->dirty[e] = 1;
}

void ShowDamage(CMenuPage* page, uint32_t percent) {
    SetElementVisible(page, "damage state", true);
    MarkElement(page, "damage state", DamageFrame(percent));
}

void ShowSide(CMenuPage* page, int32_t side) {
    const char* shown = side == 0 ? "US side" : "Daduz side";
    SetElementVisible(page, "US side", side == 0);
    SetElementVisible(page, "Daduz side", side != 0);
    MarkElement(page, shown, 1);
}

// The chosen base: the marker on it, the world's launch base and side, its damage and side marks.
void ChooseBase(CMenuPage* page, CGameWorld* world, int32_t slot, uint32_t percent) {
    PlaceMarker(page, slot);
    world->netChoice.launchSite = BaseSlotToObjectIndex(slot);
    world->netChoice.onlineSide = BaseSide(slot);
    ShowDamage(page, percent);
    ShowSide(page, BaseSide(slot));
}

uint32_t DamageOrNone(CGameWorld* world, int32_t slot) {
    uint32_t percent = 0;
    ArenaObjectDamage(world, BaseSlotToObjectIndex(slot), &percent);
    return percent;
}

void MarkBases(CMenuPage* page, CGameWorld* world) {
    for (int32_t b = 0; b < kArenaBases; ++b) {
        uint32_t percent = 0;
        const bool destroyed = ArenaObjectDamage(world, BaseSlotToObjectIndex(b), &percent) && percent >= kBaseDestroyed;
        SetElementVisible(page, kOnlineBaseNames[b], true);
        MarkElement(page, kOnlineBaseNames[b], destroyed ? 1 : 0);
    }
    uint32_t percent = 0;
    if (MarkerShown(page) && ArenaObjectDamage(world, BaseSlotToObjectIndex(MarkerSlot(page)), &percent))
        ShowDamage(page, percent);
}

// A dot per remote player at its map pixel; a player who left takes his dot with him.
void PlaceDots(CMenuPage* page, CGameWorld* world) {
    for (int32_t slot = 1; slot <= kRemoteSlots; ++slot) {
        char name[kElementNameSize];
        std::snprintf(name, sizeof name, "plane %d", slot);
        const int32_t e = PageElement(page, name);
        if (e < 0) continue;
        OnlinePlayer player;
        if (!onlinePageSource || !onlinePageSource->PlayerState(world, slot, &player)) {
            if (page->visible[e]) SetElementVisible(page, name, false);
            continue;
        }
        const int32_t x = WorldToMapX(player.y), y = WorldToMapY(player.x);
        page->dirty[e] = 1;
        page->visible[e] = DotShows(x, y) ? 1 : 0;
        if (!page->visible[e]) continue;
        page->screenX[e][0] = x;
        page->screenY[e][0] = y;
        page->positionIndex[e] = 0;
        page->currentFrame[e] = player.side == 0 ? 0 : 1;
    }
}

void Enter(CMenuPage* page, CGameWorld* world) {
    MarkBases(page, world);
    PlaceDots(page, world);
    int32_t slot = world->netChoice.launchSite - 4;
    if (slot < 0 || slot >= kArenaBases) slot = 0;
    // The launch base follows the marker from the start, so that the aircraft page launches
    // from the base shown even before one was picked.
    ChooseBase(page, world, slot, DamageOrNone(world, slot));
}

int NetworkUpdate(CMenuPage* page, CGameWorld* world) {
    MarkBases(page, world);
    PlaceDots(page, world);
    const RadioChatLines* chat = world->chatLines;
    if (chat && chat->Typing() && chat->NameEntry()) {
        PlayMenuSound(kSoundMenuClick);
        SwitchToPage(page, kOnlineCommPage);
        return 1;
    }
    return DrawOnlineChatBox(page, chat, kChatRows, "CComPanelDevice:  Error blitting clean name surface!");
}

void Launch(CMenuPage* page, CGameWorld* world) {
    const int32_t slot = MarkerSlot(page);
    uint32_t percent = 0;
    if (!MarkerShown(page) || !ArenaObjectDamage(world, BaseSlotToObjectIndex(slot), &percent)) return;
    if (percent >= kBaseDestroyed) {
        ShowDamage(page, percent);
        return;
    }
    if (!AircraftFitsBase(BaseSlotToObjectIndex(slot), world->netChoice.aircraftType)) {
        OpenOnlineConfig(page, world);
        return;
    }
    world->netChoice.launchSite = BaseSlotToObjectIndex(slot);
    FlyOnline(world);
}

// The legends step through their pictures, round from the last to the first.
void StepLegend(CMenuPage* page, int32_t step) {
    const int32_t e = PageElement(page, "legends");
    if (e < 0 || page->frameCount[e] <= 0) return;
    const int32_t count = page->frameCount[e];
    MarkElement(page, "legends", (page->currentFrame[e] + step + count) % count);
}

// The arrows move the marker to the next base either way, round from the last to the first.
void StepBase(CMenuPage* page, CGameWorld* world, int32_t step) {
    const int32_t slot = (MarkerSlot(page) + step + kArenaBases) % kArenaBases;
    ChooseBase(page, world, slot, DamageOrNone(world, slot));
}

// The aircraft page, only for a base that stands.
void OpenConfig(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world) {
    uint32_t percent = 0;
    if (!MarkerShown(page) ||
        (ArenaObjectDamage(world, BaseSlotToObjectIndex(MarkerSlot(page)), &percent) && percent >= kBaseDestroyed))
        return;
    AddMenuEvent(kOnlineEntryEvent, "", world->netChoice.onlineSide, 0);
    SwitchToPage(page, hit->target);
}

// The buttons that click as they act.
struct Button {
    const char* name;
    void (*act)(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world);
};
constexpr Button kButtons[] = {
    {"comm panel", [](CMenuPage* page, const HotSpotHit* hit, CGameWorld*) { SwitchToPage(page, hit->target); }},
    {"config AC", OpenConfig},
    {"launch tube btn", [](CMenuPage* page, const HotSpotHit*, CGameWorld* world) { Launch(page, world); }},
    {"up legend", [](CMenuPage* page, const HotSpotHit*, CGameWorld*) { StepLegend(page, -1); }},
    {"down legend", [](CMenuPage* page, const HotSpotHit*, CGameWorld*) { StepLegend(page, 1); }},
    {"base lt arrow", [](CMenuPage* page, const HotSpotHit*, CGameWorld* world) { StepBase(page, world, -1); }},
    {"base rt arrow", [](CMenuPage* page, const HotSpotHit*, CGameWorld* world) { StepBase(page, world, 1); }},
};

void Click(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world) {
    if (ClickOnlinePageSpot(page, hit, world)) return;
    if (const int32_t base = BaseSlotOf(hit->name); base >= 0) {
        PlayMenuSound(kSoundMenuButton);
        uint32_t percent = 0;
        if (ArenaObjectDamage(world, BaseSlotToObjectIndex(base), &percent)) ChooseBase(page, world, base, percent);
        return;
    }
    for (const Button& button : kButtons) {
        if (!HitNamed(hit, button.name)) continue;
        PlayMenuSound(kSoundMenuClick);
        button.act(page, hit, world);
        return;
    }
}

void Hover(CMenuPage* page, const HotSpotHit* hit) {
    for (const char* name : kHoverButtons)
        if (HitNamed(hit, name)) MarkElement(page, name, 1);
}

}  // namespace

int sel_online(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t, CGameWorld* world) {
    if (!LoadOnlineWorkSurface(page, "1001-sel_SA_LOGON load work surface failed")) return 0;
    // The arena's connection was lost: back to the main menu.
    if (world->netSessionEnded) SwitchKeepingBack(page, kMainMenuPage);
    int result = 1;
    if (message == kMenuDraw) Enter(page, world);
    if (message == kMenuNetUpdate) result = NetworkUpdate(page, world);
    if (message == kMenuHover && hit) Hover(page, hit);
    if (message == kMenuClick && hit) Click(page, hit, world);
    if (world->netSessionEnded) {
        world->netSessionEnded = 0;
        MessageReport("Interactivity connection lost");
    }
    return result;
}
