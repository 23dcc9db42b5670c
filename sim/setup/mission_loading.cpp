/*
 * Turns a mission file into a running flight. LoadMission opens the archives, creates the scene
 * and hands over to LoadMissionFile, which reads and checks the mission, adapts it to the game
 * mode and then builds vehicles, displays, areas, targets, guns and the director in that order.
 * The loading picture is redrawn between these stages, and a redraw that fails ends the load just
 * as a missing file does. Failure travels upward as 0 or null, and LoadMission closes the archives
 * on the way out.
 */
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "app/archive/harrik_file.h"
#include "app/archive/harrik_ifstream.h"
#include "app/archive/stream_readers.h"
#include "app/frame/d3d_app.h"
#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "app/movie/direct_show_object.h"
#include "app/report/message_report.h"
#include "app/surfaces/bitmap_surfaces.h"
#include "platform/base/log.h"
#include "platform/base/paths.h"
#include "platform/base/runtime.h"
#include "render/blit/blt_manager.h"
#include "render/material/material.h"
#include "render/scene/environment_object.h"
#include "render/scene/land_object_mgr.h"
#include "render/scene/scene_object.h"
#include "render/target/target_manager.h"
#include "render/viewport/viewport_object.h"
#include "sim/aircraft/plane_object.h"
#include "sim/boat/boat_object.h"
#include "sim/director/mission_director.h"
#include "sim/explosion/target_explosions.h"
#include "sim/guns/gun_data_loader.h"
#include "sim/guns/stationary_gun_mgr.h"
#include "sim/mission/mission_check.h"
#include "sim/mission/mission_data.h"
#include "sim/mission/mission_doc_builders.h"
#include "sim/setup/mission_models.h"
#include "sim/setup/setup_object.h"

namespace {

constexpr int32_t kLoadingSteps = 6;
constexpr uint32_t kSoundFlightStart = 119;
constexpr float kEyepointAreaRadius = 211200.0f;  // ft: 40 miles
constexpr float kFeetPerMile = 5280.0f;
constexpr uint32_t kPlayerMask = 0x40002, kComputerMask = 0x40010, kEyepointMask = 0x2;

// Visual types above 25 are boats, but 33, the stationary box, is flown as an aircraft.
bool IsBoatType(int32_t type) { return type > 25 && type != 33; }

// The cameras follow the eyepoint's vehicle: an index that names none refuses the mission; 0.
int ReportEyepoint(int32_t index) {
    MessageReport("Fatal Error - Camera object index out of range: %d\n%s", index,
                  "Check Mission Editor to set eyepoint");
    return 0;
}

// The makers are optional hooks: a null one leaves its display out of the flight and loading goes
// on.
void CreateFlightProcess(FlightProcessMaker make, CGameWorld* world, CExecuteList* executeList,
                         CPostOffice* postOffice) {
    if (make) make(world, executeList, postOffice);
}

}  // namespace

