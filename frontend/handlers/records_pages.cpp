// The pilot's records, awards and air victories: three pages for an active pilot (12, 32, 15),
// reached from the state room, and three for a retired one (19, 45, 20), reached from the logon
// page. They only read the pilot.
#include <algorithm>
#include <string>

#include "app/kernel/address_book.h"
#include "app/kernel/player_data.h"
#include "frontend/handlers/front_end_helpers.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

// One handler serves six pages: a kind chooses the content and the page id tells the active
// pilot's version from the retired one's. Clicks and hovers on the way back and the sister pages
// are handled first, and only then is the pilot looked up. Records and victories are drawn once on
// entry. The awards page also answers hovers and clicks, laying runs of ribbons or medals over a
// zoom picture and hiding them at the next hover.
constexpr int32_t kRetiredRecordsPage = 19;
constexpr int32_t kMedalElements = 4;
// Each count has three digit elements, so larger values are held here before they are split.
constexpr int32_t kMostKillsShown = 999;  // three digits
// The air-victory wheels in the slot order of the pilot's enemy kills.
constexpr const char* kEnemyTypes[CPlayerData::kEnemySlots] = {
    "dozize", "mamba", "dedudiz", "duridev", "daruzi", "zuzuvarir", "lance", "leopard", "panther", "Vero", "jackal"};
// "zoom pics" frames.
constexpr int32_t kZoomMedals = 1, kZoomRibbons = 2, kZoomRank = 3, kZoomWings = 4, kZoomNoCeo = 5, kZoomCeo = 6,
                  kZoomOverview = 7;

enum class Kind { Records, Awards, Victories };

// The active and retired pages name their return button differently; a page id other than 12, 15
// or 32 is taken as a retired one.
const char* ReturnSpot(const CMenuPage* page) {
    return page->pageId == 12 || page->pageId == 15 || page->pageId == 32 ? "main campaign btn" : "data entry btn";
}

// What all six pages do with a click or a hover: the way back and the sister pages.
void Navigate(int32_t message, const HotSpotHit* hit, CMenuPage* page, Kind kind) {
    const char* back = ReturnSpot(page);
    if (message == kMenuHover && HitNamed(hit, back)) MarkElement(page, back, 1);
    if (message != kMenuClick) return;
    if (HitNamed(hit, back)) {
        PlayMenuSound(kind == Kind::Victories ? kSoundMenuButton : kSoundMenuClick);
        SwitchKeepingBack(page, hit->target);
    } else if (HitNamed(hit, "air vics") || HitNamed(hit, "records") || HitNamed(hit, "ribbons&medals")) {
        PlayMenuSound(kSoundMenuButton);
        SwitchToPage(page, hit->target);
    }
}

// Unlike MarkElementHeld alone, this also brings back an element that was hidden.
void Show(CMenuPage* page, const char* name, int32_t frame) {
    SetElementVisible(page, name, true);
    MarkElementHeld(page, name, frame);
}

void DrawRecords(CMenuPage* page, const CPlayerData& pilot) {
    MarkElementHeld(page, "rank", pilot.GetRank());
    // The stored number is one ahead of the missions flown: 13 stands for 12 flown.
    const int32_t flown = pilot.totalMissionNumber - 1;
    if (page->pageId == kRetiredRecordsPage) {
        // The current campaign and mission are hidden for a retired pilot; only the number of
        // missions flown is left.
        for (const char* name : {"campaign name", "current msn", "msn name"}) SetElementVisible(page, name, false);
        DrawNumber3(page, flown, "msn", 0);
    } else {
        // Campaigns count from 1 and frames from 0.
        MarkElementHeld(page, "campaign name", pilot.campaignNumber - 1);
        MarkElementHeld(page, "msn name", pilot.campaignNumber - 1);
        MarkElementHeld(page, "current msn", pilot.missionNumber);
        SetElementVisible(page, "msn 10s pos", flown >= 10);
        // The page has two digits here, so 112 missions show as 12. Below 10 the tens are hidden,
        // so no leading zero appears.
        if (flown >= 10) MarkElementHeld(page, "msn 10s pos", flown / 10 % 10);
        // With a stored number of 0 the missions flown would be -1; the lower limit makes that
        // digit a 0.
        MarkElementHeld(page, "msn 1s pos", std::max(flown, 0) % 10);
    }
    DrawNumber6(page, pilot.Credits, "credits");
    DrawNumber6(page, pilot.GetNetWorthPlus(pilot.Credits), "net worth");
}

