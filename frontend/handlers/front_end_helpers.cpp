/*
 * Converts ids to picture frames and sets page elements for the menu page handlers. The
 * conversions depend only on their arguments and small tables, with a fallback for values outside
 * them. The digit and group functions find elements by name, skip absent ones and write the page's
 * arrays; DrawNumber6 places the thousands itself and leaves the rest to DrawNumber3, with a flag
 * that keeps inner zeros. LaunchFromMenu and PlayMenuVideo reach past the page, to the world's
 * flight settings and to the video player.
 */
#include "frontend/handlers/front_end_helpers.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <string>

#include "app/kernel/address_book.h"
#include "app/kernel/app_services.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/movie/direct_show_cntrl.h"
#include "app/movie/movie_hooks.h"
#include "frontend/career/mission_booking.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"

namespace {

constexpr int32_t kMaxShownValue = 999999;

bool IsConfigurationPage(int32_t pageId) {
    return pageId == 18 || pageId == 30 || pageId == 31 || pageId == 43 || pageId == 44;
}

// The air-to-air training page's order of its aircraft pictures.
constexpr int32_t kAirToAirFrameIds[] = {12, 11, 15, 13, 10, 14, 18, 19, 20, 21, 22, 7, 2, 1, 0, 5, 4, 3, 6, 23};
// The inverse of kAirToAirFrameIds, so the two must change together: frame 2 holds id 15, and
// entry 15 here is 2. Ids 8, 9, 16 and 17 have no picture and give 0, the frame of id 12.
constexpr int32_t kAirToAirIdFrames[] = {14, 13, 12, 17, 16, 15, 18, 11, 0, 0, 4,  1,
                                         0,  3,  5,  2,  0,  0,  6,  7,  8, 9, 10, 19};
// The aircraft list's enemy pictures from frame 8 on.
constexpr int32_t kAircraftListEnemyIds[] = {10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23};

template <size_t N>
int32_t Lookup(const int32_t (&table)[N], int32_t index, int32_t otherwise) {
    return index >= 0 && index < int32_t(N) ? table[index] : otherwise;
}

int32_t ElementIndex(const CMenuPage* page, const std::string& name) { return PageElement(page, name.c_str()); }

// A hidden digit keeps its old frame, since only a shown one is given a new digit.
void ShowDigit(CMenuPage* page, int32_t element, bool shown, int32_t digit) {
    if (element < 0) return;
    page->visible[element] = shown ? 1 : 0;
    page->dirty[element] = 1;
    if (shown) page->currentFrame[element] = digit;
}

}  // namespace

int32_t RepairCost(int32_t flag) {
    // The last table entry is the flag no repair is charged for.
    return flag >= 0 && flag < int32_t(std::size(kRepairCost)) ? kRepairCost[flag] : 0;
}

int32_t AircraftIdForFrame(int32_t pageId, int32_t frame) {
    if (IsConfigurationPage(pageId)) {
        if (frame >= 0 && frame <= 6) return frame;
        // Ids 7 to 10 have no frame on these pages, hence the jump of 4: frame 8 is id 12. Other
        // frames fall back to id 0, while pages 22 and 35 answer -1.
        return frame >= 7 && frame <= 9 ? frame + 4 : 0;
    }
    if (pageId == 22) return Lookup(kAirToAirFrameIds, frame, -1);
    // Frames 0 to 7 are the ids themselves; frame 9 reads table entry 1, id 11. A negative frame
    // stays negative after the subtraction and gives -1.
    if (pageId == 35) return frame >= 0 && frame <= 7 ? frame : Lookup(kAircraftListEnemyIds, frame - 8, -1);
    return frame;
}

int32_t FrameForAircraftId(int32_t pageId, int32_t aircraft) {
    if (IsConfigurationPage(pageId)) {
        if (aircraft >= 1 && aircraft <= 6) return aircraft;
        return aircraft >= 11 && aircraft <= 13 ? aircraft - 4 : 0;
    }
    if (pageId == 22) return Lookup(kAirToAirIdFrames, aircraft, 0);
    return aircraft;
}

int32_t WeaponFrameForPage(int32_t pageId, int32_t weapon, int32_t wing) {
    if (pageId == 30 || pageId == 43) {
        if (!wing) return weapon == 4 || weapon == 7 ? 0 : 2;
        constexpr int32_t kWingFrames[] = {0, 1, 3, 2, 0, 2, 1};
        return Lookup(kWingFrames, weapon, 0);
    }
    if (pageId == 31) {
        if (!wing) return weapon == 4 ? 1 : weapon == 7 ? 2 : 3;
        constexpr int32_t kWingFrames[] = {0, 1, 3, 2, 0, 5, 4};
        return Lookup(kWingFrames, weapon, 0);
    }
    return weapon;
}

