/*
 * Writes a motion model from kit records, loads it with the game's reader and compares the
 * variants, distance levels, parts and box trees that come back. A second test hands
 * WriteMotionModel models with one fault each and expects it to fail. The fixtures supply valid
 * parts and levels, and the tests change only the fields they are about.
 */
#include "tools/kit/model/motion_model_writer.h"

#include <gtest/gtest.h>

#include "tests/fixtures/motion_fixture.h"

namespace {

TEST(MotionModelWriter, RoundTripsThroughTheMotionModelReader) {
    fixtures::MotionFiles files;
    KitMotionPart hull = fixtures::BoxPart("Hull", 3, {-1, -2, -3}, {1, 2, 3});
    hull.second = 0.25f;
    KitMotionPart prop = fixtures::BoxPart("Prop", 96, {-2, -0.1f, 3}, {2, 0.1f, 3.2f});
    KitMotionLod near = fixtures::Level(0, {hull}, {prop});
    // Only child 1 of the root is set, so the reader must restore which side a node hangs on and
    // leave child 0 null.
    near.boxTree = std::make_shared<KitBoxNode>();
    near.boxTree->vectors[2] = {7, 8, 9};
    near.boxTree->children[1] = std::make_shared<KitBoxNode>();
    near.boxTree->children[1]->vectors[0] = {1, 2, 3};
    // The far level has no box tree and no moving parts, which covers the absent case next to the
    // near level that has both.
    KitMotionLod far = fixtures::Level(2500, {hull});
    far.scaleWithDistance = 1;
    far.scaleFactor = 0.5f;
    far.radius = 33;
    KitMotionModel kit = fixtures::OneVariant({near, far}, 4);
    // The second variant has a lower id than the first, 1 after 4, so the checks below show that
    // variants keep their written order and are not sorted by id.
    kit.variants.push_back({"wreck", 1, {fixtures::Level(0, {hull})}});

    std::unique_ptr<CMotionModel> model = files.Load("Round", kit);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->variants.size(), 2u);
    EXPECT_EQ(model->variants[0].id, 4);
    EXPECT_EQ(model->variants[1].id, 1);
    ASSERT_EQ(model->variants[0].lods.size(), 2u);
    const MotionLod& n = model->variants[0].lods[0];
    EXPECT_EQ(n.switchDistance, 0u);
    // The test sets no radius on the near level, so this one comes from the Level fixture; the far
    // level's 33 is set above.
    EXPECT_EQ(n.radius, 10.0f);
    ASSERT_EQ(n.fixedParts.size(), 1u);
    ASSERT_EQ(n.movingParts.size(), 1u);
    const MotionPart& h = *n.fixedParts[0];
    EXPECT_EQ(h.name, "Hull");
    EXPECT_EQ(h.id, 3);
    EXPECT_EQ(h.second, 0.25f);
    EXPECT_FLOAT_EQ(h.radius, hull.radius);
    EXPECT_EQ(h.referencePoint.y, 0.0f);
    EXPECT_EQ(h.boxMin.z, -3.0f);
    EXPECT_EQ(h.boxMax.y, 2.0f);
    ASSERT_EQ(h.meshes.size(), 1u);
    EXPECT_EQ(h.meshes[0]->vertexCount, hull.meshes[0].mesh.vertices.size());
    EXPECT_EQ(h.meshes[0]->triangleCount, hull.meshes[0].mesh.triangles.size());
    EXPECT_EQ(h.meshes[0]->vertices[5].nz, hull.meshes[0].mesh.vertices[5].nz);
    // An address comparison: the mesh must use the first material object in the model's list.
    EXPECT_EQ(h.meshes[0]->material, model->materials.head->data);
    EXPECT_EQ(n.movingParts[0]->id, 96);
    ASSERT_NE(n.boxTree, nullptr);
    EXPECT_EQ(n.boxTree->vectors[2].z, 9.0f);
    ASSERT_NE(n.boxTree->children[1], nullptr);
    EXPECT_EQ(n.boxTree->children[1]->vectors[0].y, 2.0f);
    EXPECT_EQ(n.boxTree->children[0], nullptr);
    const MotionLod& f = model->variants[0].lods[1];
    EXPECT_EQ(f.switchDistance, 2500u);
    EXPECT_EQ(f.scaleWithDistance, 1u);
    EXPECT_EQ(f.scaleFactor, 0.5f);
    EXPECT_EQ(f.radius, 33.0f);
    EXPECT_EQ(f.boxTree, nullptr);
}

TEST(MotionModelWriter, RefusesWhatTheGameWouldRefuse) {
    KitMotionModel kit =
        fixtures::OneVariant({fixtures::Level(0, {fixtures::BoxPart("Hull", 1, {0, 0, 0}, {1, 1, 1})})});
    std::string error;
    {
        // Each block damages its own copy of the valid model. The message has to name the part, so
        // the user can find the mesh with the unknown material.
        KitMotionModel noMaterial = kit;
        noMaterial.variants[0].lods[0].fixedParts[0].meshes[0].material = "MISSING";
        ModelWriter writer;
        EXPECT_FALSE(WriteMotionModel(noMaterial, writer, error));
        EXPECT_NE(error.find("Hull"), std::string::npos) << error;
    }
    {
        KitMotionModel deep = kit;
        // The slot points at the place for the next node: each turn puts a node there and moves on
        // to its child 0. With a limit of 3 the loop would run four times and make a chain of four
        // nodes, one too many.
        std::shared_ptr<KitBoxNode>* slot = &deep.variants[0].lods[0].boxTree;
        for (int i = 0; i <= kKitMaxBoxTreeDepth; ++i) slot = &(*slot = std::make_shared<KitBoxNode>())->children[0];
        ModelWriter writer;
        EXPECT_FALSE(WriteMotionModel(deep, writer, error));
        ModelWriter loose;
        // With the last argument false the same tree is written, so the depth limit belongs to the
        // checks and not to the format's encoding.
        EXPECT_TRUE(WriteMotionModel(deep, loose, error, false)) << error;
    }
    {
        KitMotionModel longName = kit;
        longName.variants[0].name = std::string(300, 'v');
        ModelWriter writer;
        EXPECT_FALSE(WriteMotionModel(longName, writer, error));
    }
}

}  // namespace
