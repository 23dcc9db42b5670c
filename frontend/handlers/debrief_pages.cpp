// The debriefing pages after a campaign flight: the outcome (36) and its breakdown (37). From
// either the pilot books the mission and saves it, flies it again, or leaves it unbooked.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "app/kernel/address_book.h"
#include "app/kernel/app_services.h"
#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "app/kernel/posted_message.h"
#include "frontend/career/career_results.h"
#include "frontend/career/mission_booking.h"
#include "frontend/files/pilot_file.h"
#include "frontend/handlers/element_states.h"
#include "frontend/handlers/front_end_helpers.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

constexpr int32_t kDebriefMainPage = 36, kRetiredPage = 47;
constexpr int32_t kMusicSilentBelow = -2999;
constexpr const char* kBonusDigits[5] = {"bonus points 10Ks pos", "bonus points 1Ks pos", "bonus points 100s pos",
                                         "bonus points 10s pos", "bonus points 1s pos"};

int32_t Clamped(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A lost aircraft costs its replacement and nothing else; otherwise each damaged system.
int32_t Repairs(const CareerResults& r) {
    if (r.DamageFlag(0)) return RepairCost(0);
    int32_t repairs = 0;
    for (int i = 1; i < CareerResults::kDamageFlags; ++i)
        if (r.DamageFlag(i)) repairs += RepairCost(i);
    return repairs;
}

// What a booking adds to the pilot's credits. Both pages refuse by it, whatever end result
// they show, so that no save can take the pilot below zero.
int64_t BookedAmount(const CareerResults& r) { return int64_t(r.CreditsEarned()) - Repairs(r) - r.TotalFines(); }

// Saving needs results not yet booked, a pilot who stays solvent and one who came home.
bool SaveAllowed(const CGameWorld& world, const CareerResults& r) {
    const CPlayerData* pilot = GetCurrentPilot();
    if (!world.missionResultsReady || !pilot || r.OutcomeFlag3() || r.OutcomeFlag4()) return false;
    return pilot->Credits + BookedAmount(r) >= 0;
}

void ShowSave(CMenuPage* page, bool allowed) {
    SetElementVisible(page, "Save Msn", allowed);
    SetElementVisible(page, "Save cover", !allowed);
}

bool SaveCovered(const CMenuPage* page) {
    const int32_t cover = PageElement(page, "Save cover");
    return cover >= 0 && page->visible[cover];
}

// The end result and, below zero, its sign with the magnitude.
void DrawEndResult(CMenuPage* page, int64_t end) {
    SetElementVisible(page, "end score negative", end < 0);
    DrawNumber6(page, Clamped(end < 0 ? -end : end), "end credits");
}

// Without a bonus its digits stay hidden, and so does the line or label that goes with them.
void DrawBonus(CMenuPage* page, int32_t bonus, const char* label) {
    const bool shown = bonus >= 1;
    if (shown)
        DrawNumber6(page, bonus, "bonus points");
    else
        for (const char* digit : kBonusDigits) SetElementVisible(page, digit, false);
    SetElementVisible(page, label, shown);
}

void StartMenuMusic(const CGameWorld& world) {
    if (world.musicVolume < kMusicSilentBelow)
        SendToPostOffice(kGroupSound, kSoundMenuMusicStop, 0, 0, 0);
    else
        SendToPostOffice(kGroupSound, kSoundMenuMusic, 0, FloatWord(float(world.musicVolume)), 0);
}

int32_t PilotStatusFrame(const CareerResults& r) {
    if (r.OutcomeFlag3()) return 2;
    if (r.OutcomeFlag4()) return 3;
    if (r.OutcomeFlag6() || r.OutcomeFlag7()) return 4;
    return 1;
}

// Line `line` (from 1) of a six-line group shows the picture at the screen line `position`.
void ShowLine(CMenuPage* page, const char* prefix, int32_t line, int32_t picture, int32_t position) {
    char name[kElementNameSize];
    std::snprintf(name, sizeof name, "%s%d", prefix, line);
    ShowElementAt(page, name, picture, position);
}

void DrawMainPage(CMenuPage* page, const CGameWorld& world, const CareerResults& r) {
    StartMenuMusic(world);
    const int32_t status = PageElement(page, "pilot status");
    // The record is built anew after every flight: a shown status means this page was drawn
    // for these results already, and what it decided then (a booking's cover too) stands.
    if (status >= 0 && !page->visible[status]) {
        page->visible[status] = 1;
        page->dirty[status] = 1;
        page->currentFrame[status] = PilotStatusFrame(r);
        DrawNumber6(page, r.CreditsEarned(), "Total game credits");
        DrawBonus(page, r.BonusPoints(), "comments 1");
        DrawNumber6(page, r.TotalFines(), "game fines");
        DrawNumber6(page, Repairs(r), "repair costs");
        ShowSave(page, SaveAllowed(world, r));
        DrawEndResult(page, BookedAmount(r));
        DrawNumber6(page, r.PlayerACKills(), "AC kills");
        DrawNumber6(page, r.PlayerGroundKills(), "grd kills");
        DrawNumber6(page, r.USACKillTotal() - r.PlayerACKills(), "US AC kills");
        DrawNumber6(page, r.USGroundKillTotal() - r.PlayerGroundKills(), "US grd kills");
        DrawNumber6(page, r.DaduzACKillTotal() - r.DaduzACKillAdjust(), "Daduz AC kills");
        DrawNumber6(page, r.DaduzGroundKillTotal() - r.DaduzGroundKillAdjust(), "Daduz grd kills");
    }
    // "comments 1" is the bonus line; the comments follow it in the order of their flags.
    int32_t shown = 0;
    for (int32_t k = 1; k < CareerResults::kComments; ++k)
        if (r.DebriefComment(k)) ++shown, ShowLine(page, "comments ", shown + 1, k, shown);
}

int32_t RepairPicture(int32_t flag) { return flag == 0 ? 5 : flag <= 5 ? flag - 1 : 0; }

void DrawSummaryPage(CMenuPage* page, const CGameWorld& world, const CareerResults& r) {
    DrawNumber6(page, r.ImperialWarriorKills(), "Imperial warrior kills");
    DrawNumber6(page, r.DaduzClass1Kills(), "Daduz 1ый класс kills");
    DrawNumber6(page, r.DaduzClass2Kills(), "Daduz 2ой класс kills");
    DrawNumber6(page, r.DaduzClass3Kills(), "Daduz 3ий класс kills");
    DrawNumber6(page, r.PilotKillCredits(), "Pilot Kill credits");
    DrawNumber6(page, r.PlayerGroundKills(), "Daduz grd kills");
    DrawNumber6(page, r.GroundKillCredits(), "Daduz grd credits");
    const int64_t bounty = int64_t(r.GroundKillCredits()) + r.PilotKillCredits();
    DrawNumber6(page, Clamped(bounty), "Bounty earned");
    DrawNumber6(page, r.ACViolations(), "AC violation");
    DrawNumber6(page, r.ACFines(), "Fines AC");
    DrawNumber6(page, r.GroundViolations(), "Grd violation");
    DrawNumber6(page, r.GroundFines(), "Fines grd");
    DrawNumber6(page, r.TotalFines(), "Total fines");

    int32_t lines = 0;
    for (int32_t flag = 0; flag < CareerResults::kDamageFlags; ++flag) {
        if (!r.DamageFlag(flag)) continue;
        ++lines;
        ShowLine(page, "repair msg ", lines, RepairPicture(flag), lines - 1);
        if (flag == 0) break;  // a lost aircraft is the only line
    }
    DrawNumber6(page, Repairs(r), "repair costs");
    DrawBonus(page, r.BonusPoints(), "bonus label");
    ShowSave(page, SaveAllowed(world, r));
    DrawEndResult(page, int64_t(r.BonusPoints()) - r.TotalFines() - Repairs(r) + bounty);
}

// Weapons that did not come back leave the inventory before the booking counts them.
void DropSpentWeapons(CPlayerData& pilot, const CareerResults& r) {
    const int32_t weapons[2] = {pilot.firstWeaponSet.wingStoreType, pilot.firstWeaponSet.centerStoreType};
    const bool kept[2] = {r.WingWeaponAtEnd(), r.CenterWeaponAtEnd()};
    for (int i = 0; i < 2; ++i) {
        if (weapons[i] == 0 || kept[i]) continue;
        pilot.ClearInventoryWeapon(weapons[i]);
        pilot.DeselectWeapon(weapons[i]);
    }
}

void SaveMission(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world) {
    const CareerResults r(world->missionResults);
    CPlayerData* pilot = GetCurrentPilot();
    if (SaveCovered(page) || !pilot || !SaveAllowed(*world, r)) return;
    PlayMenuSound(kSoundMenuClick);
    if (page->pageId == kDebriefMainPage) DropSpentWeapons(*pilot, r);
    if (ApplyMissionResults(world, 1) != 0) SaveData(*pilot);
    // Booked once: a second click, or either page entered again, finds them gone.
    world->missionResultsReady = 0;
    ShowSave(page, false);
    const bool retired = page->pageId == kDebriefMainPage && pilot->Retired != 0;
    SwitchKeepingBack(page, retired ? kRetiredPage : hit->target);
}

void Refly(CMenuPage* page, CGameWorld* world) {
    PlayMenuSound(kSoundMenuClick);
    SetMenuResult(kMenuFly);
    SetPilotSaveFlag(1);
    world->currentPage = uint32_t(page->pageId);
    if (world->returnPage == 0) world->returnPage = uint32_t(page->backPageId);
    world->gameMode = kModeCampaign;
}

int DebriefHandler(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world, const char* otherPage) {
    const CareerResults r(world->missionResults);
    if (message == kMenuDraw) {
        if (page->pageId == kDebriefMainPage)
            DrawMainPage(page, *world, r);
        else
            DrawSummaryPage(page, *world, r);
        return 1;
    }
    if (!hit) return 1;
    if (message == kMenuHover) {
        if (HitNamed(hit, "Refly w/o saving") || HitNamed(hit, "Rtn to State Rm w/o saving") ||
            (HitNamed(hit, "Save Msn") && !SaveCovered(page)))
            MarkElement(page, hit->name, 1);
        return 1;
    }
    if (message != kMenuClick) return 1;
    if (HitNamed(hit, otherPage)) {
        SwitchToPage(page, hit->target);
    } else if (HitNamed(hit, "Refly w/o saving")) {
        Refly(page, world);
    } else if (HitNamed(hit, "Rtn to State Rm w/o saving")) {
        PlayMenuSound(kSoundMenuClick);
        SwitchKeepingBack(page, hit->target);
    } else if (HitNamed(hit, "Save Msn")) {
        SaveMission(page, hit, world);
    }
    return 1;
}

}  // namespace

int sel_DeBrief_Main(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world) {
    return DebriefHandler(message, hit, page, world, "Summary");
}

int sel_DeBrief_Summary(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world) {
    return DebriefHandler(message, hit, page, world, "DeBrief");
}
