/*
 * Runs the menus as one process. The constructor opens the artwork, reads the options and picks
 * the first page; each Run then makes one pass over the current page. A pass loads or switches the
 * page, lets its handlers draw and react, queues it if a redraw was asked for, and last drains the
 * messages, whose effects show in the next pass. A flight is requested through the menu result,
 * which Run checks after the page work; Launch then hands over to the launcher and asks for this
 * process to be deleted.
 */
#include "frontend/menu/menu_page_obj.h"

#include <memory>
#include <new>
#include <string>

#include "app/archive/harrik_file.h"
#include "app/frame/d3d_app.h"
#include "app/kernel/app_services.h"
#include "app/kernel/app_state.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "app/report/message_report.h"
#include "frontend/files/option_files.h"
#include "frontend/files/pilot_file.h"
#include "frontend/menu/menu_network_hooks.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_list.h"
#include "frontend/pages/page_surfaces.h"
#include "frontend/pages/page_switch.h"
#include "frontend/pages/screen_dispatch.h"
#include "platform/base/log.h"
#include "render/blit/blt_manager.h"

namespace {

constexpr int32_t kMusicOffVolume = -3000;  // at or below it the menus play no music

// Pages: the intro animation, the debriefings, the aircraft configuration, the main menu and
// the screens whose chat refreshes them.
constexpr int32_t kIntroAnimPage = 38;
constexpr int32_t kDebriefPage = 36, kDebriefPage2 = 37;
constexpr int32_t kAircraftConfigPage = 18;
constexpr int32_t kMainMenuPage = 4;

bool RefreshedByChat(int32_t pageId) { return pageId == 30 || pageId == 39 || pageId == 40 || pageId == 43; }

}  // namespace

CMenuPageObj::CMenuPageObj(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                           CBltManager* blitManager)
    : CProcess(world, executeList, postOffice, kTypeMenu, 0, kMask), blitManager_(blitManager) {
    Menu().world = world;
    if (blitManager_) blitManager_->FreeTextOverlays();

    auto archive = std::make_unique<HarrikFile>();
    const std::string path = std::string(world->dataRoot) + "SkyrendData\\MenuArtWork.hrk";
    // A constructor has no result to return, so a failure is left in the error flag: the remaining
    // set-up is skipped and the first Run reports it and returns 0.
    if (!archive->Open(path.c_str(), 1)) {
        MessageReport("Could not find SkyrendData\\MenuArtWork.hrk");
        SetErrorFlag();
        return;
    }
    // Ownership passes to the shared menu state; the destructor closes and deletes the archive
    // from there.
    Menu().artArchive = archive.release();

    InitDeviceObjects();
    LoadOptionFiles();
    if (!world->pageList) CreateFirstMenuPage(world);

    // This must come before the mode is set to campaign below, because FirstPage reads the mode of
    // the flight just ended.
    int32_t first = FirstPage();
    world->gameMode = kModeCampaign;
    // A debriefing needs mission results; without them the menus open on the page stored as the
    // return page.
    if ((first == kDebriefPage || first == kDebriefPage2) && !world->missionResultsReady)
        first = int32_t(world->returnPage);
    if (first == 0) first = kIntroAnimPage;
    world->currentPage = uint32_t(first);

    mouse_ = PackPoint(320, 240);
    SetMenuResult(kMenuStay);
}

CMenuPageObj::~CMenuPageObj() {
    CGameWorld* world = World();
    world->buttonMapReload = 1;
    if (world->pageList) {
        DestroyPageList(world->pageList);
        world->pageList = nullptr;
    }
    if (HarrikFile* archive = Menu().artArchive) {
        archive->Close();
        delete archive;
        Menu().artArchive = nullptr;
    }
}

// Maps the mode left in the world to the page that the menus open on. Campaign keeps the current
// page, except that the configuration page, 18, gives way to the stored return page.
int32_t CMenuPageObj::FirstPage() {
    CGameWorld* world = World();
    const int32_t current = int32_t(world->currentPage);
    switch (world->gameMode) {
        case kModeCampaign: return current == kAircraftConfigPage ? int32_t(world->returnPage) : current;
        case kModeTestMission: return kMainMenuPage;
        case kModeFreeFlight: return 5;
        case kModeTwoPlayer:
            // Without a peer session there is no two-player game to go back to.
            if (!world->dplayInfo || !world->dplayInfo->directPlay) return kMainMenuPage;
            return world->dplayHost ? 30 : 43;
        case kModeNetwork: return 31;
        case kModeLandingTraining:
        case kModeCarrierTraining: return 17;
        case kModeAirToGroundTraining: return 23;
        case kModeAirToAirTraining: return 22;
        case kModeOnline:
            // The flag is used up here, so an ended session leads to the main menu once and later
            // returns go to page 39.
            if (world->netSessionEnded) {
                world->netSessionEnded = 0;
                return kMainMenuPage;
            }
            return 39;
        default: return current;
    }
}

