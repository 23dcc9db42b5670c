// The scene on the sample data tree inside the real program, built as the mission loading will
// build it: the terrain map, vehicle models, the land tile manager and world objects on the main
// island, drawn frame by frame on the manual clock and torn down three ways.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/archive/harrik_file.h"
#include "app/kernel/app_state.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/mission_launcher.h"
#include "platform/device3d/device.h"
#include "render/model/model.h"
#include "render/motion/motion_instance.h"
#include "render/scene/land_object_mgr.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "render/scene/world_object.h"
#include "render/texture/texture_surfaces.h"
#include "render/viewport/viewport_object.h"
#include "tests/fixtures/golden_image.h"
#include "tests/program/recorded_game.h"

namespace {

constexpr uint32_t kAircraft = 1, kGroundObject = 0x200;
constexpr uint32_t kHovertank = 32, kStationaryBox = 200;
constexpr float kFocalPixels = 554.26f;  // the 60-degree view across 640 pixels

std::string GoldenPath() {
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../../fixtures/render/sample_scene.png";
}

// The colour query of the land's ground: water is dark, with little red and green.
bool Water(const uint8_t* rgb) { return rgb[0] < 64 && rgb[1] <= 64 && rgb[2] >= 48; }

// Runs after the viewport in every frame (in the video controls' list) or in the frame's last
// slot, and notes whether the device is inside a scene then. The first also asks for the back
// buffer to be cleared, as the environment will.
class FrameProbe : public CProcess {
public:
    FrameProbe(CGameWorld* world, CExecuteList* list, CPostOffice* office, int32_t type)
        : CProcess(world, list, office, type, 0, 0) {}
    int Run() override {
        const AppState* s = RenderAppState();
        inScene.push_back(s && s->appDevice && s->appDevice->InScene());
        if (Type() == kTypeVideoControl) World()->clearBackBuffer = 1;
        return 1;
    }
    std::vector<bool> inScene;
};

class SampleScene : public RecordedGame {
protected:
    // The scene of a mission on the main island's south beach: the terrain map, three vehicle
    // models and a target model, the land tiles, an aircraft on the first runway that owns the
    // cameras and looks, from the fixed point 750 ft north and 250 ft up, at a hovertank on the
    // beach.
    void BuildScene() {
        CGameWorld* w = World();
        auto* viewport = dynamic_cast<CViewportObject*>(w->FindObjectByType(kTypeViewport));
        ASSERT_NE(viewport, nullptr);
        scene = new CSceneObject(w, app->ExecuteList(), app->PostOffice(), viewport);
        auto* archive = new HarrikFile;
        ASSERT_EQ(archive->Open("SkyrendData\\TextureMaps.hrk", 4), 1);
        scene->SetModelArchive(archive);
        ASSERT_NE(scene->LoadModel("Models\\VexalMap", kModelTerrainMap), nullptr);
        ASSERT_NE(scene->terrain, nullptr);
        ASSERT_NE(scene->LoadModel("Models\\VorurOdod Beginner", 0), nullptr);
        ASSERT_NE(scene->LoadModel("Models\\Daduz Hovertank", kHovertank), nullptr);
        ASSERT_NE(scene->LoadModel("Models\\StationaryBox", kStationaryBox), nullptr);
        new CLandObjectMgr(w, app->ExecuteList(), app->PostOffice());

        aircraft = Stand(kAircraft, 0, {52800, -422400, 0});
        aircraftSerial = aircraft->serial;
        tank = Stand(kGroundObject, kHovertank, {27000, -422400, 0});
        aircraft->viewKind = 0;
        aircraft->viewMode = 0x48;
        aircraft->viewTarget = tank;
        scene->camera1->owner = aircraft;
        target = scene->AddInstance(kStationaryBox, kListTargets);

        scene->SetAmbientLight(90, 90, 90);
        scene->SetSunLight(0.4f, 0.3f, 0.85f, 240, 235, 220);
        scene->SetBackgroundColor(90, 140, 210);
        RenderAppState()->detailDistance = 92400;
        w->view3DOn = 1;
    }
    // A world object of the category and model standing on the ground at (x, y).
    CWorldObject* Stand(uint32_t category, uint32_t modelId, Vector3 at) {
        auto* o = new CWorldObject(World(), app->ExecuteList(), app->PostOffice(), scene, category, modelId,
                                   kListWorldObjects, 0);
        float height = 0;
        Vector3 normal;
        scene->GetTerrainHeight(at, height, normal, 8000);
        at.z += height;  // down to the ground under it
        o->position = at;
        EXPECT_NE(o->instance, nullptr);
        if (o->instance) {
            static_cast<CMotionInstance*>(o->instance)->SelectVariant(0);
            NodeSetPosition(o->instance, at);
        }
        return o;
    }
    void Passes(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_NO_FATAL_FAILURE(Pass(33));
            ASSERT_FALSE(app->ExecuteList()->Stopped()) << "pass " << i;
        }
    }
    void PostDelete(CProcess* process) {
        app->PostOffice()->Deliver(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(process));
    }
    // The frame the last pass presented.
    std::vector<uint8_t> ShownFrame() const {
        std::vector<uint8_t> rgb;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) vz_test::AppendRgb565(Shown(x, y), rgb);
        return rgb;
    }
    // Nothing of the mission is left: only the processes that live for the whole run.
    void ExpectMissionGone() {
        EXPECT_EQ(GetScene(), nullptr);
        for (int32_t type : {kTypeScene, kTypeLandTiles, kTypeWorldObject})
            EXPECT_EQ(World()->FindObjectByType(type), nullptr) << type;
        EXPECT_EQ(World()->FindObjectBySerial(aircraftSerial), nullptr);
    }

    CSceneObject* scene = nullptr;
    CWorldObject* aircraft = nullptr;
    CWorldObject* tank = nullptr;
    uint32_t aircraftSerial = 0;
    CTransformNode* target = nullptr;
};

