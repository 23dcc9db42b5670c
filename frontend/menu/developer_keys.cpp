// The developer's shortcuts in the menus: keys that launch test flights, change the pilot's
// career, or jump to a page, and the typed codes that grant developer mode.
#include <sstream>
#include <string>
#include <vector>

#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "frontend/career/mission_booking.h"
#include "frontend/files/pilot_file.h"
#include "frontend/menu/menu_page_obj.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_list.h"
#include "platform/base/settings.h"

namespace {

constexpr int32_t kMainMenuPage = 4, kCampaignPage = 10, kDebriefPage = 36;
// A cancelled launch goes back to the page it was asked on when that is one of these.
constexpr int32_t kFirstReturnPage = 4, kLastReturnPage = 23;
constexpr int32_t kKillSumLimit = 110;
constexpr int32_t kMedalLimit = 5;

// Puts the pilot in the given aircraft, then adds and selects weapon 4 and after it weapon 2, so 2
// is the last one selected.
void ArmTestStores(CPlayerData& pilot, int32_t aircraft) {
    pilot.SetAircraft(aircraft);
    pilot.AddInventoryWeapon(4);
    pilot.SelectWeapon(4);
    pilot.AddInventoryWeapon(2);
    pilot.SelectWeapon(2);
}

// Only leaves a request on the page, which the menu process acts on in a later pass. A null page
// is ignored, so callers pass GetMenuPage's result unchecked.
void SwitchTo(CMenuPage* page, int32_t next) {
    if (!page) return;
    page->nextPageId = next;
    page->switchPending = 1;
}

// Splits the setting at white space, so a code cannot contain a space. The order counts, because
// CheckTypedCode gives the first code an extra effect.
std::vector<std::string> DeveloperCodes() {
    std::istringstream words(platform::Settings::Get().Value(platform::kSettingDeveloperCodes));
    std::vector<std::string> codes;
    for (std::string word; words >> word;) codes.push_back(word);
    return codes;
}

}  // namespace

// Returns false and changes nothing when a menu result is already waiting, so callers do their own
// set-up only after true. The save flag makes Launch write the pilot to file before the flight.
bool CMenuPageObj::RequestLaunch(uint32_t mode) {
    if (GetMenuResult() != kMenuStay) return false;
    SetMenuResult(kMenuFly);
    // ProcessMessages resets this to -1 at the start of each drain, so it names a page to return
    // to only within the drain that asked for the launch.
    rememberedPage_ = int32_t(World()->currentPage);
    SetPilotSaveFlag(1);
    World()->gameMode = mode;
    return true;
}

void CMenuPageObj::QuickLaunch(uint32_t mode) {
    if (RequestLaunch(mode)) return;
    // A second launch key in the same drain takes the first one back.
    CGameWorld* world = World();
    // With 18 remembered the menus go back to page 18; with 36, or with -1 when nothing was
    // remembered, they go to the main menu, page 4.
    const int32_t page =
        rememberedPage_ >= kFirstReturnPage && rememberedPage_ <= kLastReturnPage ? rememberedPage_ : kMainMenuPage;
    world->currentPage = uint32_t(page);
    SetMenuResult(kMenuStay);
    SwitchTo(GetMenuPage(page), page);
}

