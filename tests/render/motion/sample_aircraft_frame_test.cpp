// The sample aircraft drawn from a hand-placed camera through the scene's queues on the RGB
// device, with its gear lowered by its GearDown motion, kept as a golden frame.
// VZ_UPDATE_GOLDEN=1 writes it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/archive/harrik_file.h"
#include "app/kernel/post_office.h"
#include "app/report/message_report.h"
#include "platform/base/clock.h"
#include "render/material/material.h"
#include "render/material/render_batch.h"
#include "render/material/render_queues.h"
#include "render/material/texture_list.h"
#include "render/model/model_file.h"
#include "render/motion/motion_instance.h"
#include "render/motion/motion_model.h"
#include "render/motion/part_motion_list.h"
#include "tests/fixtures/golden_image.h"
#include "tests/render/texture/texture_fixture.h"

namespace d3d = platform::device3d;

namespace {

constexpr int32_t kWidth = 160, kHeight = 120;
// Pixels equal to this value are counted as background, so a material drawn in the same 16-bit
// colour would falsify the coverage check.
constexpr uint16_t kSky = 0x5D9B;  // a light blue in no sample material

std::string GoldenPath() {
    // The path starts from this source file and climbs to the tests folder, so an updated image
    // lands in the source tree whatever the working directory is.
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../../fixtures/render/sample_aircraft.png";
}

Vector3 Normalized(const Vector3& v) {
    Vector3 n;
    return VecNormalize(n, v);
}

// A camera's view matrix in Direct3D axes (world y, -z, x), rows as the device takes them.
d3d::Matrix ViewFrom(const Vector3& eye, const Vector3& forward, const Vector3& right) {
    // World z points down, so forward x right gives down: (1, 0, 0) x (0, 1, 0) = (0, 0, 1). Both
    // inputs must be unit vectors at right angles, or the view is scaled or skewed.
    Vector3 down;
    VecCross(down, forward, right);
    auto render = [](const Vector3& w) { return Vector3{w.y, -w.z, w.x}; };
    const Vector3 r = render(right), u = render(Vector3{-down.x, -down.y, -down.z}), f = render(forward),
                  e = render(eye);
    d3d::Matrix m = d3d::Matrix::Identity();
    const Vector3 axes[3] = {r, u, f};
    for (int c = 0; c < 3; ++c) {
        // Each axis fills a column, since the device multiplies row vectors. A level camera that
        // looks along world x gets the identity here: right, up and forward become (1, 0, 0), (0,
        // 1, 0) and (0, 0, 1).
        m.m[0][c] = axes[c].x;
        m.m[1][c] = axes[c].y;
        m.m[2][c] = axes[c].z;
        // The last row moves the eye to the origin of the view.
        m.m[3][c] = -VecDot(e, axes[c]);
    }
    return m;
}

// The viewport's fixed projection: 60 degrees, the near plane 1 ft before the eye.
d3d::Matrix Projection() {
    d3d::Matrix m{};
    m.m[0][0] = m.m[1][1] = 1.7322016f;
    m.m[2][2] = 1.0000082f;
    // Copies the view depth into w for the perspective divide. Depth 1 then gives (1.0000082 -
    // 1.0000082) / 1 = 0, and depth 10 gives about 0.9.
    m.m[2][3] = 1.0f;
    m.m[3][2] = -1.0000082f;
    return m;
}

class SampleAircraftFrame : public fixtures::TextureDevice {
protected:
    void SetUp() override {
        UseDriver(true, kWidth, kHeight);
        // The view below keeps a raw pointer into this vector, so the vector must not be resized
        // afterwards; DrawFrame refills it in place. 0xFFFF is the farthest 16-bit depth.
        depth.assign(size_t(kWidth) * kHeight, 0xFFFF);
        zbuffer = d3d::DepthView{reinterpret_cast<uint8_t*>(depth.data()), kWidth * 2, kWidth, kHeight, 16};
        ASSERT_EQ(device->SetRenderTarget(device->Target(), &zbuffer), d3d::Result::Ok);
        app.alphaBlendingOption = 1;
        app.gouraudOption = 1;
        ASSERT_EQ(archive.Open("SkyrendData\\TextureMaps.hrk", 2), 1) << "the data kit's texture archive";
        RegisterMotionModelKind();
        // 90 is 0x5A, the same grey as the device's ambient state set below; change the two
        // together.
        AmbientColorBytes = {90, 90, 90};
        SunColorBytes = {230, 230, 220};
        sun = direct3d.CreateLight();
        ASSERT_EQ(
            sun->SetLight(d3d::LightDesc{d3d::LightDesc::Directional, {0.8f, 0.8f, 0.75f, 1}, 0.4f, -0.8f, 0.45f}),
            d3d::Result::Ok);
        ASSERT_EQ(viewport->AddLight(sun), d3d::Result::Ok);
        ASSERT_EQ(device->SetLightState(d3d::LightState::Ambient, 0xFF5A5A5A), d3d::Result::Ok);
    }
    void TearDown() override {
        // The queues point to batches and materials, and the instance was made by the model, so
        // users go before what they use. Textures are freed next, and the base class takes down
        // the device last.
        queues.reset();
        instance.reset();
        model.reset();
        FreeTextureList();
        AmbientColorBytes = {};
        SunColorBytes = {};
        TextureDevice::TearDown();
    }