int32_t IsWeaponAllowed(int32_t aircraft, int32_t weapon) {
    switch (aircraft) {
        case 0: return weapon == 1;
        case 1:
        case 3: return weapon == 1 || weapon == 2;
        case 2:
        case 5:
        case 6:
        case 11: return 1;
        case 4: return weapon == 1 || weapon == 2 || weapon == 4;
        case 12:
        case 13: return weapon == 5 || weapon == 6;
        default: return 0;
    }
}

int32_t LaunchFromMenu(CMenuPage* page, CGameWorld* world, int32_t backFlag) {
    SetMenuResult(kMenuFly);
    SetPilotSaveFlag(1);
    world->currentPage = uint32_t(page->pageId);
    world->returnPage = uint32_t(backFlag == 1 ? page->backPageId : page->pageId);
    world->gameMode = kModeCampaign;
    return 1;
}

// Splits off the thousands and shows each digit once a nonzero one has been met. For 45678, k is
// 45 and the digits are 0, 4 and 5: the first is hidden, the 4 sets `leading`, and DrawNumber3
// draws 678.
void DrawNumber6(CMenuPage* page, int32_t value, const char* prefix) {
    // Digit frames exist for 0 to 9 only: a value past six digits would index past them.
    const int32_t v = std::clamp(value, 0, kMaxShownValue);
    int32_t k = v / 1000;
    const int32_t d5 = k / 100;
    if (d5 > 0) k %= 100;
    const int32_t d4 = k / 10;
    if (d4 > 0) k %= 10;
    const int32_t digits[3] = {d5, d4, k};
    const char* names[3] = {" 100Ks pos", " 10Ks pos", " 1Ks pos"};
    int32_t leading = 0;
    for (int i = 0; i < 3; ++i) {
        const int32_t element = FindPageElement(page, (std::string(prefix) + names[i]).c_str());
        if (element == 0) continue;  // absent
        if (digits[i] != 0) leading = 1;
        ShowDigit(page, element, leading != 0, digits[i]);
    }
    DrawNumber3(page, v, prefix, leading);
}

// The units digit shows even for 0, so an empty count reads "0"; negative values count as 0. For
// 105 without `leading`, the middle 0 still shows because the hundreds digit is not 0.
void DrawNumber3(CMenuPage* page, int32_t value, const char* prefix, int32_t leading) {
    int32_t r = std::max(value, 0) % 1000;
    const int32_t d2 = r / 100;
    if (d2 > 0) r %= 100;
    const int32_t d1 = r / 10;
    if (d1 > 0) r %= 10;
    const std::string p = prefix;
    ShowDigit(page, ElementIndex(page, p + " 100s pos"), leading || d2, d2);
    ShowDigit(page, ElementIndex(page, p + " 10s pos"), leading || d2 || d1, d1);
    ShowDigit(page, ElementIndex(page, p + " 1s pos"), true, r);
}

void ShowGroupMapHilite(CMenuPage* page, const char* group) {
    // All six elements are hidden before the chosen pair is shown, so the previous group cannot
    // stay lit.
    for (const char* name : {"grp A hilite", "grp B hilite", "grp C hilite", "grp A map", "grp B map", "grp C map"}) {
        if (const int32_t e = ElementIndex(page, name); e >= 0) {
            page->dirty[e] = 1;
            page->visible[e] = 0;
        }
    }
    for (const char* suffix : {" hilite", " map"}) {
        if (const int32_t e = ElementIndex(page, std::string(group) + suffix); e >= 0) {
            page->dirty[e] = 1;
            page->visible[e] = 1;
            page->currentFrame[e] = 1;
        }
    }
}

void EnableHotspotRun(CMenuPage* page, int32_t first, int32_t count) {
    for (int32_t i = first; i < first + count; ++i) {
        const int32_t e = CheckElementIndex(page, i);
        page->dirty[e] = 1;
        page->enabled[e] = 1;
        page->currentFrame[e] = 0;
    }
}

void PlayMenuVideo(CGameWorld* world, const char* path, int32_t x, int32_t y, uint32_t flags) {
    // The music stops first, and so stays stopped even when there is no execute list and no video
    // starts.
    PlayMenuSound(kSoundMenuMusicStop);
    CExecuteList* executeList = GetExecuteList();
    if (!executeList) return;
    auto* blits = dynamic_cast<VideoBlitQueue*>(executeList->Slot(kTypeBltManager));
    // The new object is not kept here; it gets the execute list and post office through its
    // constructor. If the allocation fails, the constructor does not run and no video plays.
    // `blits` is null when the slot holds no VideoBlitQueue.
    new (std::nothrow) CDirectShowCntrl(world, executeList, GetPostOffice(), path, blits, x, y, flags);
}
