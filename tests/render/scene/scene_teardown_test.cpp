#include <gtest/gtest.h>

#include "app/kernel/mission_launcher.h"
#include "render/scene/land_object_mgr.h"
#include "tests/render/scene/scene_fixture.h"

namespace {

// The tear-downs of a mission: instances, models and the terrain map go exactly once, whichever
// goes first, and nothing is left.
class SceneTeardown : public fixtures::SceneDevice {
protected:
    void SetUp() override {
        MakeScene(true);
        launcher = new CMissionLauncherObj(&k.world, &k.executeList, &k.postOffice);
        // Its start command finds no setup process here: drop it.
        launcher->Run();
        reports.Clear();

        ASSERT_NO_FATAL_FAILURE(LoadSeaMap(files));
        AddModel(5, "plane");
        AddModel(100, "sky");
        for (int i = 0; i < 3; ++i)
            new CWorldObject(&k.world, &k.executeList, &k.postOffice, scene, 1, 5, kListWorldObjects, 0);
        sky = scene->AddInstance(100, kListSky);
        manager = new CLandObjectMgr(&k.world, &k.executeList, &k.postOffice);
        k.world.view3DOn = 1;
        ASSERT_EQ(manager->Run(), 1);
        ASSERT_FALSE(scene->renderList2.Empty());
        k.world.view3DOn = 0;
    }
    void PostDelete(CProcess* process) {
        k.postOffice.Deliver(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(process));
    }
    // What is left besides the kernel's own processes.
    size_t Left() const {
        size_t n = 0;
        for (CProcess* p : k.world.objectList)
            if (p != launcher && p->Type() != kTypeViewport) ++n;
        return n;
    }

    terrain_test::TerrainFiles files;
    CMissionLauncherObj* launcher = nullptr;
    CLandObjectMgr* manager = nullptr;
    CTransformNode* sky = nullptr;
};

TEST_F(SceneTeardown, TheReturnToTheMenusDeletesInstancesAtOnceAndTheProcessesNextFrame) {
    PostDelete(manager);
    scene->DeleteAllInstances();
    EXPECT_EQ(scene->terrain, nullptr);
    scene->RemoveObjectsByMask(0xFFFF);
    PostDelete(scene);
    // The sky's holder gives its instance back as the scene says: by a lookup that finds nothing.
    EXPECT_EQ(scene->RemoveInstance(sky, kListSky), 0u);
    EXPECT_EQ(Left(), 5u);
    ASSERT_EQ(launcher->Run(), 1);
    EXPECT_EQ(Left(), 0u);
    EXPECT_EQ(GetScene(), nullptr);
}

TEST_F(SceneTeardown, DeletingTheManagerAndTheSceneAtOnceLeavesThePendingObjectsToTheLauncher) {
    scene->RemoveObjectsByMask(0xFFFF);
    delete manager;
    EXPECT_EQ(scene->terrain, nullptr);
    scene->DeleteAllInstances();
    delete scene;
    EXPECT_EQ(Left(), 3u);
    ASSERT_EQ(launcher->Run(), 1);
    EXPECT_EQ(Left(), 0u);
}

TEST_F(SceneTeardown, TheShutDownDeletesEveryOtherProcessBeforeTheScene) {
    k.world.DeleteAllObjects();
    EXPECT_TRUE(k.world.objectList.Empty());
    EXPECT_EQ(GetScene(), nullptr);
}

}  // namespace
