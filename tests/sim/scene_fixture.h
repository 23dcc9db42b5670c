#pragma once
// A kernel with a scene (no device: the sun light's failure is one report) for the simulation's
// objects, and models of the test's own whose instances are plain nodes.
#include <gtest/gtest.h>

#include <istream>

#include "render/model/model.h"
#include "render/model/transform_node.h"
#include "render/scene/scene_object.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/sim/type_data_fixture.h"

namespace fixtures {

class PlainInstance : public CTransformNode {
public:
    PlainInstance() : CTransformNode(kNodeMotionInstance) {}
    int Draw(const Vector3&, const Vector3&, const Vector3&) override { return 1; }
};

class PlainModel : public CModel {
public:
    explicit PlainModel(uint32_t modelId) { id = modelId; }
    int Load(std::istream&, HarrikFile*) override { return 1; }
    CTransformNode* CreateVisualInstance() override { return new PlainInstance; }
};

class SimScene : public TypeDataRoot {
protected:
    void SetUp() override {
        scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, nullptr);
        reports.Clear();
    }
    void TearDown() override { k.world.DeleteAllObjects(); }

    void AddModel(uint32_t id) {
        auto* model = new PlainModel(id);
        model->sceneEntry = scene->models.AddTail(model);
    }
    size_t ListedCount() const {
        size_t n = 0;
        for (const CTransformNode* node : scene->renderList1) n += node ? 1 : 0;
        return n;
    }
    // Whether the scene's list of world-object instances holds the instance.
    bool Listed(const CTransformNode* instance) const {
        for (const CTransformNode* node : scene->renderList1)
            if (node == instance) return true;
        return false;
    }

    Kernel k;
    CSceneObject* scene = nullptr;
};

}  // namespace fixtures
