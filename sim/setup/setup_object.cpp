/*
 * Carries the program between its menus and its flights. Run takes the process's messages and
 * hands each to the transition it names, which builds processes directly but has them deleted by
 * messages to the mission launcher. The factories set beforehand decide which optional processes
 * exist, and the menu factory also decides what follows a flight: menus, or a printed result and a
 * reload. The transitions share their state through the world, such as the game mode, the artwork
 * archive and the running flag.
 */
#include "sim/setup/setup_object.h"

#include <cstdio>
#include <new>

#include "app/archive/harrik_file.h"
#include "app/force/force_feedback.h"
#include "app/frame/d3d_app.h"
#include "app/input/joystick_process.h"
#include "app/kernel/address_book.h"
#include "app/kernel/app_services.h"
#include "app/kernel/app_state.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_launcher.h"
#include "app/kernel/start_flight.h"
#include "app/report/message_report.h"
#include "app/sound/sound_object.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "render/blit/blt_manager.h"
#include "render/scene/scene_object.h"
#include "sim/ai/ai_pilot.h"

namespace {
MenuProcessFactory menuFactory = nullptr;
MenuProcessFactory cursorFactory = nullptr;
CProcess* (*multiplayerFactory)(CGameWorld*, CExecuteList*, CPostOffice*) = nullptr;
}  // namespace

void SetMenuProcessFactory(MenuProcessFactory factory) { menuFactory = factory; }
void SetMouseCursorFactory(MenuProcessFactory factory) { cursorFactory = factory; }
void SetMultiplayerProcessFactory(CProcess* (*factory)(CGameWorld*, CExecuteList*, CPostOffice*)) {
    multiplayerFactory = factory;
}

void InstallFlightProcesses() {
    SetSetupProcessFactory(CreateSetupProcess);
    UseAIPilotsInMissions();
}

// Only passes its type and group to the base; the work waits for the messages that Run reads.
CSetupObject::CSetupObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
    : CProcess(world, executeList, postOffice, kTypeSetup, 0, kGroupSetup) {
    platform::DebugOutput("SetupObject constructor\n");
}

int CSetupObject::Run() {
    platform::DebugOutput("SetupObject Run\n");
    // The comma expression fetches a message before each test, and group 0 ends the loop. A failed
    // transition returns 0 at once, leaving later messages unread.
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        platform::DebugPrintf("Setup messages %d %d %d\n", m.id == kSetupInitDisplay, m.id == kSetupLoadMission,
                              m.id == kSetupReturnToMenus);
        switch (m.id) {
            case kSetupInitDisplay:
                if (!InitDisplay()) return 0;
                break;
            case kSetupLoadMission:
                if (!LoadMission()) return 0;
                // Set only after the loading succeeded, so a failed one does not mark a flight as
                // running.
                World()->flightRunning = 1;
                break;
            case kSetupReturnToMenus:
                if (!ReturnToMenuMode()) return 0;
                World()->flightRunning = 0;
                break;
            default: break;
        }
    }
    platform::DebugOutput("Exit SetupObject Run\n");
    return 1;
}

int CSetupObject::InitDisplay() {
    CGameWorld* world = World();
    world->missionMode = 0;
    if (!SetFullScreenMode()) return 0;
    world->view3DOn = 0;

    // Made before the cursor and the menus because both factories are handed this pointer.
    auto* blitManager = new CBltManager(world, ExecuteList(), PostOffice());
    if (cursorFactory) cursorFactory(world, ExecuteList(), PostOffice(), blitManager);
    new CJoystickProcess(world, ExecuteList(), PostOffice());
    new CSoundObject(world, ExecuteList(), PostOffice());
    if (menuFactory) menuFactory(world, ExecuteList(), PostOffice(), blitManager);
    if (multiplayerFactory) multiplayerFactory(world, ExecuteList(), PostOffice());
    // Without a force-feedback stick the program runs without stick effects.
    StartForceFeedback(world, ExecuteList(), PostOffice());

    // The pointer travels as a plain word, so the cast first fixes it as a CProcess address, the
    // type the launcher's other delete requests carry too. Deletion is requested by message, and
    // this object is still used in the lines below.
    SendMessage(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(static_cast<CProcess*>(this)));
    world->postOffice = PostOffice();
    StartNamedFlight();
    return 1;
}

// Does nothing when menus exist. A setting that names no known flight leaves the world's game mode
// untouched and sends no load message.
void CSetupObject::StartNamedFlight() {
    if (menuFactory) return;
    uint32_t mode = 0;
    if (!StartFlightGameMode(platform::Settings::Get().Value(platform::kSettingStartFlight), &mode)) return;
    CGameWorld* world = World();
    world->gameMode = mode;
    if (mode == kModeTestMission) world->developerMode = 1;
    SendMessage(kGroupLauncher, kLauncherLoadMission, 0, 0, 0);
}

