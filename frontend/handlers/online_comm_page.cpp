// The online arena's comm page (40): the radio chat's last lines and typed line, its channel
// shown on four buttons that switch it, the addressee of a private line, and the ways back to
// the map, to the aircraft page, to the launch and out of the arena. The chat keeps all of
// its state; the page switches channels by typing the chat's own hot keys.
#include <cstring>

#include "app/kernel/address_book.h"
#include "app/kernel/app_services.h"
#include "app/kernel/game_world.h"
#include "app/kernel/radio_chat_lines.h"
#include "frontend/handlers/online_arena.h"
#include "frontend/handlers/online_chat_box.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

constexpr int32_t kChatRows = 18;
constexpr uint32_t kEnter = 13, kBackslash = 92;

// Each channel button, the chat's two channels it shows and the hot key that opens its line.
struct ChannelButton {
    const char* name;
    int32_t channels[2];
    uint32_t key;
};
constexpr ChannelButton kChannels[4] = {
    {"channel 1", {11, 21}, 124},
    {"channel 2", {12, 22}, 28},
    {"channel friendly", {10, 20}, '/'},
    {"channel all", {100, 101}, '?'},
};

constexpr const char* kButtons[4][2] = {
    {"rtn 2 map", "Rtn 2 map"}, {"launch tube", "launch tube"}, {"config AC", "config AC"}, {"exit online", "exit online"}};

// Typed into the chat as the keyboard would type it: the chat takes it from the user input.
void Type(std::initializer_list<uint32_t> keys) {
    for (uint32_t key : keys) SendToPostOffice(kGroupInput, kInputChar, key, 0, 0);
}

int NetworkUpdate(CMenuPage* page, CGameWorld* world) {
    const RadioChatLines* chat = world->chatLines;
    const int32_t channel = chat ? chat->Channel() : 0;
    for (const ChannelButton& button : kChannels)
        MarkElement(page, button.name, channel == button.channels[0] || channel == button.channels[1] ? 1 : 0);
    return DrawOnlineChatBox(page, chat, kChatRows, "sel_online_comm:  Error blitting clean name surface!") &&
           DrawCallSignBox(page, chat);
}

void Launch(CMenuPage* page, CGameWorld* world) {
    const NetChoice& choice = world->netChoice;
    uint32_t percent = 0;
    if (!ArenaObjectDamage(world, choice.launchSite, &percent)) return;
    if (percent >= kBaseDestroyed)
        SwitchToPage(page, kOnlineMapPage);
    else if (AircraftFitsBase(choice.launchSite, choice.aircraftType))
        FlyOnline(world);
    else
        OpenOnlineConfig(page, world);
}

void Click(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world) {
    if (ClickOnlinePageSpot(page, hit, world)) return;
    for (const ChannelButton& button : kChannels) {
        if (!HitNamed(hit, button.name)) continue;
        PlayMenuSound(kSoundMenuClick);
        Type({kEnter, kEnter, button.key});
        return;
    }
    if (HitNamed(hit, "call sign work")) {
        PlayMenuSound(kSoundMenuClick);
        Type({kEnter, kEnter, kBackslash});
        // With an addressee the second backslash turns the line to its name, to be typed anew.
        if (world->chatLines && world->chatLines->Addressee()[0] != '\0') Type({kBackslash});
        return;
    }
    if (HitNamed(hit, "rtn 2 map")) {
        PlayMenuSound(kSoundMenuClick);
        SwitchToPage(page, hit->target);
    } else if (HitNamed(hit, "launch tube")) {
        PlayMenuSound(kSoundMenuClick);
        Launch(page, world);
    } else if (HitNamed(hit, "config AC")) {
        PlayMenuSound(kSoundMenuClick);
        OpenOnlineConfig(page, world);
    }
}

void Hover(CMenuPage* page, const HotSpotHit* hit) {
    for (const auto& [spot, element] : kButtons)
        if (HitNamed(hit, spot)) MarkElement(page, element, 1);
}

}  // namespace

int sel_online_comm(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t, CGameWorld* world) {
    if (!LoadOnlineWorkSurface(page, "1001-sel_online_comm load work surface failed")) return 0;
    if (message == kMenuNetUpdate) return NetworkUpdate(page, world);
    if (message == kMenuHover && hit) Hover(page, hit);
    if (message == kMenuClick && hit) Click(page, hit, world);
    return 1;
}
