// The helmet display's field over the 3-D picture: in the forward view (the picture 400 rows
// high under the panel) and the head-up view (the panel hidden, 480 rows) the 3-D pass draws a
// point far ahead on camera 1's axis on (320, 200), and the nose 50 rows above it, where the
// flight-path marker of a flight along the nose sits.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cockpit/hmd/hmd_object.h"
#include "platform/device3d/device.h"
#include "render/viewport/viewport_object.h"
#include "tests/cockpit/overlay/overlay_fixture.h"

namespace {

using namespace platform::device3d;

struct Field : fixtures::CockpitScene {
    void SetUp() override {
        CockpitScene::SetUp();
        WriteCockpit({fixtures::PanelView("FRONT", "Front.BMP")});
        PixelView target{reinterpret_cast<uint8_t*>(pixels.data()), 640 * 2, 640, 480, platform::PixelFormat::Rgb565};
        ASSERT_EQ(d3d.CreateDevice(EnumerateDevices()[0].guid, target, nullptr, &device), Result::Ok);
        ASSERT_EQ(device->AddViewport(viewport), Result::Ok);
        ASSERT_EQ(device->SetCurrentViewport(viewport), Result::Ok);
        k.appState.appDevice = device.get();
        k.appState.appDirect3D = &d3d;
        picture = new CViewportObject(&k.world, &k.executeList, &k.postOffice, &k.appState);
        ASSERT_EQ(device->SetTransform(TransformState::Projection, picture->Projection()), Result::Ok);
        ASSERT_EQ(device->SetTransform(TransformState::World, Matrix::Identity()), Result::Ok);

        player = Player();
        // Climbing through 12 degrees on a heading of 70, wings level, in the forward cockpit view.
        RotateAxes(player->forward, player->right, player->down, 0.0f, 12.0f * 0.0174533f, 70.0f * 0.0174533f);
        player->viewKind = 1;
        player->viewMode = 0;
        scene->camera1->owner = player;
        scene->camera1->Update(player->position);
        ASSERT_EQ(picture->SetViewTransform(scene->Camera1()), 1);
        overlay = MakeOverlay();
        hmd = new CHMDObject(&k.world, &k.executeList, &k.postOffice);
        hmd->flightPathMarker.SetPlane(player);
    }
    void TearDown() override {
        picture->SetScene(nullptr);
        CockpitScene::TearDown();
    }
    int Message(uint32_t id) {
        overlay->PostMessage(kGroupCockpit, id, 0, 0, 0);
        return overlay->Run();
    }
    // The centre of the small square the 3-D pass draws 20,000 ft from the eye along `direction`.
    std::pair<double, double> Drawn(const Vector3& direction) {
        const CameraFrame& c = scene->Camera1();
        const Vector3 up = VecCrossed(c.right, c.forward);
        const Vector3 at = VecSum(c.eye, VecScaled(VecUnit(direction), 20000.0f));
        std::vector<Vertex> v;
        for (const auto& [r, u] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            // Device axes: x east, y up, z north.
            const Vector3 p = VecSum(at, VecSum(VecScaled(c.right, 100.0f * r), VecScaled(up, 100.0f * u)));
            v.push_back({p.y, -p.z, p.x, 0, 0, -1, 0, 0});
        }
        const uint16_t both[] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};  // either winding survives the culling
        device->ResetExtents();
        EXPECT_EQ(device->BeginScene(), Result::Ok);
        EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::Vertex, v.data(), 4, both, 12,
                                               kDrawWait),
                  Result::Ok);
        EXPECT_EQ(device->EndScene(), Result::Ok);
        const platform::Rect e = device->Extents();
        EXPECT_LT(e.left, e.right);
        return {(e.left + e.right) / 2.0, (e.top + e.bottom) / 2.0};
    }
    // The centre of the marker's ring for a flight along `velocity`.
    std::pair<double, double> Marker(const Vector3& velocity) {
        player->Velocity = VecScaled(VecUnit(velocity), 500.0f);
        EXPECT_TRUE(hmd->flightPathMarker.UpdateDevice(nullptr, 1));
        return {hmd->flightPathMarker.markerX + 9.0, hmd->flightPathMarker.markerY + 9.0};
    }

    std::vector<uint16_t> pixels = std::vector<uint16_t>(640 * 480);
    std::unique_ptr<Device> device;
    CViewportObject* picture = nullptr;
    CPlaneObject* player = nullptr;
    COverlayObject* overlay = nullptr;
    CHMDObject* hmd = nullptr;
};

TEST_F(Field, TheAxisOnRow200AndTheMarkerOnTheNose) {
    // The forward view with its panel, then the head-up view with the panel hidden.
    for (const auto& [id, rows] : {std::pair{0u, 400u}, std::pair{20u, 480u}}) {
        ASSERT_EQ(Message(id), 1);
        platform::device3d::ViewportDesc d{};
        viewport->GetViewport2(&d);
        ASSERT_EQ(d.height, rows);
        const auto axis = Drawn(scene->Camera1().forward);
        EXPECT_NEAR(axis.first, 320.0, 1.0) << rows;
        EXPECT_NEAR(axis.second, 200.0, 1.0) << rows;
        const auto nose = Drawn(player->forward);
        EXPECT_NEAR(nose.first, 320.0, 1.0) << rows;
        EXPECT_NEAR(nose.second, 150.0, 1.0) << rows;
        const auto marker = Marker(player->forward);
        EXPECT_NEAR(marker.first, nose.first, 1.0);
        EXPECT_NEAR(marker.second, nose.second, 1.0);
        // Along the axis the marker's 8.89 pixels a degree, against the picture's 9.67 near the
        // centre, leave it 5 rows short of the 50 the picture has between nose and axis.
        const auto onAxis = Marker(scene->Camera1().forward);
        EXPECT_NEAR(onAxis.first, 320.0, 1.0);
        EXPECT_NEAR(onAxis.second, 195.0, 1.0);
    }
}

}  // namespace
