#include "program/flyby/showcase.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "app/archive/harrik_file.h"
#include "app/kernel/app_state.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_launcher.h"
#include "platform/base/clock.h"
#include "program/application.h"
#include "program/manual_run.h"
#include "program/flyby/stand_in_vehicle.h"
#include "render/model/model.h"
#include "render/scene/environment_object.h"
#include "render/scene/land_object_mgr.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "render/target/target_manager.h"
#include "render/viewport/viewport_object.h"
#include "sim/setup/mission_models.h"
#include "sim/setup/setup_object.h"

namespace {

constexpr uint32_t kCategoryAircraft = 1, kCategoryBoat = 512;
// Visual types of the mission loader's model table.
constexpr uint32_t kVorurOdod = 0, kDaruzi = 10, kUsaAttackShip = 26, kUsaPtBoat = 28, kDaduzAttackShip = 29;
constexpr int kCockpitFrames = 60;

struct SharedModel {
    const char* path;
    uint32_t id;
};
// The stand-ins' models, after the ones every mission shares.
const SharedModel kVehicleModels[] = {
    {"Models\\VorurOdod Beginner", kVorurOdod},      {"Models\\Daruzi", kDaruzi},
    {"Models\\USA Attack Ship", kUsaAttackShip},     {"Models\\USA PT Boat", kUsaPtBoat},
    {"Models\\Daduz Attack Ship", kDaduzAttackShip},
};

// The external views' words, and which frames take them (from the frame on, to the next).
constexpr uint8_t kCockpitAhead = 0, kChase = 0x40, kFixedPoint = 0x48, kRigidChase = 0x47, kAbove = 0x45;
struct ViewStep {
    int from;
    uint8_t kind, mode;
    bool orbitSteps;
};
const ViewStep kViews[] = {
    {0, 1, kCockpitAhead, false}, {kCockpitFrames, 0, kChase, false},
    {100, 0, 0x41, true},         {112, 0, 0x42, true},
    {124, 0, 0x43, true},         {136, 0, 0x44, true},
    {148, 0, kAbove, false},      {160, 0, kRigidChase, false},
    {200, 0, kFixedPoint, false}, {250, 0, kChase, false},
};

}  // namespace

bool Showcase::StartProgram(Application& app, std::string& error) {
    InstallFlightProcesses();
    return StartOnManualClock(app, 1000, kFrameMs, error);
}

void Showcase::SetDefaultOptions(Application& app) {
    AppState* s = app.State();
    s->gouraudOption = 1;
    s->alphaBlendingOption = 1;
    s->detailDistance = 92400;
    s->modelTextureQuality = 0;
    s->terrainTextureQuality = 0;
    // RenderScene copies the fog and filter wishes from the frame's render state every pass.
    D3DAppRenderState& state = app.RenderState();
    state.bFogEnabled = 1;
    state.TextureFilter = 2;
    D3DAppSetRenderState(&state);
}

bool Showcase::LoadModels(std::string& error) {
    if (!LoadSharedModels(*scene)) return error = "cannot load the models every mission shares", false;
    for (const SharedModel& m : kVehicleModels)
        if (!scene->LoadModel(m.path, m.id)) return error = std::string("cannot load ") + m.path, false;
    return true;
}

bool Showcase::LoadTargets(Application& app, std::string& error) {
    CGameWorld* w = app.World();
    w->missionAreas = MissionAreas{};
    w->missionAreas.count = 1;
    w->missionAreas.centres[0][0] = kAreaNorth;
    w->missionAreas.centres[0][1] = kAreaEast;
    w->missionAreas.radii[0] = kAreaRadius;
    const char* name = "Models\\SkyrendTargets.tdb";
    targets = LoadTargetDatabaseFile(w, app.ExecuteList(), app.PostOffice(), scene, name);
    if (!targets) return error = std::string("cannot load the groups of ") + name, false;
    return true;
}