// Does nothing outside developer mode. The first switch holds the keys that work without a pilot
// or check for one themselves; the second is reached only with a pilot.
void CMenuPageObj::DeveloperKey(int32_t key) {
    CGameWorld* world = World();
    if (!world->developerMode) return;
    CPlayerData* pilot = world->currentPilot;
    CMenuPage* page = GetMenuPage(int32_t(world->currentPage));
    switch (key) {
        case '(': QuickLaunch(kModeTwoPlayer); return;
        case ')': QuickLaunch(kModeNetwork); return;
        case '1': QuickLaunch(kModeTestMission); return;
        case '2':
            // Unlike the QuickLaunch keys, a second press does not cancel: RequestLaunch refuses
            // it and the aircraft is left alone.
            if (RequestLaunch(kModeAirToAirTraining) && pilot) {
                pilot->SetPendingAircraftIndex(12);
                pilot->ApplyPendingAircraftIndex();
            }
            return;
        case '3':
            if (!RequestLaunch(kModeCampaign)) return;
            if (pilot) {
                pilot->SetPendingAircraftIndex(13);
                pilot->ApplyPendingAircraftIndex();
            }
            SwitchTo(page, kPageLaunchFlight);
            return;
        case '4':
            // Withdraws a launch requested earlier in the same drain, which Run would otherwise
            // still carry out instead of showing the campaign page.
            SetMenuResult(kMenuStay);
            SwitchTo(page, kCampaignPage);
            return;
        case '@':
            if (!RequestLaunch(kModeAirToAirTraining)) return;
            // Slot 0 keeps its opponent; the others all fly type 12 at level 1.
            for (int i = 1; i < 12; ++i) {
                world->trainingA2A.types[i] = 12;
                world->trainingA2A.levels[i] = 1;
            }
            return;
        case '~': SwitchTo(page, kDebriefPage); return;
        case '!':
            if (pilot) ArmTestStores(*pilot, 2);
            // These lines do RequestLaunch's work without its check, so this key replaces the mode
            // of a launch that is already waiting.
            rememberedPage_ = int32_t(world->currentPage);
            SetPilotSaveFlag(1);
            world->gameMode = kModeCampaign;
            SetMenuResult(kMenuFly);
            return;
        case '9':
            ClearMissionStats();
            ApplyMissionResults(world, 1);
            if (GetPilotSaveFlag() == 1 && pilot) SaveData(*pilot);
            killSum_ = 0;
            return;
        default: break;
    }
    if (!pilot) return;
    switch (key) {
        case '#': pilot->NextAircraft(); break;
        case '%': pilot->Credits = 500000; break;
        case '&': pilot->Credits += 5000; break;
        case '+': ArmTestStores(*pilot, 3); break;
        case '-':
            for (int32_t w = 0; w <= 4; ++w) pilot->ClearInventoryWeapon(w);
            break;
        case '0': pilot->ResetCareer(); break;
        case '5':
            for (int32_t slot = 0; slot <= 10; ++slot) {
                if (killSum_ + pilot->num_kills < kKillSumLimit) {
                    pilot->AddEnemyKills(slot, 5);
                    killSum_ += 5;
                } else {
                    killSum_ = 0;
                }
            }
            pilot->AddKills(killSum_);
            break;
        case '=': pilot->UpgradeAircraft(); break;
        case '^':
            // The medal count picks the next medal and its mail: a pilot with 0 medals gets mail 2
            // and medal 0, one with 4 gets mail 6 and medal 4, and from 5 on the key does nothing.
            if (const int32_t n = pilot->CountMedals(); n < kMedalLimit) {
                pilot->PushMail(n + 2);
                pilot->AwardMedal(n);
            }
            break;
        default: break;
    }
}

// Keeps in typed_ the letters so far, as long as they begin some code. With the codes "red" and
// "reef", typing "ree" fails the first, fits the second and is stored; the next "f" completes it.
void CMenuPageObj::CheckTypedCode(int32_t c) {
    const std::string typed = std::string(typed_) + char(c);
    for (size_t i = 0; const std::string& code : DeveloperCodes()) {
        const bool first = i++ == 0;
        // The length test keeps room in typed_ for the terminator, so a code of kTypedCodeSize
        // letters or more can never be completed.
        if (typed.size() >= kTypedCodeSize || code.compare(0, typed.size(), typed) != 0) continue;
        if (typed == code) {
            typed_[0] = 0;
            World()->developerMode = 1;
            if (first) World()->extraGunner = 1;
        } else {
            typed.copy(typed_, typed.size());
            typed_[typed.size()] = 0;
        }
        return;
    }
    // A letter that fits no code ends the attempt and does not begin a new one.
    typed_[0] = 0;
}