// The exits before the artwork archive is opened return a plain 0; from there on a failure goes
// through AbandonLoading, which also drops the loading picture. The result is 1 only when the
// whole flight has been built.
int CSetupObject::LoadMission() {
    CGameWorld* world = World();
    // PlaceMissionAreas fills the areas late in the load, so a load that stops earlier leaves a
    // count of 0 instead of the previous flight's areas.
    world->missionAreas.count = 0;
    platform::DebugOutput("In LoadMission\n");
    if (!ProbeOverlayMemory(*world)) return 0;

    world->missionMode = 1;
    if (auto* blitManager = dynamic_cast<CBltManager*>(world->FindObjectByType(kTypeBltManager)))
        blitManager->SkipOnce();

    auto textureArchive = std::make_unique<HarrikFile>();
    if (!textureArchive->Open("SkyrendData\\TextureMaps.hrk", 2)) {
        MessageReport("Could not find SkyrendData\\TextureMaps.hrk");
        return 0;
    }
    // A flight that never went back to the menus left its artwork archive open.
    CloseArtworkArchive();
    // The artwork archive must be open before the first LoadingScreen call, because both of its
    // bitmaps are read from it.
    world->artworkArchive = new HarrikFile;
    const std::string artwork = std::string(world->dataRoot) + "SkyrendData\\RealTimeArtwork.hrk";
    if (!world->artworkArchive->Open(artwork.c_str(), 1)) {
        MessageReport("Could not find file RealTimeArtwork.hrk");
        return AbandonLoading(textureArchive.get());
    }
    if (!LoadingScreen(0)) return AbandonLoading(textureArchive.get());

    // The mission data lives only until this method returns. Vehicles receive a pointer to it
    // while they are set up and must copy what they need for the flight.
    auto mission = std::make_unique<CMissionData>();
    targetDatabaseName = "Models\\SkyrendTargets.tdb";
    switch (world->gameMode) {
        case kModeTestMission: world->developerMode = 1; break;
        case kModeTwoPlayer:
        case kModeNetwork:
        case kModeOnline:
            // An existing radio chat is kept, so loading another flight in these modes does not
            // create a second one.
            if (!world->radioChat && flightSetupHooks.makeRadioChat)
                world->radioChat = flightSetupHooks.makeRadioChat(world, ExecuteList(), PostOffice());
            targetDatabaseName =
                world->gameMode == kModeOnline ? "Models\\SkyrendOnLineTargets.tdb" : "Models\\SkyrendLANTargets.tdb";
            break;
        default: break;
    }

    auto* scene = new CSceneObject(world, ExecuteList(), PostOffice(),
                                   dynamic_cast<CViewportObject*>(world->FindObjectByType(kTypeViewport)));
    // From here the scene owns the texture archive and closes it when it goes.
    scene->SetModelArchive(textureArchive.release());
    // After the release above, `textureArchive` is empty, which is why the failure path below
    // takes the archive from the scene.
    new CLandObjectMgr(world, ExecuteList(), PostOffice());
    if (!LoadMissionFile(*mission, scene)) return AbandonLoading(scene->modelArchive.get());

    SendMessage(kGroupSound, kSoundFlightStart, 0, 0, 0);
    // This has to follow LoadMissionFile: `launchVideoName` is chosen while the player's vehicle
    // is being created.
    if (world->gameMode != kModeTestMission) new CDirectShowObject(world, ExecuteList(), PostOffice(), launchVideoName);
    // Sent last, because it hands the launcher this set-up object for deletion.
    SendMessage(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(static_cast<CProcess*>(this)));
    return 1;
}

