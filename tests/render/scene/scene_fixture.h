#pragma once
// A kernel with the viewport and a scene on a small device of one of the two drivers, and
// instances of the tests' own that record each Draw and queue one screen quad of a material.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/report/message_report.h"
#include "platform/device3d/device.h"
#include "platform/device3d/viewport.h"
#include "platform/video/video_types.h"
#include "render/model/model.h"
#include "render/model/transform_node.h"
#include "render/pipeline/transform_pipeline.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "render/scene/world_object.h"
#include "render/texture/texture_surfaces.h"
#include "render/viewport/viewport_object.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/render/material/material_fixture.h"
#include "tests/render/terrain/terrain_fixture.h"

namespace fixtures {

// What an instance saw when it was drawn.
struct DrawCall {
    std::string name;
    Vector3 eye;
    uint32_t trianglesBefore;  // what the device had drawn by then
    platform::device3d::Matrix view;
};

// An instance that records its draws and, with a material, queues a quad of it each time:
// opaque through the material, translucent (sortKey set) through the sorted list.
class FakeInstance : public CTransformNode {
public:
    FakeInstance(std::vector<DrawCall>* calls, std::string instanceName)
        : CTransformNode(kNodeMotionInstance), journal(calls), name(std::move(instanceName)) {}

    int Draw(const Vector3& eye, const Vector3&, const Vector3&) override {
        AppState* s = RenderAppState();
        DrawCall call{name, eye, 0, {}};
        if (s && s->appDevice) {
            platform::device3d::Stats stats;
            s->appDevice->GetStats(&stats);
            call.trianglesBefore = stats.trianglesDrawn;
            s->appDevice->GetTransform(platform::device3d::TransformState::View, &call.view);
        }
        if (journal) journal->push_back(call);
        if (quad) {
            if (translucent)
                SceneQueueSortedBatch(&quad->batch);
            else
                quad->batch.material->QueueBatch(&quad->batch);
        }
        return result;
    }

    // A w x h quad at (x, y) of one colour, drawn with the material.
    void Queue(CMaterial* material, float x, float y, float w, float h, uint32_t color, bool isTranslucent = false) {
        quad = std::make_unique<ScreenQuad>(material, x, y, x + w, y + h, nullptr);
        for (auto& v : quad->vertices) v.color = color;
        translucent = isTranslucent;
    }

    std::vector<DrawCall>* journal;
    std::string name;
    std::unique_ptr<ScreenQuad> quad;
    bool translucent = false;
    int result = 1;
};

// A model whose instances are fake ones, named after the model and a running number.
class FakeModel : public CModel {
public:
    FakeModel(uint32_t modelId, std::vector<DrawCall>* calls, std::string modelName)
        : journal(calls), name(std::move(modelName)) {
        id = modelId;
    }
    int Load(std::istream&, HarrikFile*) override { return 1; }
    CTransformNode* CreateVisualInstance() override {
        return new FakeInstance(journal, name + "#" + std::to_string(made++));
    }
    std::vector<DrawCall>* journal;
    std::string name;
    int made = 0;
};

class SceneDevice : public MaterialDevice {
protected:
    void MakeScene(bool hardware, int32_t width = 64, int32_t height = 48) {
        UseDriver(hardware, width, height);
        // As InitView leaves the pipeline: the device viewport's record.
        TransformPipeline() = CTransformPipeline{};
        platform::device3d::ViewportDesc desc;
        ASSERT_EQ(viewport->GetViewport2(&desc), platform::device3d::Result::Ok);
        TransformPipeline().SetProjection(desc);
        viewportObject = new CViewportObject(&k.world, &k.executeList, &k.postOffice, &app);
        ASSERT_EQ(viewportObject->Restore(), 1);
        scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, viewportObject);
        k.world.hardwareDevice = hardware ? 1 : 0;
        k.world.dirtyExtents = &dirty;
    }
    void TearDown() override {
        k.world.DeleteAllObjects();
        TransformPipeline() = CTransformPipeline{};
        MaterialDevice::TearDown();
    }

    // Loads a terrain map of open sea into the scene: every cell, in and out of the map, a flat
    // sea tile.
    void LoadSeaMap(terrain_test::TerrainFiles& files) {
        using namespace terrain_test;
        files.Write("Sea", LandBytes(LandModel({SeaTile()}, "Sea")));
        KitTerrainMap map;
        map.entries = {{0, "Sea", ""}};
        map.width = map.height = 1;
        map.cells = {0};
        files.Write("Map", MapBytes(map));
        ASSERT_NE(scene->LoadModel("Models\\Map", kModelTerrainMap), nullptr);
        ASSERT_NE(scene->terrain, nullptr);
    }

    // A model of fake instances in the scene's model list.
    FakeModel* AddModel(uint32_t id, const std::string& name) {
        auto* model = new FakeModel(id, &calls, name);
        model->sceneEntry = scene->models.AddTail(model);
        return model;
    }
    FakeInstance* AddInstance(uint32_t id, uint32_t list) {
        return static_cast<FakeInstance*>(scene->AddInstance(id, list));
    }
    std::vector<std::string> DrawOrder() const {
        std::vector<std::string> names;
        for (const DrawCall& c : calls) names.push_back(c.name);
        return names;
    }
    uint32_t Triangles() const {
        platform::device3d::Stats stats;
        device->GetStats(&stats);
        return stats.trianglesDrawn;
    }

    MessageReportCapture reports;
    Kernel k;
    CViewportObject* viewportObject = nullptr;
    CSceneObject* scene = nullptr;
    platform::Rect dirty{};
    std::vector<DrawCall> calls;
};

}  // namespace fixtures
