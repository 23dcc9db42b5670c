/*
 * Checks how the land tile manager keeps a nine by nine window of terrain instances around camera
 * 1, over a map where every cell is the same flat sea tile. Tests call Run directly and read the
 * scene's renderList2, which the manager fills and prunes and the viewport's pass sorts. The two
 * orders of deleting manager and scene are covered as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/scene/land_object_mgr.h"
#include "render/terrain/land_instance.h"
#include "tests/render/scene/scene_fixture.h"

namespace {

// A scene whose terrain is a map of open sea.
class LandWindow : public fixtures::SceneDevice {
protected:
    void SetUp() override {
        MakeScene(true);
        // An ASSERT inside a helper only leaves that helper, so the wrapper is needed to stop
        // SetUp before a manager is built on a scene without terrain.
        ASSERT_NO_FATAL_FAILURE(LoadSeaMap(files));
        manager = new CLandObjectMgr(&k.world, &k.executeList, &k.postOffice);
        k.world.view3DOn = 1;
        app.detailDistance = 26400;
    }
    std::vector<CTransformNode*> Land() const {
        std::vector<CTransformNode*> out;
        for (CTransformNode* n : scene->renderList2) out.push_back(n);
        return out;
    }
    bool Listed(const CTransformNode* n) const {
        const std::vector<CTransformNode*> land = Land();
        return std::find(land.begin(), land.end(), n) != land.end();
    }

    terrain_test::TerrainFiles files;
    CLandObjectMgr* manager = nullptr;
};

TEST_F(LandWindow, FillsTheNineByNineTilesAroundCameraOneOnTheLattice) {
    scene->camera1->eye = {-1, 0, -1000};
    ASSERT_EQ(manager->Run(), 1);
    EXPECT_EQ(manager->scene, scene);
    EXPECT_EQ(manager->corners[0].x, -132000);  // the lattice floor of -105601
    EXPECT_EQ(manager->corners[0].y, -105600);
    // The window reaches four tiles of 26400 each way from the eye. The last raw x, 105599, floors
    // to 3 * 26400 = 79200.
    EXPECT_EQ(manager->rawPoints[80].x, -1 + 105600);
    EXPECT_EQ(manager->corners[80].x, 79200);
    ASSERT_EQ(Land().size(), 81u);
    Vector3 corner;
    // Index 9 is one step along x and none along y, because y runs fastest: -132000 + 26400 =
    // -105600.
    static_cast<CLandInstance*>(Land()[9])->GetCorner(corner);
    EXPECT_EQ(corner.x, -105600.0f);
    EXPECT_EQ(corner.y, -105600.0f);
    // A second frame in the same place adds nothing.
    ASSERT_EQ(manager->Run(), 1);
    EXPECT_EQ(Land().size(), 81u);
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(LandWindow, KeepsAnInstanceOnTheWindowsFarEdgeAndDropsOneJustPastIt) {
    scene->camera1->eye = {0, 0, -1000};
    ASSERT_EQ(manager->Run(), 1);
    const auto x0 = float(manager->corners[0].x), y0 = float(manager->corners[0].y);
    // 211200 is eight tiles, the span from the first corner to the last, so this one is still
    // inside. It shares its corner with a tile already listed, hence 81 + 1 = 82 after the other
    // is dropped.
    CLandInstance* edge = scene->terrain->CreateInstanceAt({x0 + 211200, y0, 0});
    CLandInstance* past = scene->terrain->CreateInstanceAt({x0, y0 + 211201, 0});
    scene->renderList2.AddTail(edge);
    scene->renderList2.AddTail(past);
    ASSERT_EQ(manager->Run(), 1);
    EXPECT_TRUE(Listed(edge));
    EXPECT_FALSE(Listed(past));
    EXPECT_EQ(Land().size(), 82u);

    // One tile north: the southern row goes, a northern row comes.
    scene->camera1->eye.x += 26400;
    ASSERT_EQ(manager->Run(), 1);
    EXPECT_EQ(Land().size(), 82u);
    for (CTransformNode* n : Land()) {
        Vector3 c;
        static_cast<CLandInstance*>(n)->GetCorner(c);
        EXPECT_GE(c.x, float(manager->corners[0].x));
    }
}

TEST_F(LandWindow, DoesNothingOutsideTheFlightViewAndFailsWithoutTerrain) {
    k.world.view3DOn = 0;
    ASSERT_EQ(manager->Run(), 1);
    // A null scene shows that Run returned success before it looked the scene up.
    EXPECT_EQ(manager->scene, nullptr);
    EXPECT_TRUE(Land().empty());

    k.world.view3DOn = 1;
    scene->terrain = nullptr;
    EXPECT_EQ(manager->Run(), 0);
    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_EQ(reports.Texts()[0], "Land Object Creation error - got null!\r\n");
}

TEST_F(LandWindow, DeletingTheManagerTakesTheLandAndTheTerrainMap) {
    ASSERT_EQ(manager->Run(), 1);
    delete manager;
    EXPECT_TRUE(Land().empty());
    EXPECT_EQ(scene->terrain, nullptr);
    EXPECT_TRUE(scene->models.Empty());
}

TEST_F(LandWindow, AManagerOutlivingTheSceneLeavesItsModelsToIt) {
    ASSERT_EQ(manager->Run(), 1);
    delete scene;
    // The scene is already gone here, so the destructor must not reach through the pointer the
    // manager stored during Run.
    delete manager;
    EXPECT_EQ(GetScene(), nullptr);
}

TEST_F(LandWindow, TilesAreDrawnFarToNearEqualWholeFeetKeepingTheirOrder) {
    scene->camera1->eye = {0, 0, -1000};
    auto* near1 = scene->terrain->CreateInstanceAt({0, 0, 0});
    auto* near2 = scene->terrain->CreateInstanceAt({0, 26400, 0});
    auto* far = scene->terrain->CreateInstanceAt({26400, 0, 0});
    // The heights match the eye's, so the distances are 1000.4, 1000.9 and 5000. Cut to whole feet
    // the first two tie at 1000, and near1 stays ahead although it is the nearer.
    near1->centre = {1000.4f, 0, -1000};
    near2->centre = {0, 1000.9f, -1000};
    far->centre = {5000, 0, -1000};
    for (CLandInstance* n : {near1, near2, far}) scene->renderList2.AddTail(n);
    ASSERT_EQ(viewportObject->Run(), 1);
    EXPECT_EQ(Land(), (std::vector<CTransformNode*>{far, near1, near2}));
}

}  // namespace
