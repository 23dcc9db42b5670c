// The campaign's state room (10), the pilot's home between missions with its rooms, mail and
// launch tube; the mission brief (9) with its text and maps; and the mail room (33).
#include <initializer_list>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "frontend/handlers/front_end_helpers.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

constexpr int32_t kRoomTransitionMs = 1750;
constexpr int32_t kRoomLastFrame = 13;
constexpr uint32_t kMailVideoFlags = 10;  // skippable, and its end stops the other animations

// The state room's rooms: the light that is clicked and the animation that carries the pilot
// in. The mail's light plays the mail on this page instead.
struct Room {
    const char* lite;
    const char* anim;
};
// The "messages" row serves EnterStateRoom, which resets its animation; ClickStateRoom handles
// that light before it walks this table.
constexpr Room kRooms[] = {
    {"AC config lite", "AC config anim"}, {"purchase AC lite", "purchase AC anim"},
    {"mission data lite", "mission data anim"}, {"records lite", "records anim"},
    {"messages lite", "messages anim"}, {"bkgr lite", "bkgr anim"}, {"learn ctr lite", "learning ctr anim"},
};

// The state room's video slot of a mail id; -1 for the mail that has none.
int32_t MailVideoSlot(int32_t mail) {
    // Ids 1 to 6 map to slots 0 to 5, 8 to 10 to slots 7 to 9, and 12 to 20 to slots 10 to 18.
    // Mail 7 has no video, and mail 11 takes slot 6, which that leaves free.
    if (mail >= 1 && mail <= 6) return mail - 1;
    if (mail >= 8 && mail <= 10) return mail - 1;
    if (mail == 11) return 6;
    if (mail >= 12 && mail <= 20) return mail - 2;
    return -1;
}

// A pilot past the last campaign, or retired, has no campaign mission left to fly.
bool CanLaunch(const CPlayerData* pilot) {
    // HoldLoadedPilot lets campaignNumber reach kLastCampaign + 1, so the upper test is what stops
    // a pilot who has finished them all.
    return pilot && !pilot->Retired && pilot->campaignNumber >= 1 && pilot->campaignNumber <= CPlayerData::kLastCampaign;
}

// Shared by the state room and the brief. The click sounds even when the pilot may not launch, and
// the page then stays as it is.
void Launch(CMenuPage* page, CGameWorld* world) {
    PlayMenuSound(kSoundMenuClick);
    if (CanLaunch(GetCurrentPilot())) LaunchFromMenu(page, world, 0);
}

void ShowMailLight(CMenuPage* page) {
    const CPlayerData* pilot = GetCurrentPilot();
    SetElementVisible(page, "have mail", pilot && pilot->HasMail());
}

// Handles one mail a click, the first in the queue; without a pilot or mail the click is silent.
void PlayMail(CMenuPage* page, CGameWorld* world) {
    CPlayerData* pilot = GetCurrentPilot();
    if (!pilot || !pilot->HasMail()) return;
    PlayMenuSound(kSoundMenuButton);
    const int32_t slot = MailVideoSlot(pilot->GetFirstMail());
    // A mail without a video skips the playing but is still popped below, so it cannot block the
    // mail behind it.
    if (slot >= 0 && slot < kPageVideos) {
        page->videoPlaying = 1;
        PlayMenuVideo(world, page->videoPaths[slot], page->videoX, page->videoY, kMailVideoFlags);
    }
    pilot->PopMail();
    // Refreshed after the pop, so the light goes out with the last mail.
    ShowMailLight(page);
}

void EnterStateRoom(CMenuPage* page) {
    for (const Room& room : kRooms) {
        SetElementVisible(page, room.anim, false);
        // The index is tested because a negative one means the page lacks that animation, and it
        // would index loopFlag out of range.
        if (const int32_t e = PageElement(page, room.anim); e >= 0) page->loopFlag[e] = 1;
    }
    ShowMailLight(page);
    // Releases the lock a room click set on the way out; left set, it would make sel_Campaign
    // ignore every hover and click after the return.
    page->transitionLock = 0;
}