TEST_F(SampleScene, TheMainIslandIsDrawnFrameByFrameAndTheMissionGoesAwayThreeWays) {
    ASSERT_NO_FATAL_FAILURE(Start());
    CGameWorld* w = World();
    ASSERT_EQ(w->hardwareDevice, 1u) << "the RGB device";
    auto* afterPass = new FrameProbe(w, app->ExecuteList(), app->PostOffice(), kTypeVideoControl);
    auto* frameEnd = new FrameProbe(w, app->ExecuteList(), app->PostOffice(), kTypeEmptySlot);
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->kind, kNodeTargetInstance);

    // At or above the altitude limit a point over the main island's high hill keeps its own
    // altitude as its height above the ground; below it the terrain answers.
    float height = 0;
    Vector3 normal;
    scene->GetTerrainHeight({75000, -405000, -7000}, height, normal, 6000);
    EXPECT_EQ(height, 7000.0f);
    EXPECT_EQ(normal.z, -1.0f);
    scene->GetTerrainHeight({75000, -405000, -7000}, height, normal, 8000);
    EXPECT_LT(height, 7000.0f - 500.0f);  // the hill stands some 600 ft high
    EXPECT_LT(normal.z, -0.9f);
    EXPECT_EQ(scene->IsAboveTerrain({75000, -405000, -100}), 1u);
    EXPECT_EQ(scene->IsAboveTerrain({0, -350000, -100}), 0u);

    // Every runway of the airbase file lies on the terrain at its field height.
    w->ReadAirbaseFile(".\\Missions\\Airbase.dat");
    ASSERT_FALSE(w->airbases.Empty());
    for (const AirbaseRecord* base : w->airbases) {
        const Vector3 over{base->refPoint[0], base->refPoint[1], base->refPoint[2] - 100};
        int32_t baseId = 0, approach = 0;
        float aboveBase = -1, aboveGround = -1;
        Vector3 taxi;
        scene->FindAirbaseAt(over, baseId, approach, aboveBase, taxi);
        scene->GetTerrainHeight(over, aboveGround, normal, 8000);
        EXPECT_EQ(baseId, base->baseId);
        EXPECT_NEAR(aboveBase, aboveGround, 0.01f) << "base " << base->baseId;
    }

    ASSERT_NO_FATAL_FAILURE(Passes(10));
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
    // The 3-D pass ends the frame's one scene itself; the overlay pass opens none.
    ASSERT_EQ(afterPass->inScene.size(), 10u);
    for (size_t i = 1; i < 10; ++i) {
        EXPECT_FALSE(afterPass->inScene[i]) << i;
        EXPECT_FALSE(frameEnd->inScene[i]) << i;
    }
    EXPECT_EQ(scene->renderList2.head != nullptr, true);

    // The fixed point: 750 ft north of the hovertank and 250 ft above it, looking at it.
    const Vector3& eye = scene->camera1->eye;
    EXPECT_FLOAT_EQ(eye.x, tank->position.x + 750);
    EXPECT_FLOAT_EQ(eye.z, tank->position.z - 250);
    const std::vector<uint8_t> frame = ShownFrame();
    auto at = [&frame](int x, int y) { return &frame[(size_t(y) * 640 + size_t(x)) * 3]; };
    // Row 70 looks 17.1 degrees above the view axis, 1.4 degrees below the horizon: the sea
    // about 10,400 ft south, past the beach. Row 400 looks 16.1 degrees below it: the beach
    // 360 ft ahead of the eye.
    for (int x : {40, 320, 600}) EXPECT_TRUE(Water(at(x, 70))) << x;
    for (int x : {40, 320, 600}) EXPECT_FALSE(Water(at(x, 400))) << x;
    vz_test::ExpectGoldenImage(GoldenPath(), 640, 480, frame);

    // The hovertank stands where the view axis meets it: with its instance moved out of sight
    // (the camera still looking at the object's place), only the pixels within its bounding
    // sphere's picture around the centre change.
    const float radius = tank->instance->boundingRadius;
    const float pixels = kFocalPixels * radius / (std::sqrt(750.0f * 750.0f + 250.0f * 250.0f) - radius);
    NodeSetPosition(tank->instance, {0, 0, 100000});
    ASSERT_NO_FATAL_FAILURE(Passes(1));
    NodeSetPosition(tank->instance, tank->position);
    const std::vector<uint8_t> without = ShownFrame();
    int changed = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const size_t i = (size_t(y) * 640 + size_t(x)) * 3;
            if (frame[i] == without[i] && frame[i + 1] == without[i + 1] && frame[i + 2] == without[i + 2]) continue;
            ++changed;
            EXPECT_LE(std::hypot(float(x) - 320.0f, float(y) - 240.0f), pixels + 1.5f) << x << "," << y;
        }
    EXPECT_GT(changed, 20);
    EXPECT_NE(std::memcmp(at(320, 240), &without[(240 * 640 + 320) * 3], 3), 0);

    // The return to the menus: the land tiles' deletion posted, every instance deleted at once,
    // the deletions of every object and of the scene posted, carried out next frame.
    PostDelete(w->FindObjectByType(kTypeLandTiles));
    scene->DeleteAllInstances();
    scene->RemoveObjectsByMask(0xFFFF);
    PostDelete(scene);
    w->view3DOn = 0;
    ASSERT_NO_FATAL_FAILURE(Passes(2));
    ExpectMissionGone();

    // A second mission, ended in the other order: the manager and the scene deleted at once,
    // the objects by the launcher.
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    ASSERT_NO_FATAL_FAILURE(Passes(3));
    scene->RemoveObjectsByMask(0xFFFF);
    delete w->FindObjectByType(kTypeLandTiles);
    scene->DeleteAllInstances();
    w->view3DOn = 0;
    delete scene;
    ASSERT_NO_FATAL_FAILURE(Passes(2));
    ExpectMissionGone();

    // A third, ended by the shut-down.
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    ASSERT_NO_FATAL_FAILURE(Passes(3));
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
    app->Shutdown();
    EXPECT_EQ(GetScene(), nullptr);
}

}  // namespace