// Returns 1 when the flight is complete. Gun data and preloaded textures that cannot be read are
// only reported; the other failures tested here stop the load with 0.
int CSetupObject::LoadMissionFile(CMissionData& mission, CSceneObject* scene) {
    CGameWorld* world = World();
    const std::string path = MissionFilePath(*world);
    std::ifstream file(platform::ResolveGamePath(path), std::ios::binary);
    if (!file) {
        MessageReport("Cant find mission file: %s, ", path.c_str());
        return 0;
    }
    // The size is measured by seeking to the end, so the stream must be wound back before the
    // mission is read. If tellg fails it gives -1, which reaches the check below as size 0.
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0);
    mission.ReadMissionData(file);
    file.close();
    platform::DebugOutput("SimFile read\n");
    std::string why;
    if (!CheckMissionFile(mission, path, size > 0 ? uint64_t(size) : 0, &why)) {
        MessageReport("%s", why.c_str());
        return 0;
    }

    world->ReadAirbaseFile(".\\Missions\\Airbase.dat");
    const MissionBaseData bases = mission.BaseData();
    world->LoadBasePoints(bases);
    world->BuildAirbases(bases);
    // The mode's changes to the mission come after the airbases are built and before a vehicle
    // exists, so MakeVehicles and the eyepoint test work on the adapted mission.
    switch (world->gameMode) {
        case kModeTwoPlayer: BuildTwoPlayerMissionDoc(*world, mission); break;
        case kModeNetwork: BuildNetMissionDoc(*world, mission); break;
        case kModeOnline: BuildOnlineMissionDoc(*world, mission); break;
        case kModeLandingTraining:
        case kModeAirToGroundTraining:
        case kModeAirToAirTraining:
        case kModeCarrierTraining: ApplyTrainingSetup(*world, mission); break;
        default: break;
    }

    // The range test relies on the training modes being consecutive, with landing first and
    // carrier last.
    world->trainingMission = world->gameMode >= kModeLandingTraining && world->gameMode <= kModeCarrierTraining;
    if (!LoadSharedModels(*scene)) return 0;
    const int32_t eyepoint = mission.settings.EyepointIndex;
    // MakeVehicles indexes its object table with this value unchecked, so the range must be
    // settled here. An index equal to `kMissionVehicles` is already refused.
    if (eyepoint < 0 || eyepoint >= kMissionVehicles) return ReportEyepoint(eyepoint);
    CMovingObject* eyepointVehicle = MakeVehicles(mission, scene);
    if (!eyepointVehicle) return 0;

    // Step 0 was drawn by LoadMission and step 1 inside MakeVehicles; steps 2 to 5 follow here.
    if (!LoadingScreen(2)) return 0;
    CreateFlightProcess(flightSetupHooks.makeCockpitOverlay, world, ExecuteList(), PostOffice());
    new CEnvironmentObject(world, ExecuteList(), PostOffice(), scene, 0);
    CreateFlightProcess(flightSetupHooks.makeHelmetDisplay, world, ExecuteList(), PostOffice());
    CreateFlightProcess(flightSetupHooks.makeScreenTint, world, ExecuteList(), PostOffice());

    if (!LoadingScreen(3)) return 0;
    // The first area is centred on the eyepoint's vehicle, so the vehicles must already have their
    // start positions.
    PlaceMissionAreas(mission, eyepointVehicle->position);
    if (!LoadTargetDatabase(scene)) return 0;

    if (!LoadingScreen(4)) return 0;
    auto* guns = new StationaryGunMgr(world, ExecuteList(), PostOffice(), scene);
    if (!LoadStationaryGunData(*guns, mission.settings.GunDataName))
        MessageReport("CSetupObject: Encountered error while reading stationary gun data");

    world->view3DOn = 1;
    // The stick is read only while a flight polls it.
    world->joystickPolling = 1;
    auto* director = new CMissionDirObj(world, ExecuteList(), PostOffice());
    director->LoadFromMission(mission);

    if (!LoadingScreen(5)) return 0;
    PreloadTextures(scene->modelArchive.get());
    EndLoadingScreen();
    return 1;
}

// Works in two passes: the first creates a vehicle for each usable record, the second links them,
// since a record may name a vehicle with a higher index that does not exist during the first pass.
// Returns the eyepoint's vehicle, or null when the load must stop.
CMovingObject* CSetupObject::MakeVehicles(CMissionData& mission, CSceneObject* scene) {
    CGameWorld* world = World();
    const int32_t eyepoint = mission.settings.EyepointIndex;
    MissionObjectTable objects{};
    for (int32_t i = 0; i < kMissionVehicles; ++i) {
        // Tested before the empty records are skipped, so step 1 is drawn even when record 10 is
        // unused.
        if (i == 10 && !LoadingScreen(1)) return nullptr;
        CMissionFlight& r = mission.flights[i];
        // A negative pilot kind or visual type marks a record without a vehicle. Its slot stays
        // null, so the remaining vehicles keep their record index as table index.
        if (r.PilotKind < 0) continue;
        const bool player = r.PilotKind == 0;
        // The player's mask already contains the eyepoint bit 0x2. A computer-flown vehicle gets
        // it only when it carries the eyepoint: 0x40010 becomes 0x40012.
        const uint32_t mask = player ? kPlayerMask : kComputerMask | (i == eyepoint ? kEyepointMask : 0);
        if (r.VisualType <= -1) continue;
        // In a campaign the pilot's own aircraft replaces the type in the record. This must happen
        // before the model is looked up, so that model, launch video and object agree on the type.
        if (player && world->gameMode == kModeCampaign && world->currentPilot)
            r.VisualType = world->currentPilot->aircraft;
        const char* model = ModelPathForVisualType(r.VisualType);
        if (!model) {
            MessageReport("CSetupObject: vehicle %d of the mission has visual type %d, which has no model", i,
                          r.VisualType);
            return nullptr;
        }
        // The model is loaded under its visual type before the object is constructed, because a
        // moving object that gets no instance from the scene sets its error flag.
        if (!scene->LoadModel(model, uint32_t(r.VisualType))) return nullptr;
        if (player) PlayLaunchAnimation(r.VisualType);

        const uint32_t type = uint32_t(r.VisualType);
        if (IsBoatType(r.VisualType)) {
            auto* boat = new CBoatObject(world, ExecuteList(), PostOffice(), scene, type);
            objects[size_t(i)] = boat;
            boat->InitFromMission(&mission, i);
            continue;
        }
        auto* plane = new CPlaneObject(world, ExecuteList(), PostOffice(), scene, type, mask);
        objects[size_t(i)] = plane;
        plane->InitFromMission(&mission, i);
        // A set-up that stopped early has said why; the player cannot fly without it, a
        // computer-flown aircraft simply stays out of the flight.
        if (!plane->missionSetupDone) {
            if (player) return nullptr;
            // The aircraft stays in the table, so the second pass still links it and other records
            // can still refer to it.
            plane->removed = 1;
        }
    }
    for (int32_t i = 0; i < kMissionVehicles; ++i) {
        const CMissionFlight& r = mission.flights[i];
        if (r.VisualType > -1 && r.PilotKind >= 0 && objects[size_t(i)])
            objects[size_t(i)]->LinkMissionObjects(objects, &mission, i);
    }
    // The cameras and the first target area belong to the eyepoint's vehicle.
    if (!objects[size_t(eyepoint)]) {
        ReportEyepoint(eyepoint);
        return nullptr;
    }
    return objects[size_t(eyepoint)];
}