void ClickStateRoom(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world) {
    if (FollowNavigationStrip(page, hit)) return;
    if (HitNamed(hit, "launch tube btn")) {
        Launch(page, world);
    } else if (HitNamed(hit, "messages lite")) {
        PlayMail(page, world);
    } else {
        for (const Room& room : kRooms) {
            if (!HitNamed(hit, room.lite)) continue;
            PlayMenuSound(kSoundMenuButton);
            // The animation starts, the lock keeps further clicks out, and the delay is in place
            // before SwitchToPage is called, giving the animation its 1750 ms.
            PlayElement(page, room.anim, kRoomLastFrame, false);
            page->transitionLock = 1;
            page->switchDelay = kRoomTransitionMs;
            SwitchToPage(page, hit->target);
        }
    }
}

// Mission m's frame of a brief picture.
int32_t BriefFrame() {
    const CPlayerData* pilot = GetCurrentPilot();
    // Missions count from 1 and frames from 0: mission 1 shows frame 0 and mission 28 frame 27.
    // Without a pilot, frame 0 is shown.
    return (pilot ? pilot->totalMissionNumber : 1) - 1;
}

// The mission's frame is set only when the picture is shown; hiding it leaves the frame alone.
void ShowBrief(CMenuPage* page, const char* name, bool visible) {
    SetElementVisible(page, name, visible);
    if (visible) MarkElementHeld(page, name, BriefFrame());
}

}  // namespace

int sel_Campaign(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world) {
    // Comes before the lock test, since EnterStateRoom is what clears the lock.
    if (message == kMenuDraw) EnterStateRoom(page);
    if (!hit || page->transitionLock) return 1;
    if (message == kMenuHover) MarkElement(page, hit->name, 1);
    if (message == kMenuClick) ClickStateRoom(page, hit, world);
    return 1;
}

// Opens with the text and the location map. "tac lite" adds the mission map and "text lite" takes
// it away again; the location map stays up throughout.
int sel_MissionBrief(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world) {
    if (message == kMenuDraw) {
        MarkElementHeld(page, "brief text", BriefFrame());
        ShowBrief(page, "mission map", false);
        ShowBrief(page, "location map", true);
        return 1;
    }
    if (!hit) return 1;
    if (message == kMenuHover) {
        // Hover marks these four lights alone; other hit spots of the page get no highlight.
        for (const char* name : {"text lite", "campaign lite", "tac lite", "launch tube lite"})
            if (HitNamed(hit, name)) MarkElement(page, name, 1);
        return 1;
    }
    if (message != kMenuClick) return 1;
    if (HitNamed(hit, "tac lite")) {
        PlayMenuSound(kSoundMenuClick);
        ShowBrief(page, "mission map", true);
        ShowBrief(page, "location map", true);
    } else if (HitNamed(hit, "text lite")) {
        PlayMenuSound(kSoundMenuClick);
        MarkElementHeld(page, "brief text", BriefFrame());
        ShowBrief(page, "mission map", false);
    } else if (HitNamed(hit, "campaign lite")) {
        PlayMenuSound(kSoundMenuClick);
        // Cleared before the switch, so SwitchKeepingBack runs with the flag already off.
        page->backInherit = 0;
        SwitchKeepingBack(page, hit->target);
    } else if (HitNamed(hit, "launch tube lite")) {
        Launch(page, world);
    }
    return 1;
}

// Only the navigation strip responds here; mail is played and popped in the state room by
// PlayMail.
int sel_MailRoom(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    if (!hit) return 1;
    if (message == kMenuHover && OnNavigationStrip(hit)) MarkElement(page, hit->name, 1);
    if (message == kMenuClick) FollowNavigationStrip(page, hit);
    return 1;
}