    // One frame as the render pass draws it: the queued materials, then the translucent batches
    // farthest first.
    std::vector<uint8_t> DrawFrame(const Vector3& eye, const Vector3& forward, const Vector3& right) {
        platform::BltFx fx;
        fx.fillColor = kSky;
        EXPECT_EQ(back->Blt(nullptr, nullptr, nullptr, platform::kBltColorFill | platform::kBltWait, &fx),
                  platform::kVideoOk);
        std::fill(depth.begin(), depth.end(), uint16_t(0xFFFF));
        EXPECT_EQ(device->BeginScene(), d3d::Result::Ok);
        EXPECT_EQ(device->SetRenderState(d3d::RenderState::ZEnable, 1), d3d::Result::Ok);
        // Dithering would put a pattern into the picture that is compared with the golden image.
        EXPECT_EQ(device->SetRenderState(d3d::RenderState::DitherEnable, 0), d3d::Result::Ok);
        EXPECT_EQ(device->SetTransform(d3d::TransformState::View, ViewFrom(eye, forward, right)), d3d::Result::Ok);
        EXPECT_EQ(device->SetTransform(d3d::TransformState::Projection, Projection()), d3d::Result::Ok);
        // Draw only fills the queues; the pixels come from the two loops below.
        EXPECT_EQ(instance->Draw(eye, forward, right), 1);
        // Has to be read before Clear empties the list.
        sortedBatches = queues->sortedBatches.size();
        for (PtrNode<CMaterial>* n = queues->materialQueue.head; n; n = n->next) EXPECT_EQ(n->data->FlushBatches(), 1);
        // Translucent batches blend with what is already in the target, so they come after the
        // opaque materials.
        for (CRenderBatch* batch : queues->sortedBatches) EXPECT_EQ(batch->material->RenderBatch(batch), 1);
        // Without this the next frame would draw these batches again.
        queues->Clear();
        EXPECT_EQ(device->EndScene(), d3d::Result::Ok);
        std::vector<uint8_t> rgb;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) vz_test::AppendRgb565(Pixel(x, y), rgb);
        return rgb;
    }

    std::vector<uint16_t> depth;
    size_t sortedBatches = 0;
    d3d::DepthView zbuffer;
    std::shared_ptr<d3d::Light> sun;
    HarrikFile archive;
    std::unique_ptr<CMotionModel> model;
    std::unique_ptr<CMotionInstance> instance;
    std::unique_ptr<CRenderQueues> queues = std::make_unique<CRenderQueues>();
};

TEST_F(SampleAircraftFrame, TheAircraftWithItsGearDownEqualsItsGoldenFrame) {
    // Set up before the load, so that it also catches messages reported while the model is read.
    MessageReportCapture reports;
    // The cast gives null for a model of another kind, which the next check catches.
    model.reset(dynamic_cast<CMotionModel*>(LoadModelFile("", "Models\\VorurOdod Beginner", 0, &archive)));
    ASSERT_NE(model, nullptr);
    // As the mission's texture preload does: the materials know their alpha maps before drawing.
    for (CMaterial* m : model->materials) {
        if (m->hasTexture) {
            ASSERT_NE(m->LoadTexture(), nullptr) << m->GetName();
        }
    }
    instance.reset(static_cast<CMotionInstance*>(model->CreateVisualInstance()));

    CPostOffice office;
    CPartMotionList motions(&office);
    platform::SetManualClock(1000);
    // No message is passed, so the end of the motion shows only in the list becoming empty.
    ASSERT_EQ(motions.Start(instance.get(), 1, nullptr, 0, 0, 0), 1);
    // 40 frames of 50 ms are two seconds. The gear needs 37 of them: 20 tenths, with a longer
    // first step and a last frame to end.
    for (int frame = 0; frame < 40; ++frame) {
        platform::AdvanceManualClock(50);
        motions.Step();
    }
    // Put back before the next check, which may leave the test.
    platform::UseRealClock();
    ASSERT_TRUE(motions.Empty());

    // 24 ft ahead, 20 ft to the left and 8 ft up, looking back at the aircraft.
    const Vector3 eye{24, -20, -8};
    const Vector3 forward = Normalized(Vector3{-24, 20, 8});
    // Horizontal and square to forward: (-24, 20) and (-20, -24) have the dot product 480 - 480 =
    // 0. With this the camera does not roll.
    const Vector3 right = Normalized(Vector3{-forward.y, forward.x, 0});
    std::vector<uint8_t> frame = DrawFrame(eye, forward, right);
    EXPECT_EQ(instance->MatchedRecords(), 3u) << "the three legs";
    // The glass canopy is translucent: it went through the depth-sorted list.
    EXPECT_EQ(sortedBatches, 1u);
    std::vector<uint8_t> again = DrawFrame(eye, forward, right);
    // Equal pictures show that the first frame left nothing behind in the queues, the depth buffer
    // or the poses.
    EXPECT_TRUE(again == frame) << "a second frame draws the same picture";
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
    int sky = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) sky += Pixel(x, y) == kSky;
    // Of 19200 pixels, more than 9600 and fewer than 17280 must be sky. These bounds catch an
    // empty or overfilled picture even when the golden image is being rewritten.
    EXPECT_GT(sky, kWidth * kHeight / 2) << "the aircraft fills part of the frame";
    EXPECT_LT(sky, kWidth * kHeight * 9 / 10);
    vz_test::ExpectGoldenImage(GoldenPath(), kWidth, kHeight, frame);
}

}  // namespace
