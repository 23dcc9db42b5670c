/*
 * Drives a sky object through construction, Run and deletion against a real scene, with a small
 * model file written for each test. The fixture prepares the scene first. Make then loads the
 * model and constructs the object, and Run reads the world options and the camera and writes back
 * fog, light colours, the background and the positions of the dome and clouds. Tests change
 * options or the eye between runs and read the results through the fixture's helpers. Options that
 * the constructor reads have to be set before Make.
 */
#include "render/scene/environment_object.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/device3d/light.h"
#include "platform/device3d/material.h"
#include "platform/device3d/viewport.h"
#include "render/motion/motion_instance.h"
#include "render/motion/motion_model.h"
#include "tests/fixtures/motion_fixture.h"
#include "tests/render/scene/scene_fixture.h"

namespace {

using fixtures::BoxPart;
using fixtures::Level;

// A sky model of the variants 0 (the dome), 1 (the clouds) and, when asked, 20 (the plain dome).
KitMotionModel SkyModel(bool plainDome) {
    // The variants share one box shape, so only their ids tell the tests which one is shown.
    auto dome = [] { return std::vector<KitMotionPart>{BoxPart("Dome", 1, {-100, 0, -100}, {100, 50, 100})}; };
    KitMotionModel model = fixtures::OneVariant({Level(0, dome())});
    model.variants.push_back({"clouds", 1, {Level(0, dome())}});
    // This variant has id 20 but index 2, so ids and indices are not interchangeable.
    if (plainDome) model.variants.push_back({"plain", 20, {Level(0, dome())}});
    return model;
}

class Environment : public fixtures::SceneDevice, public fixtures::MotionFiles {
protected:
    void SetUp() override {
        MakeScene(true);
        k.world.view3DOn = 1;
    }
    // Kept apart from SetUp so that a test can choose the model and set world options first. The
    // model must be loaded before the constructor runs, or there would be no sky instance to make.
    // Clearing the reports leaves only what later calls produce. A failed ASSERT leaves just this
    // helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void Make(bool plainDome = true) {
        dir.Write("Models/Sky.mdl", fixtures::MotionModelBytes(SkyModel(plainDome)));
        ASSERT_NE(scene->LoadModel("Models\\Sky", kModelSky), nullptr);
        environment = new CEnvironmentObject(&k.world, &k.executeList, &k.postOffice, scene, 0);
        ASSERT_NE(environment->skyInstance, nullptr);
        reports.Clear();
    }
    void LookFrom(float x, float y) { scene->camera1->eye = Vector3{x, y, -3000}; }
    CMotionInstance* Sky() const { return static_cast<CMotionInstance*>(environment->skyInstance); }
    CMotionInstance* Clouds() const { return static_cast<CMotionInstance*>(environment->cloudInstance); }
    // CurrentVariant is an index into the model's variants, which is turned into the id here:
    // index 2 gives 20. A hidden instance gives -1, which no variant uses.
    static int32_t ShownId(const CMotionInstance* instance) {
        return instance->Hidden() ? -1 : instance->Model()->variants[size_t(instance->CurrentVariant())].id;
    }
    platform::device3d::ColorValue Background() const { return viewportObject->Background()->GetMaterial().diffuse; }
    // Null entries in the list are skipped, so the result counts live nodes rather than list
    // slots.
    size_t Listed(uint32_t list) const {
        size_t n = 0;
        for (CTransformNode* node : *scene->RenderList(list)) n += node != nullptr;
        return n;
    }

    CEnvironmentObject* environment = nullptr;
};

TEST_F(Environment, TheDomeAndTheCloudLayerStartAtTheOrigin) {
    ASSERT_NO_FATAL_FAILURE(Make());
    EXPECT_EQ(environment->categoryFlags, 8u);
    // No preset is applied yet; -1 differs from both 0 and 20, so the first run applies one
    // whichever option is set.
    EXPECT_EQ(environment->currentPreset, -1);
    EXPECT_EQ(environment->skyInstance->drawOrder, 1);
    EXPECT_EQ(environment->skyInstance->shadeMode, platform::device3d::kShadeFlat);
    EXPECT_EQ(scene->renderList4.head->data, environment->skyInstance);
    ASSERT_NE(Clouds(), nullptr);
    EXPECT_EQ(scene->renderList1.head->data, environment->cloudInstance);
    EXPECT_EQ(ShownId(Clouds()), 1);
    EXPECT_EQ(NodeGetWorldPosition(Clouds()).z, -7900.0f);
}