// In a window there is nothing to switch, which counts as success. In full screen the render state
// is set after the mode change, and either failure is reported and gives 0.
int CSetupObject::SetFullScreenMode() {
    CGameWorld* world = World();
    if (!world->fullscreen) return 1;
    if (!D3DAppFullscreen(int32_t(world->mode640x480))) {
        MessageReport("Could not initially set the mode to 640x480");
        return 0;
    }
    if (!D3DAppSetRenderState(AppRenderState())) {
        MessageReport("Could not set the renderstate after changing resolution to 640x480");
        return 0;
    }
    return 1;
}

int CSetupObject::ReturnToMenuMode() {
    CGameWorld* world = World();
    world->missionMode = 0;
    auto requestDeletion = [this](CProcess* process) {
        SendMessage(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(process));
    };
    // These requests go out in list order, ahead of those for the scene and the mission director.
    for (int32_t type : {kTypeLandTiles, kTypeCockpitOverlay, kTypeHelmetDisplay, kTypeGunManager, kTypeScreenTint})
        requestDeletion(world->FindObjectByType(type));
    if (auto* scene = dynamic_cast<CSceneObject*>(world->FindObjectByType(kTypeScene))) {
        // The scene is emptied while it is still at hand; its own deletion is requested last.
        // Without a scene the cast gives null and the whole block is skipped.
        scene->DeleteAllInstances();
        scene->RemoveObjectsByMask(0xFFFF);
        requestDeletion(scene);
    }
    // Looked up once and kept, since the new menus below are built on this same blit manager.
    CProcess* blitManager = world->FindObjectByType(kTypeBltManager);
    // The blit manager outlives the flight; the flight's lines (its readout lasts 9999 s) must not.
    if (auto* blits = dynamic_cast<CBltManager*>(blitManager)) blits->FreeTextOverlays();
    world->view3DOn = 0;
    world->joystickPolling = 0;
    requestDeletion(world->FindObjectByType(kTypeMissionDirector));

    const AppState* app = D3DAppGetAppState();
    // Without an application state the driver falls back to 0. A failure here or in the
    // full-screen step returns before the archive is closed and before any menu or new flight is
    // started.
    if (!D3DAppChangeDriverIfNew(app ? app->driverInUse : 0)) {
        MessageReport("Could not transition the app to menu dd mode");
        return 0;
    }
    if (!SetFullScreenMode()) return 0;
    CloseArtworkArchive();
    if (menuFactory) {
        menuFactory(world, ExecuteList(), PostOffice(), blitManager);
    } else {
        // No menus to go back to: the results are shown where a tester reads them, and the
        // flight starts again.
        const std::string block = FormatResultsBlock(world->missionResults);
        platform::LogLine("%s", block.c_str());
        std::fputs(block.c_str(), stdout);
        // Standard output may be buffered, so the flush makes the block visible now and not at
        // some later write.
        std::fflush(stdout);
        // The end of the flight silenced its sounds; leaving for a flight, the menus turn them
        // on again with the player's volumes, so here the return does.
        SendMessage(kGroupSoundControl, kSoundEffectsOn, uint32_t(world->masterVolume), 0, 0);
        SendMessage(kGroupSoundControl, kSoundVoicesOn, uint32_t(world->voiceVolume), 0, 0);
        // The game mode was not changed on the way, so this loads the same kind of flight again.
        SendMessage(kGroupLauncher, kLauncherLoadMission, 0, 0, 0);
    }
    SendMessage(kGroupBlit, kBlitCursorOn, 0, 0, 0);
    requestDeletion(this);
    SendMessage(kGroupStickEffects, kStickStopAll, 0, 0, 0);
    return 1;
}

// The world's pointer is the owning one. Clearing it after the delete makes a second call a
// harmless no-op and keeps others from using a freed archive.
void CSetupObject::CloseArtworkArchive() {
    CGameWorld* world = World();
    if (!world->artworkArchive) return;
    world->artworkArchive->Close();
    delete world->artworkArchive;
    world->artworkArchive = nullptr;
}

std::string FormatResultsBlock(const MissionResults& r) {
    char text[512];
    // The size limit makes an overlong text end cut off but terminated, within the 512 bytes. The
    // arguments must keep the order of the %d fields; swapping two ints would compile and mislabel
    // the numbers.
    std::snprintf(text, sizeof text,
                  "Mission results\n"
                  "  success %d, secondary goals %d, ended %d\n"
                  "  outcomes: destroyed %d, ejected away %d, ejected at base %d, seven %d, flight lost %d\n"
                  "  kills: enemy vehicles %d, enemy objects %d, friendly vehicles %d\n"
                  "  credits earned %d, fined %d (object score %d, vehicle score %d, landing bonus %d)\n",
                  r.MissionSuccess, r.SecondaryGoalsMet, r.MissionEnded, r.OutcomeDestroyed, r.OutcomeEjectedAway,
                  r.OutcomeEjectedAtBase, r.OutcomeSeven, r.FlightLost, r.EnemyVehicleKills, r.EnemyObjectKills,
                  r.FriendlyVehicleKills, r.CreditsEarned, r.CreditsFined, r.ObjectScore, r.VehicleScore,
                  r.LandingBonus);
    return text;
}

// If the object's memory cannot be had, the result is null and no exception, so the caller has to
// test it.
CProcess* CreateSetupProcess(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice) {
    return new (std::nothrow) CSetupObject(world, executeList, postOffice);
}