// Slot 0 is the eyepoint's area and target area k goes to slot k + 1. With three target areas
// slots 1 to 3 are filled and the count is 4; a negative count in the mission is treated as none
// and gives 1.
void CSetupObject::PlaceMissionAreas(const CMissionData& mission, const Vector3& eye) {
    MissionAreas& areas = World()->missionAreas;
    areas = MissionAreas{};
    areas.centres[0][0] = eye.x;
    areas.centres[0][1] = eye.y;
    areas.centres[0][2] = eye.z;
    areas.radii[0] = kEyepointAreaRadius;
    int32_t n = mission.settings.TargetAreaCount;
    if (n < 0) n = 0;
    if (n > kMissionTargetAreas) n = kMissionTargetAreas;
    for (int32_t k = 0; k < n; ++k) {
        const CMissionTargetArea& a = mission.settings.TargetArea[k];
        areas.centres[k + 1][0] = a.north;
        areas.centres[k + 1][1] = a.east;
        areas.centres[k + 1][2] = 0.0f;
        // Mission radii are in miles and the stored ones in feet: a radius of 5 becomes 26400.
        areas.radii[k + 1] = a.radius * kFeetPerMile;
    }
    areas.count = uint32_t(n + 1);
}

// The list is a series of texture names between the words "begin" and "end", compared without
// regard to case. No failure here stops the load.
void CSetupObject::PreloadTextures(HarrikFile* textureArchive) {
    CHarrikIFStream list;
    list.SetQuiet(true);
    if (!list.Open("Texturemaps\\TexturesToPreLoad.txt", textureArchive)) {
        MessageReport("Could not Find the File TexuresToPreLoad.txt to preload the texturemaps");
        return;
    }
    if (!list.ReadToken() || platform::StrICmp(list.Token(), "begin") != 0) {
        MessageReport("Invalid PreLoadTextureFile!  Wrong data format");
        return;
    }
    while (list.ReadToken() && !list.AtEnd() && platform::StrICmp(list.Token(), "end") != 0) {
        // The material is a temporary used only to trigger the load; a texture that fails is
        // reported and the loop moves on to the next name.
        CMaterial material;
        material.SetTexture(textureArchive, list.Token());
        if (!material.LoadTexture()) MessageReport("Could not load the texturemap %s", list.Token());
    }
}

// Returns 0 so that a caller can return its result directly. The texture archive is closed but not
// freed: it still belongs to LoadMission's pointer or, later, to the scene.
int CSetupObject::AbandonLoading(HarrikFile* textureArchive) {
    EndLoadingScreen();
    CloseArtworkArchive();
    if (textureArchive) textureArchive->Close();
    return 0;
}

