/*
 * Checks the viewport object: its starting matrices, the view it derives from a camera, what it
 * sets up and releases on the device, and when it runs its scene. A recording scene takes the
 * place of the real one, while the device and the transform pipeline are real. The device, the
 * device's viewport and the application state have to be ready before the viewport object is built
 * on them. Matrices are checked on the device as well as in the pipeline, since both must receive
 * the same values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/report/message_report.h"
#include "platform/device3d/device.h"
#include "platform/device3d/direct3d.h"
#include "platform/device3d/light.h"
#include "platform/device3d/material.h"
#include "platform/device3d/viewport.h"
#include "render/pipeline/transform_pipeline.h"
#include "render/viewport/viewport_object.h"
#include "tests/app/kernel/kernel_fixture.h"

using namespace platform::device3d;

namespace {

// Records the calls it receives in order, so that tests can check sequence as well as presence.
// Setting renderResult to 0 plays a scene that fails to render.
struct FakeScene : ViewportScene {
    // Position, forward and right, with x north, y east and z down, so z = -1000 is 1000 up.
    CameraFrame camera{{0, 0, -1000}, {1, 0, 0}, {0, 1, 0}};
    std::vector<std::string> calls;
    int renderResult = 1;
    CViewportObject** owner = nullptr;

    const CameraFrame& Camera1() const override { return camera; }
    int Render() override {
        calls.push_back("Render");
        return renderResult;
    }
    int CreateSunLight() override {
        calls.push_back("CreateSunLight");
        return 1;
    }
    void DeleteSunLight() override { calls.push_back("DeleteSunLight"); }
    void ReleaseInstances() override { calls.push_back("ReleaseInstances"); }
    void ReleaseModels() override { calls.push_back("ReleaseModels"); }
    void ClearViewport() override { calls.push_back("ClearViewport"); }
};

// Compares exactly, without tolerance, because it is used where one matrix should be a copy of
// another.
bool SameMatrix(const Matrix& a, const Matrix& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a.m[r][c] != b.m[r][c]) return false;
    return true;
}

// A device drawing into a small target, with the viewport the frame would have made.
struct Viewport : ::testing::Test {
    // Declared first and so destroyed last, after the device and the scene.
    Kernel k;
    Direct3D d3d;
    std::vector<uint16_t> pixels = std::vector<uint16_t>(64 * 48);
    std::unique_ptr<Device> device;
    std::shared_ptr<platform::device3d::Viewport> d3dViewport = d3d.CreateViewport();
    FakeScene scene;
    // A reference to the shared pipeline, so assigning to it resets that one object for everybody.
    CTransformPipeline& pipeline = TransformPipeline();
    CViewportObject* viewport = nullptr;

    void SetUp() override {
        // A row is 64 pixels of 2 bytes, 128 bytes. The device draws straight into the vector,
        // which must not be resized.
        PixelView target{reinterpret_cast<uint8_t*>(pixels.data()), 128, 64, 48, platform::PixelFormat::Rgb565};
        ASSERT_EQ(d3d.CreateDevice(EnumerateDevices()[0].guid, target, nullptr, &device), Result::Ok);
        ASSERT_EQ(device->AddViewport(d3dViewport), Result::Ok);
        k.appState.appDevice = device.get();
        k.appState.appDirect3D = &d3d;
        k.appState.appViewport = d3dViewport.get();
        // The one pipeline outlives every test: start each from its initial values.
        pipeline = CTransformPipeline{};
        // Not deleted by the fixture: the kernel's world owns it.
        viewport = new CViewportObject(&k.world, &k.executeList, &k.postOffice, &k.appState);
    }
    void TearDown() override {
        // The kernel deletes the viewport after the fake scene is gone.
        if (k.world.FindObjectByType(kTypeViewport)) viewport->SetScene(nullptr);
        pipeline = CTransformPipeline{};
    }
};

TEST_F(Viewport, StartsWithTheFixedProjectionAndAViewSixtyFeetBack) {
    const Matrix& p = viewport->Projection();
    // Close to the cotangent of 30 degrees, a field of view of about 60 degrees.
    EXPECT_FLOAT_EQ(p.m[0][0], 1.7322016f);
    EXPECT_FLOAT_EQ(p.m[1][1], 1.7322016f);
    // This entry is far / (far - near), and m[3][2] is the same value times -near, so near is 1:
    // depth 1 maps to 0. With m[2][3] = 1 and m[3][3] = 0, w becomes the depth.
    EXPECT_FLOAT_EQ(p.m[2][2], 1.0000082f);
    EXPECT_FLOAT_EQ(p.m[2][3], 1.0f);
    EXPECT_FLOAT_EQ(p.m[3][2], -1.0000082f);
    EXPECT_FLOAT_EQ(p.m[3][3], 0.0f);
    EXPECT_FLOAT_EQ(viewport->View().m[3][2], 60.0f);
    EXPECT_FLOAT_EQ(viewport->WorldMatrix().m[3][3], 1.0f);
}

TEST_F(Viewport, ACameraUpHighLookingNorthPutsTheGroundBelowTheEye) {
    ASSERT_EQ(viewport->SetViewTransform(scene.camera), 1);
    const Matrix& v = viewport->View();
    // World north becomes the device's z, east its x and up its y. An eye 1000 up therefore moves
    // the ground by -1000 in y, in the last row.
    const float expected[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, -1000, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(v.m[r][c], expected[r][c]) << r << "," << c;
    Matrix onDevice;
    device->GetTransform(TransformState::View, &onDevice);
    EXPECT_FLOAT_EQ(onDevice.m[3][1], -1000.0f);
    EXPECT_TRUE(SameMatrix(pipeline.viewMatrix, v));
    // Marks the pipeline's combined matrices as out of date after the change of view.
    EXPECT_EQ(pipeline.dirty, 1u);

    // Looking east: forward is the device's x, right its -z.
    const CameraFrame east{{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    viewport->SetViewTransform(east);
    EXPECT_FLOAT_EQ(viewport->View().m[0][2], 1.0f);   // F column
    EXPECT_FLOAT_EQ(viewport->View().m[2][0], -1.0f);  // R column
    EXPECT_FLOAT_EQ(viewport->View().m[1][1], 1.0f);   // up stays up
    EXPECT_TRUE(SameMatrix(pipeline.viewMatrix, viewport->View()));
}

TEST_F(Viewport, RestoreSetsTheBackgroundTransformsAndSun) {
    // Linked before Restore, which asks the scene for its sun light.
    viewport->SetScene(&scene);
    ASSERT_EQ(viewport->Restore(), 1);
    ASSERT_NE(viewport->Background(), nullptr);
    EXPECT_FLOAT_EQ(viewport->Background()->GetMaterial().diffuse.b, 0.46f);
    EXPECT_EQ(d3dViewport->Background(), viewport->Background()->Handle());
    // The state holds the address of the viewport's own matrix, not a copy, so it is good only
    // while the viewport lives.
    EXPECT_EQ(k.appState.viewportWorldMatrix, &viewport->WorldMatrix());
    EXPECT_TRUE(SameMatrix(pipeline.projectionMatrix, viewport->Projection()));
    EXPECT_TRUE(SameMatrix(pipeline.worldMatrix, Matrix::Identity()));
    Matrix projection;
    device->GetTransform(TransformState::Projection, &projection);
    EXPECT_FLOAT_EQ(projection.m[3][2], -1.0000082f);
    EXPECT_EQ(scene.calls, std::vector<std::string>{"CreateSunLight"});

    viewport->ReleaseD3D();
    EXPECT_EQ(viewport->Background(), nullptr);
    // The sun goes first, then the instances, and the models last.
    EXPECT_EQ(scene.calls,
              (std::vector<std::string>{"CreateSunLight", "DeleteSunLight", "ReleaseInstances", "ReleaseModels"}));
}

TEST_F(Viewport, RunsTheSceneOnlyInTheFlightView) {
    viewport->SetScene(&scene);
    // With the flight view off, Run succeeds without opening a device scene or calling Render.
    EXPECT_EQ(viewport->Run(), 1);
    EXPECT_FALSE(device->InScene());
    EXPECT_TRUE(scene.calls.empty());

    k.world.view3DOn = 1;
    // Left over values, to show that Run forgets cached handles and the cached matrix before
    // drawing.
    k.appState.cacheTextureHandle = 7;
    k.appState.cacheMaterialHandle = 7;
    EXPECT_EQ(viewport->Run(), 1);
    EXPECT_EQ(scene.calls, std::vector<std::string>{"Render"});
    EXPECT_EQ(k.appState.cacheTextureHandle, -1);
    EXPECT_EQ(k.appState.cacheMaterialHandle, -1);
    EXPECT_EQ(k.appState.cacheWorldMatrix, nullptr);
    // Run leaves the device scene open, even when Render fails, so the caller has to end it.
    device->EndScene();

    scene.renderResult = 0;
    EXPECT_EQ(viewport->Run(), 0);
    device->EndScene();
    // A refused scene stops the frame without a message.
    MessageReportCapture capture;
    // A scene that is already open makes the device refuse the one Run tries to begin.
    device->BeginScene();
    EXPECT_EQ(viewport->Run(), 0);
    EXPECT_TRUE(capture.Texts().empty());
}

TEST_F(Viewport, DeletingItUnlinksTheSceneAndEndsTheFlightView) {
    viewport->SetScene(&scene);
    k.world.view3DOn = 1;
    // Leaves the fixture's pointer dangling; TearDown looks the viewport up in the world before
    // touching it.
    delete viewport;
    EXPECT_EQ(k.world.view3DOn, 0u);
    EXPECT_EQ(scene.calls, std::vector<std::string>{"ClearViewport"});
}

}  // namespace