// Only notes the flight; the first Run launches it before it looks at a page.
void CMenuPageObj::LaunchNamedFlight(uint32_t mode) {
    namedFlight_ = true;
    namedFlightMode_ = mode;
    // The intro's page is never built, so its video never starts; after a flight without results
    // the menus open on the main menu.
    World()->currentPage = kMainMenuPage;
}

void CMenuPageObj::LoadOptionFiles() {
    AppState* state = D3DAppGetAppState();
    if (!state) {
        platform::DebugOutput("CMenuPageObj: no application state, the option files are not read\n");
        return;
    }
    ::LoadOptionFiles(*World(), *state, *PostOffice());
}

void CMenuPageObj::ApplySetupVars() {
    if (AppState* state = D3DAppGetAppState()) ::ApplySetupVars(*World(), *state, *PostOffice());
}

// Drops the current page's pictures but keeps the page itself; InitDeviceObjects later sets the
// request that makes Run load them again.
void CMenuPageObj::ReleaseDeviceObjects() {
    if (ErrorFlag()) return;
    CMenuPage* page = GetMenuPage(int32_t(World()->currentPage));
    if (!page) return;
    page->bitmap.reset();
    for (auto& surface : page->surfaces) surface.reset();
}

int CMenuPageObj::InitDeviceObjects() {
    loadRequest_ = 1;
    PageSurfaceContext(World()->ddraw, blitManager_);
    return 1;
}

int CMenuPageObj::RestoreSurfaces() {
    redraw_ = 1;
    return 1;
}

int CMenuPageObj::Run() {
    if (ErrorFlag()) {
        MessageReport("215-CMenuPageObj bFatalError..bye bye");
        return 0;
    }
    if (namedFlight_) return Launch();
    CGameWorld* world = World();
    CMenuPage* page = GetMenuPage(int32_t(world->currentPage));
    if (!page) {
        SetErrorFlag();
        MessageReport("215-CMenuPageObj bFatalError..bye bye");
        return 0;
    }
    if (loadRequest_) {
        loadRequest_ = 0;
        // A full-screen video page has no bitmap to load, and a bitmap still in place is kept.
        if (!page->fullScreenVideo && !page->bitmap && !dd_loadpage(page)) {
            SetErrorFlag();
            return 0;
        }
        redraw_ = 1;
    }
    StartMusic(page);

    if (!loading_) {
        StartPageTimer(page, lastInput_);
        const int32_t id = Ck_pg_sw(page->pageId);
        if (id != page->pageId) {
            if (blitManager_) blitManager_->SkipOnce();
            // Releases the old page's bitmap and first surface before currentPage moves on; after
            // that the pointer refers to the new page.
            page->bitmap.reset();
            page->surfaces[0].reset();
            world->currentPage = uint32_t(id);
            page = GetMenuPage(id);
            if (!page) {
                SetErrorFlag();
                return 0;
            }
            entered_ = 1;
            // Loading takes the next pass. entered_ stays set meanwhile, so the page's draw
            // handler runs in the pass after that, once the bitmap is there.
            if (!page->bitmap) loading_ = 1;
        }
        if (!loading_) {
            if (entered_) {
                MenuDispatchDraw(page, world);
                redraw_ = 1;
            }
            if (MenuMouseOver(page, entered_, mouse_, world)) redraw_ = 1;
            if (netUpdate_) {
                netUpdate_ = 0;
                MenuDispatchNetUpdate(page, world);
                redraw_ = 1;
            }
            if (RefreshedByChat(page->pageId)) {
                // Asked even when the two-second flag is set, because the answer covers the time
                // since the last ask; skipping it would cause a second refresh for the same
                // change.
                const bool chatChanged =
                    world->radioChat && menuNetworkHooks.chatChanged && menuNetworkHooks.chatChanged(world->radioChat);
                if (ExecuteList()->twoSecondFlag || chatChanged) {
                    MenuDispatchNetUpdate(page, world);
                    redraw_ = 1;
                }
            }
            if (redraw_) {
                // Cleared before queuing, so that the blinking and the animation below can ask for
                // a redraw in the next pass.
                redraw_ = 0;
                if (!QueuePage(page)) return 0;
            }
            if (page->confirmBlink && BlinkConfirm(page)) redraw_ = 1;
            AnimatePageElements(page, &redraw_);
            entered_ = 0;
        }
        // Checked only when no page is loading, so a launch requested during a load waits for a
        // later pass. Launch drains the messages itself, as this return skips the drain below.
        if (GetMenuResult() == kMenuFly) return Launch();
    } else {
        if (!LoadPage(page)) return 0;
        loading_ = 0;
    }
    ProcessMessages();
    return 1;
}