int CSetupObject::LoadTargetDatabase(CSceneObject* scene) {
    return LoadTargetDatabaseFile(World(), ExecuteList(), PostOffice(), scene, targetDatabaseName) != nullptr;
}

// Returns the new target manager, or null when the file is missing, has the wrong tag or fails to
// load.
TargetManager* LoadTargetDatabaseFile(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                      CSceneObject* scene, const char* name) {
    const std::string path = std::string(world->dataRoot) + name;
    const ReportedFile reported(path);
    std::ifstream in(platform::ResolveGamePath(path), std::ios::binary);
    if (!in) {
        MessageReport("Could not find %s in the Models Directory.", path.c_str());
        return nullptr;
    }
    char magic[256] = {};
    StreamReadString(in, magic);
    if (std::strcmp(magic, "TDB") != 0) {
        MessageReport("%s is not a target database", path.c_str());
        return nullptr;
    }
    // The manager is created only once the tag has matched, so a wrong file adds nothing to the
    // flight. It receives its explosions before the elements are read.
    auto* targets = new TargetManager(world, executeList, postOffice, scene, 0);
    targets->KeepElementExplosions(std::make_shared<TargetExplosions>(world, executeList, postOffice, scene));
    return TargetManagerLoad(*targets, in) ? targets : nullptr;
}

// Only stores the file name; LoadMission starts the video after loading. Type 12, for example,
// selects "Animations\Anim_ZIN_Launch.avi", and types outside both ranges keep the first name.
void CSetupObject::PlayLaunchAnimation(int32_t type) {
    const char* video = "Anim_USA_ZireLaunch.avi";
    if (type >= 0 && type <= 2)
        video = "Anim_USA_OdodLaunch.avi";
    else if (type >= 11 && type <= 13)
        video = "Anim_ZIN_Launch.avi";
    std::snprintf(launchVideoName, sizeof launchVideoName, "Animations\\%s", video);
}

// Loads both bitmaps anew at each step, draws the picture and then the progress strip into the
// back buffer, and flips. Returns 0 after a report when something fails, with both surfaces
// released; after success they stay loaded until the next step or EndLoadingScreen.
int CSetupObject::LoadingScreen(int32_t step) {
    EndLoadingScreen();
    CGameWorld* world = World();
    loadingPicture_ = LoadBitmapSurface(world->ddraw, loadingPictureName, 0, 0, world->artworkArchive);
    if (!loadingPicture_) {
        MessageReport("SetupObject: Error loading bitmap %s index was %d", loadingPictureName, 0);
        return 0;
    }
    progressStrip_ = LoadBitmapSurface(world->ddraw, progressStripName, 0, 0, world->artworkArchive);
    if (!progressStrip_) {
        MessageReport("SetupObject: Error loading watch %s, index was %d", progressStripName, step);
        EndLoadingScreen();
        return 0;
    }
    platform::Surface* back = world->backBuffer;
    const platform::Rect page{0, 0, 640, 400};
    if (!back || back->BltFast(0, 0, loadingPicture_.get(), &page, 0) != platform::kVideoOk) {
        MessageReport("CSetupObj: loadpage failed");
        EndLoadingScreen();
        return 0;
    }
    // A step outside the six strips draws none rather than rows past the picture.
    const int32_t strip = step >= 0 && step < kLoadingSteps ? step : 0;
    // The strips are 24 rows high and stacked from row 480 of their bitmap: step 2 takes rows 528
    // to 552, and the last, step 5, takes 600 to 624.
    const platform::Rect stripRect{0, 480 + 24 * strip, 640, 504 + 24 * strip};
    // The strip covers part of the picture at row 274, so it must be drawn after it.
    if (back->BltFast(0, 274, progressStrip_.get(), &stripRect, 0) != platform::kVideoOk) {
        MessageReport("CSetupObj: loadpage Watch failed");
        EndLoadingScreen();
        return 0;
    }
    if (!D3DAppFlip()) {
        MessageReport("CSetupObj: simpleflip failed.");
        EndLoadingScreen();
        return 0;
    }
    return 1;
}

// May be called at any point of the load, since resetting an empty pointer does nothing.
void CSetupObject::EndLoadingScreen() {
    loadingPicture_.reset();
    progressStrip_.reset();
}