// The result, 0 to 4, serves directly as the frame of the chest picture. The medal behind
// HasMedal4 has its own element and is drawn apart.
int32_t ChestMedals(const CPlayerData& pilot) {
    int32_t n = 0;
    for (int32_t medal = 0; medal < 4; ++medal) n += pilot.HasMedal(medal);
    return n;
}

// The element `offset` places after the named one; an index past the page stands for element 0.
int32_t RunElement(const CMenuPage* page, const char* first, int32_t offset) {
    return CheckElementIndex(page, FindPageElement(page, first) + offset);
}

// Writes the arrays directly, so the index must already lie on the page; RunElement sees to that.
void ShowRunElement(CMenuPage* page, int32_t e, int32_t frame) {
    page->visible[e] = 1;
    page->dirty[e] = 1;
    page->currentFrame[e] = frame;
}

// Both runs are hidden and marked for redraw, whichever of them was shown, since a click on one
// does not clear the other.
void HideRuns(CMenuPage* page) {
    for (int32_t c = 0; c < CPlayerData::kLastCampaign; ++c) {
        const int32_t e = RunElement(page, "Guadalcanal rib", c);
        page->visible[e] = 0;
        page->dirty[e] = 1;
    }
    for (int32_t m = 0; m < kMedalElements; ++m) {
        const int32_t e = RunElement(page, "StarBurst mdl", m);
        page->visible[e] = 0;
        page->dirty[e] = 1;
    }
}

void Awards(int32_t message, const HotSpotHit* hit, CMenuPage* page, const CPlayerData& pilot) {
    if (message == kMenuDraw) {
        Show(page, "rank", pilot.GetRank());
        Show(page, "ribbons", pilot.campaignNumber - 1);
        Show(page, "Chest mdl", ChestMedals(pilot));
        SetElementVisible(page, "CEO mdl", pilot.HasMedal4());
        return;
    }
    if (message == kMenuHover && hit) {
        // Ribbons or medals from an earlier click would otherwise stay on top of the zoom picture
        // chosen below.
        HideRuns(page);
        if (HitNamed(hit, "rank")) MarkElement(page, "zoom pics", kZoomRank);
        if (HitNamed(hit, "pilot wings")) MarkElement(page, "zoom pics", kZoomWings);
        if (HitNamed(hit, "CEO star")) MarkElement(page, "zoom pics", pilot.HasMedal4() ? kZoomCeo : kZoomNoCeo);
        if (HitNamed(hit, "ribbons") || HitNamed(hit, "medals")) MarkElement(page, "zoom pics", kZoomOverview);
        return;
    }
    if (message != kMenuClick || !hit) return;
    if (HitNamed(hit, "ribbons")) {
        PlayMenuSound(kSoundMenuButton);
        MarkElement(page, "zoom pics", kZoomRibbons);
        page->lockedHotSpot = hit->index;
        // The current campaign is not finished yet, so in campaign 3 two ribbons are shown. The
        // upper limit keeps the index within the campaigns that have a ribbon.
        const int32_t finished = std::min(pilot.campaignNumber - 1, int32_t(CPlayerData::kLastCampaign));
        for (int32_t c = 1; c <= finished; ++c)
            ShowRunElement(page, RunElement(page, "Guadalcanal rib", c - 1),
                           (pilot.CreditDevice[c] != 0) + 2 * (pilot.KillDevice[c] != 0));
    } else if (HitNamed(hit, "medals")) {
        PlayMenuSound(kSoundMenuButton);
        MarkElement(page, "zoom pics", kZoomMedals);
        page->lockedHotSpot = hit->index;
        // The medal with its own element is left out of the run, and the rest is held to the four
        // elements there are. A result of 0 shows none.
        const int32_t shown = std::min(pilot.CountMedals() - (pilot.HasMedal4() ? 1 : 0), kMedalElements);
        for (int32_t m = 0; m < shown; ++m) ShowRunElement(page, RunElement(page, "StarBurst mdl", m), 0);
    }
}