TEST_F(Environment, TheFirstRunWithSkyTexturesSetsFogLightsAndTheDomeButNotTheBackground) {
    ASSERT_NO_FATAL_FAILURE(Make());
    const platform::device3d::ColorValue before = Background();
    // Starts at the opposite of the expected value, so the 0 checked below must come from Run.
    k.world.clearBackBuffer = 1;
    LookFrom(30000, -20000);
    ASSERT_EQ(environment->Run(), 1);
    EXPECT_EQ(environment->currentPreset, 0);
    EXPECT_EQ(k.world.fogStart, 13200.0f);
    EXPECT_EQ(k.world.fogEnd, 92400.0f);
    EXPECT_EQ(k.world.fogColor, 0x00AFB0C0u);
    EXPECT_EQ(k.world.clearBackBuffer, 0u);
    EXPECT_EQ(AmbientColorBytes.red, 140);
    EXPECT_EQ(AmbientColorBytes.blue, 140);
    EXPECT_EQ(SunColorBytes.green, 255);
    EXPECT_EQ(Background().b, before.b);
    EXPECT_EQ(Background().r, before.r);
    EXPECT_EQ(ShownId(Sky()), 0);
    EXPECT_EQ(environment->skyInstance->fogEnable, 0u);
    const Vector3 dome = NodeGetWorldPosition(Sky());
    EXPECT_EQ(dome.x, 30000.0f);
    EXPECT_EQ(dome.y, -20000.0f);
    // The eye is at z -3000, so the dome follows it across the ground but not in height.
    EXPECT_EQ(dome.z, 0.0f);
    // Whole land tiles toward zero, 7900 ft up.
    Vector3 cloud = NodeGetWorldPosition(Clouds());
    // With a 26400 ft step, 30000 / 26400 truncates to 1 and gives 26400, while -20000 / 26400
    // truncates to 0. Rounding down would put y at -26400.
    EXPECT_EQ(cloud.x, 26400.0f);
    EXPECT_EQ(cloud.y, 0.0f);
    EXPECT_EQ(cloud.z, -7900.0f);
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];

    // A second run with the option unchanged only moves the dome and the clouds.
    AmbientColorBytes = {};
    SunColorBytes = {};
    // Like the zeroed colours, a marker value that would be overwritten if the preset were applied
    // again.
    k.world.fogStart = 1.0f;
    k.world.clearBackBuffer = 1;
    LookFrom(-30000, 0);
    ASSERT_EQ(environment->Run(), 1);
    EXPECT_EQ(AmbientColorBytes.red, 0);
    EXPECT_EQ(SunColorBytes.red, 0);
    EXPECT_EQ(k.world.fogStart, 1.0f);
    EXPECT_EQ(k.world.clearBackBuffer, 1u);
    EXPECT_EQ(NodeGetWorldPosition(Sky()).x, -30000.0f);
    cloud = NodeGetWorldPosition(Clouds());
    // Truncation again: -30000 gives -1 step, where rounding down would give -52800.
    EXPECT_EQ(cloud.x, -26400.0f);
    EXPECT_EQ(cloud.y, 0.0f);
}

TEST_F(Environment, WithoutSkyTexturesThePlainDomeStandsBeforeTheBackgroundColour) {
    ASSERT_NO_FATAL_FAILURE(Make());
    k.world.skyTextures = 0;
    ASSERT_EQ(environment->Run(), 1);
    EXPECT_EQ(environment->currentPreset, 20);
    EXPECT_EQ(k.world.clearBackBuffer, 1u);
    EXPECT_FLOAT_EQ(Background().r, 155.0f / 255.0f);
    EXPECT_FLOAT_EQ(Background().g, 179.0f / 255.0f);
    EXPECT_FLOAT_EQ(Background().b, 1.0f);
    EXPECT_EQ(ShownId(Sky()), 20);
    EXPECT_EQ(k.world.fogEnd, 92400.0f);

    // Turning the option on during the flight applies the textured preset at the next run.
    k.world.skyTextures = 1;
    ASSERT_EQ(environment->Run(), 1);
    EXPECT_EQ(k.world.clearBackBuffer, 0u);
    EXPECT_EQ(ShownId(Sky()), 0);
}

TEST_F(Environment, ASkyWithoutThePlainDomeShowsNothingOfIt) {
    ASSERT_NO_FATAL_FAILURE(Make(false));
    k.world.skyTextures = 0;
    ASSERT_EQ(environment->Run(), 1);
    // A missing variant 20 hides the dome instead of leaving variant 0 on show.
    EXPECT_TRUE(Sky()->Hidden());
}

TEST_F(Environment, WithoutCloudsThereIsNoSecondInstanceToMakeOrRemove) {
    // Must come before Make, since the constructor decides whether a cloud instance exists.
    k.world.clouds = 0;
    ASSERT_NO_FATAL_FAILURE(Make());
    EXPECT_EQ(environment->cloudInstance, nullptr);
    const size_t worldObjects = Listed(kListWorldObjects);
    ASSERT_EQ(environment->Run(), 1);
    delete environment;
    EXPECT_EQ(Listed(kListWorldObjects), worldObjects);
    EXPECT_EQ(Listed(kListSky), 0u) << "the dome goes with the object";
}

TEST_F(Environment, OutsideTheThreeDViewNothingChangesAndAnErrorStopsThePass) {
    ASSERT_NO_FATAL_FAILURE(Make());
    k.world.view3DOn = 0;
    LookFrom(30000, -20000);
    ASSERT_EQ(environment->Run(), 1);
    EXPECT_EQ(environment->currentPreset, -1);
    EXPECT_EQ(k.world.fogEnd, 0.0f);
    EXPECT_EQ(NodeGetWorldPosition(Sky()).x, 0.0f);
    // The view is turned back on so that the 0 below can only come from the error flag; with the
    // view off, Run still returned 1.
    k.world.view3DOn = 1;
    environment->SetErrorFlag();
    EXPECT_EQ(environment->Run(), 0);
}

}  // namespace