void Showcase::MakeVehicles(Application& app) {
    auto make = [&](uint32_t category, uint32_t model, bool human) {
        return new StandInVehicle(app.World(), app.ExecuteList(), app.PostOffice(), scene, category, model, human);
    };
    owner = make(kCategoryAircraft, kVorurOdod, true);
    wingman = make(kCategoryAircraft, kDaruzi, false);
    // On the first field's runway, and at sea off the harbour.
    StandInVehicle* parked = make(kCategoryAircraft, kVorurOdod, false);
    parked->Place(Vector3{51500, -422400, 0}, 0);
    boat = make(kCategoryBoat, kUsaPtBoat, false);
    boat->Place(Vector3{21000, -416600, 0}, float(std::numbers::pi / 2));
    make(kCategoryBoat, kDaduzAttackShip, false)->Place(Vector3{12000, -421000, 0}, 0.6f);
    make(kCategoryBoat, kUsaAttackShip, false)->Place(Vector3{-6000, -411000, 0}, 2.2f);
    scene->camera1->owner = owner;
    scene->camera2->owner = owner;
}

bool Showcase::Build(Application& app, std::string& error) {
    CGameWorld* w = app.World();
    auto* viewport = dynamic_cast<CViewportObject*>(w->FindObjectByType(kTypeViewport));
    if (!viewport) return error = "the program has no viewport", false;
    scene = new CSceneObject(w, app.ExecuteList(), app.PostOffice(), viewport);
    auto* archive = new HarrikFile;
    scene->SetModelArchive(archive);
    if (!archive->Open("SkyrendData\\TextureMaps.hrk", 4)) return error = "cannot open the texture archive", false;
    if (!LoadModels(error)) return false;
    new CLandObjectMgr(w, app.ExecuteList(), app.PostOffice());
    MakeVehicles(app);
    environment = new CEnvironmentObject(w, app.ExecuteList(), app.PostOffice(), scene, 0);
    if (!LoadTargets(app, error)) return false;
    SetDefaultOptions(app);
    Step(0);
    w->view3DOn = 1;
    // The frame takes up the 3-D view at the end of a pass, and the environment, which runs
    // before the scene moves the camera, finds the camera at the owner only after one: the
    // first frame shown is the next.
    platform::AdvanceManualClock(kFrameMs);
    if (!app.Pass()) return error = "the program stopped in the first 3-D pass", false;
    return true;
}

namespace {

// The owner's path: straight and fast over the sea to the harbour in the cockpit view, then
// lower and slower past the fuel depot, the hangars beside the first field and the gun sites.
struct PathPoint {
    int frame;
    Vector3 at;
};
const PathPoint kPath[] = {
    {0, {-40000, -415200, -1500}}, {60, {26000, -415200, -1500}}, {150, {37000, -424500, -800}},
    {230, {50500, -419800, -600}}, {299, {64500, -422500, -700}},
};

}  // namespace

Vector3 Showcase::OwnerPosition(int frame) {
    size_t i = 1;
    while (i + 1 < std::size(kPath) && frame > kPath[i].frame) ++i;
    const PathPoint& a = kPath[i - 1];
    const PathPoint& b = kPath[i];
    const float t = float(frame - a.frame) / float(b.frame - a.frame);
    return Vector3{a.at.x + (b.at.x - a.at.x) * t, a.at.y + (b.at.y - a.at.y) * t, a.at.z + (b.at.z - a.at.z) * t};
}

void Showcase::Step(int frame) {
    const Vector3 at = OwnerPosition(frame);
    const Vector3 next = OwnerPosition(frame + 1);
    const float heading = std::atan2(next.y - at.y, next.x - at.x);
    owner->Place(at, heading);
    // The wingman keeps 400 ft to the right and 200 ft behind, 100 ft higher.
    const Vector3 right{-std::sin(heading), std::cos(heading), 0.0f};
    const Vector3 ahead{std::cos(heading), std::sin(heading), 0.0f};
    wingman->Place(
        Vector3{at.x + 400.0f * right.x - 200.0f * ahead.x, at.y + 400.0f * right.y - 200.0f * ahead.y, at.z - 100.0f},
        heading);
    const ViewStep* view = &kViews[0];
    for (const ViewStep& v : kViews)
        if (frame >= v.from) view = &v;
    owner->viewKind = view->kind;
    owner->viewMode = view->mode;
    owner->viewTarget = view->mode == kFixedPoint ? static_cast<CWorldObject*>(boat)
                        : frame >= 250            ? static_cast<CWorldObject*>(wingman)
                                                  : static_cast<CWorldObject*>(owner);
    if (view->orbitSteps) scene->camera1->stepRequest = 1;
}