void DrawVictories(CMenuPage* page, const CPlayerData& pilot) {
    int32_t total = 0;
    for (int32_t i = 0; i < CPlayerData::kEnemySlots; ++i) {
        // Held to 0 to 999 before splitting, so each digit is a valid frame: 305 gives 3, 0 and 5,
        // and 1234 is shown as 999.
        const int32_t k = std::clamp(pilot.GetEnemyKills(i), 0, kMostKillsShown);
        total += k;
        DrawKills3(page, k / 100, k % 100 / 10, k % 10, kEnemyTypes[i]);
    }
    // The total adds the held counts, so it can pass 999 again and needs its own limit.
    total = std::min(total, kMostKillsShown);
    DrawKills3(page, total / 100, total % 100 / 10, total % 10, "total");
}

int RecordsHandler(int32_t message, HotSpotHit* hit, CMenuPage* page, Kind kind) {
    // Done before the pilot is looked up, so the page can be left even when there is no current
    // pilot.
    if (hit) Navigate(message, hit, page, kind);
    const CPlayerData* pilot = GetCurrentPilot();
    if (!pilot) return 1;
    if (kind == Kind::Awards) Awards(message, hit, page, *pilot);
    if (message != kMenuDraw) return 1;
    if (kind == Kind::Records) DrawRecords(page, *pilot);
    if (kind == Kind::Victories) DrawVictories(page, *pilot);
    return 1;
}

}  // namespace

// Leading zeros are hidden, inner ones are not: 7 shows one digit, while 305 shows its middle 0
// because the hundreds are set. The ones are shown even for 0.
void DrawKills3(CMenuPage* page, int32_t hundreds, int32_t tens, int32_t ones, const char* name) {
    const std::string prefix = name;
    const auto digit = [&](const char* place, bool shown, int32_t value) {
        const std::string element = prefix + place;
        SetElementVisible(page, element.c_str(), shown);
        // A hidden digit keeps its old frame, which does no harm because it gets a new one
        // whenever it is shown again.
        if (shown) MarkElement(page, element.c_str(), value);
    };
    digit(" 100s pos", hundreds != 0, hundreds);
    digit(" 10s pos", hundreds != 0 || tens != 0, tens);
    digit(" 1s pos", true, ones);
}

// The page id, not the entry point, tells active from retired, so both handlers of a pair pass the
// same kind.
int sel_Records(int32_t m, HotSpotHit* hit, CMenuPage* page, CGameWorld*) { return RecordsHandler(m, hit, page, Kind::Records); }
int sel_RetireRecords(int32_t m, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    return RecordsHandler(m, hit, page, Kind::Records);
}
int sel_Awards(int32_t m, HotSpotHit* hit, CMenuPage* page, CGameWorld*) { return RecordsHandler(m, hit, page, Kind::Awards); }
int sel_RetiredAwards(int32_t m, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    return RecordsHandler(m, hit, page, Kind::Awards);
}
int sel_AirVictories(int32_t m, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    return RecordsHandler(m, hit, page, Kind::Victories);
}
int sel_RetiredAirVictories(int32_t m, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    return RecordsHandler(m, hit, page, Kind::Victories);
}