// The request stays set during the intro and while a video plays, so the music starts in the first
// pass after them. A volume of -2999 plays it; -3000 sends the stop message instead.
void CMenuPageObj::StartMusic(const CMenuPage* page) {
    if (!musicStart_ || page->pageId == kIntroAnimPage || page->videoPlaying) return;
    musicStart_ = 0;
    const int32_t volume = World()->musicVolume;
    if (volume > kMusicOffVolume)
        SendMessage(kGroupSound, kSoundMenuMusic, 0, FloatWord(float(volume)), 0);
    else
        SendMessage(kGroupSound, kSoundMenuMusicStop, 0, 0, 0);
}

// Queues the page for display. If that fails, the page behind it is loaded and tried once; the
// pointer is a reference so that Run goes on with the page really shown.
int CMenuPageObj::QueuePage(CMenuPage*& page) {
    if (up_pg(page)) return 1;
    CMenuPage* back = GetMenuPage(page->backPageId);
    if (!back) {
        MessageReport("216-Fatal page loading error");
        return 0;
    }
    World()->currentPage = uint32_t(back->pageId);
    page = back;
    if (!dd_loadpage(page)) {
        MessageReport("216-Fatal page loading error");
        return 0;
    }
    if (!up_pg(page)) {
        MessageReport("217-Fatal page loading error");
        return 0;
    }
    return 1;
}

// Falls back once to the page behind, like QueuePage, but without queuing: drawing is left to the
// next pass. Failure of both ends the menus.
int CMenuPageObj::LoadPage(CMenuPage*& page) {
    if (dd_loadpage(page)) return 1;
    CMenuPage* back = GetMenuPage(page->backPageId);
    if (back) {
        World()->currentPage = uint32_t(back->pageId);
        page = back;
    }
    if (!back || !dd_loadpage(back)) {
        MessageReport("218-Fatal page loading error");
        return 0;
    }
    return 1;
}

int CMenuPageObj::Launch() {
    CGameWorld* world = World();
    if (namedFlight_) {
        // The named flight is the program's start, not the player's choice: the pilot stays as
        // it is, and the mission file still reads its save flag.
        namedFlight_ = false;
        world->gameMode = namedFlightMode_;
    } else if (GetPilotSaveFlag() == 1 && world->currentPilot) {
        // Saves the pilot before the mission load is requested, and only when the launch set the
        // save flag.
        SaveData(*world->currentPilot);
    }
    ResetModeTo640x400();
    SendMessage(kGroupLauncher, kLauncherLoadMission, 0, 0, 0);
    // Deletion is requested by message because this object is still running its own method; it
    // follows the load request in the order sent.
    SendMessage(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(static_cast<CProcess*>(this)));
    ProcessMessages();
    return 1;
}

void CMenuPageObj::ResetModeTo640x400() {
    const AppState* app = D3DAppGetAppState();
    // Without application state driver 0 is used. A failed change is only reported, and the launch
    // goes on.
    if (!D3DAppChangeDriverIfNew(app ? app->driverInUse : 0))
        MessageReport("Could not destroy the app to reset to hardware capability");
    SendMessage(kGroupBlit, kBlitCursorOff, 0, 0, 0);
}

CProcess* CreateMenuProcess(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                            CProcess* blitManager) {
    // Gives null when memory runs out. A manager that is not a CBltManager becomes null too, which
    // is why blitManager_ is tested before each call on it.
    return new (std::nothrow) CMenuPageObj(world, executeList, postOffice, dynamic_cast<CBltManager*>(blitManager));
}
