/*
 * Checks the order of work in one 3-D pass and in the overlay pass that closes the frame.
 * Instances are put in the scene's lists, the viewport runs the pass, and the fake instances
 * journal the eye, view and triangle count they saw when drawn. From that journal, the device's
 * counters and single pixels the tests tell which list, queue or camera came first. Who ends the
 * device's scene depends on the driver: the pass itself with hardware, EndFrameDraw with software.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/scene/scene_fixture.h"

namespace d3d = platform::device3d;
using fixtures::FakeInstance;
using fixtures::ScreenQuad;

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;

class RenderPass : public fixtures::SceneDevice {
protected:
    // The two cameras differ only in eye height, -1000 against 0, so the eye or view recorded by a
    // draw tells which camera was in use. Call this before adding models or instances, as it
    // creates the scene.
    void Start(bool hardware) {
        MakeScene(hardware);
        k.world.view3DOn = 1;
        scene->camera1->eye = {0, 0, -1000};
        scene->camera2->eye = {0, 0, 0};
    }
    // The 3-D pass as the viewport starts it.
    int Pass() { return viewportObject->Run(); }
    // The vertical part of the view's translation. With these cameras it equals the eye's z: -1000
    // for camera 1 and 0 for camera 2.
    float ViewRow3Y() const {
        d3d::Matrix view;
        device->GetTransform(d3d::TransformState::View, &view);
        return view.m[3][1];
    }

    CMaterial red, green;
};

TEST_F(RenderPass, WithASoftwareDriverOneSceneSpansTheFrameAndTheOverlayPassEndsIt) {
    Start(false);
    ScreenQuad overlay(&red, 0, 0, 8, 8, nullptr);
    for (bool withOverlay : {false, true}) {
        if (withOverlay) scene->queues.AddToDrawList(1, &overlay.batch);
        ASSERT_EQ(Pass(), 1);
        EXPECT_TRUE(device->InScene());
        // The counter runs on across both rounds, so only the difference belongs to the overlay
        // pass. One quad is two triangles.
        const uint32_t before = Triangles();
        ASSERT_EQ(scene->EndFrameDraw(1), 1);
        EXPECT_FALSE(device->InScene());
        EXPECT_EQ(Triangles() - before, withOverlay ? 2u : 0u);
        EXPECT_TRUE(scene->queues.overlayBatches.empty());
    }
}

TEST_F(RenderPass, WithAHardwareDriverThePassClosesItsSceneAndOverlaysGetTheirOwn) {
    Start(true);
    ASSERT_EQ(Pass(), 1);
    EXPECT_FALSE(device->InScene());
    // Without overlays neither BeginScene nor EndScene: a scene begun here stays open.
    ASSERT_EQ(device->BeginScene(), d3d::Result::Ok);
    ASSERT_EQ(scene->EndFrameDraw(1), 1);
    EXPECT_TRUE(device->InScene());
    ASSERT_EQ(device->EndScene(), d3d::Result::Ok);

    ScreenQuad overlay(&red, 0, 0, 8, 8, nullptr);
    scene->queues.AddToDrawList(1, &overlay.batch);
    ASSERT_EQ(Pass(), 1);
    ASSERT_EQ(scene->EndFrameDraw(1), 1);
    EXPECT_FALSE(device->InScene());
    EXPECT_EQ(Triangles(), 2u);
    // The extents are 640 by 400 although the device made by the fixture is only 64 by 48, so they
    // do not come from its size.
    EXPECT_EQ(dirty.right, 640);
    EXPECT_EQ(dirty.bottom, 400);
}

TEST_F(RenderPass, InTheMenusTheOverlayPassDrawsNothing) {
    Start(false);
    k.world.view3DOn = 0;
    ScreenQuad overlay(&red, 0, 0, 8, 8, nullptr);
    scene->queues.AddToDrawList(1, &overlay.batch);
    EXPECT_EQ(scene->EndFrameDraw(1), 1);
    EXPECT_EQ(Triangles(), 0u);
    EXPECT_FALSE(device->InScene());
}

TEST_F(RenderPass, TheSkyIsDrawnByDrawOrderEqualOrdersKeepingTheirPlace) {
    Start(true);
    AddModel(100, "sky");
    // Numbers follow creation, so sky#0 and sky#2 have order 1 and sky#1 has order 0. The sort
    // must be stable to keep #0 before #2.
    for (int32_t order : {1, 0, 1}) AddInstance(100, kListSky)->drawOrder = order;
    ASSERT_EQ(Pass(), 1);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"sky#1", "sky#0", "sky#2"}));
}

TEST_F(RenderPass, TargetsComeBeforeObjectsAndTheCockpitAfterTheTranslucentBatchesWithCameraTwo) {
    Start(true);
    AddModel(3, "plane");
    AddModel(150, "target");
    FakeInstance* glass = AddInstance(3, kListWorldObjects);
    glass->Queue(&red, 0, 0, 8, 8, kRed, true);
    // This is plane#1, second in its list. Selecting camera 2 takes it out of list order and holds
    // it back until the sorted batches are drawn.
    AddInstance(3, kListWorldObjects)->cameraSelect = 1;
    AddInstance(3, kListWorldObjects);
    AddInstance(150, kListTargets);
    ASSERT_EQ(Pass(), 1);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"target#0", "plane#0", "plane#2", "plane#1"}));
    const fixtures::DrawCall& cockpit = calls.back();
    EXPECT_EQ(cockpit.eye.z, 0.0f);
    EXPECT_EQ(cockpit.trianglesBefore, 2u);  // the translucent quad was drawn first
    EXPECT_EQ(cockpit.view.m[3][1], 0.0f);   // camera 2's view
    EXPECT_EQ(calls[1].view.m[3][1], -1000.0f);
    EXPECT_EQ(ViewRow3Y(), 0.0f);  // it stays on camera 2
    EXPECT_TRUE(scene->queues.secondCameraInstances.empty());
    EXPECT_TRUE(scene->queues.sortedBatches.empty());

    // Without a selected instance camera 1's view stays set.
    scene->renderList1.head->next->data->cameraSelect = 0;
    calls.clear();
    ASSERT_EQ(Pass(), 1);
    EXPECT_EQ(ViewRow3Y(), -1000.0f);
}

TEST_F(RenderPass, TheReducedPassDrawsTheCockpitWithCameraOneInListOrder) {
    Start(true);
    app.rampDriver = 1;
    AddModel(3, "plane");
    AddInstance(3, kListWorldObjects);
    // With the full pass this instance would be drawn last from camera 2; here it keeps its place
    // between the other two.
    AddInstance(3, kListWorldObjects)->cameraSelect = 1;
    AddInstance(3, kListWorldObjects);
    uint32_t bias = 7;
    device->SetRenderState(d3d::RenderState::ZBias, bias);
    ASSERT_EQ(Pass(), 1);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"plane#0", "plane#1", "plane#2"}));
    EXPECT_EQ(calls[1].eye.z, -1000.0f);
    device->GetRenderState(d3d::RenderState::ZBias, &bias);
    EXPECT_EQ(bias, 7u);  // the reduced pass sets no depth bias
}

TEST_F(RenderPass, AMaterialQueuedByATargetAndAnAircraftIsFlushedOnceWhereItWasFirstQueued) {
    Start(true);
    AddModel(3, "plane");
    AddModel(150, "target");
    // All three quads cover the same pixels, so the last one drawn shows. Batches are gathered by
    // material, and red holds the first place from the target's draw; in plain draw order the
    // aircraft's red quad would end on top.
    AddInstance(150, kListTargets)->Queue(&red, 0, 0, 8, 8, kRed);
    AddInstance(3, kListWorldObjects)->Queue(&green, 0, 0, 8, 8, kGreen);
    AddInstance(3, kListWorldObjects)->Queue(&red, 0, 0, 8, 8, kRed);
    ASSERT_EQ(Pass(), 1);
    // Red's two quads, then green's on top.
    EXPECT_EQ(Pixel(4, 4), 0x07E0);
    // Three quads of two triangles each: a second flush of red would raise the count.
    EXPECT_EQ(Triangles(), 6u);
    EXPECT_TRUE(red.pendingBatches.empty());
    EXPECT_EQ(red.sceneQueueEntry, nullptr);
    EXPECT_TRUE(scene->queues.materialQueue.Empty());
}

TEST_F(RenderPass, AFailedDrawOrStateEndsThePassAtOnce) {
    Start(true);
    AddModel(3, "plane");
    AddModel(150, "target");
    // A zero from Draw makes Render return zero before it reaches the aircraft, and nothing is
    // reported. Render is called directly to see its own result.
    AddInstance(150, kListTargets)->result = 0;
    AddInstance(3, kListWorldObjects);
    EXPECT_EQ(scene->Render(), 0);
    EXPECT_EQ(DrawOrder(), std::vector<std::string>{"target#0"});
    EXPECT_TRUE(reports.Texts().empty());

    // Without a device the depth state cannot be set. Unlike the failed draw, this failure leaves
    // a message.
    app.appDevice = nullptr;
    EXPECT_EQ(scene->Render(), 0);
    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_EQ(reports.Texts()[0], "Could not set the zbuffer to always accept the value passed into it!\r\n");
}

}  // namespace
