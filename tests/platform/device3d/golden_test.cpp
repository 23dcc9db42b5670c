// A demonstration frame (textured, lit, fogged and alpha-blended triangles) checked by hand at
// a few pixels and against its golden image. VZ_UPDATE_GOLDEN=1 writes the image instead.
#include <string>

#include "tests/fixtures/golden_image.h"
#include "tests/platform/device3d/device_fixture.h"

namespace vz_test {
namespace {

// The fixture directory is found from this source's own path: "tests/platform/device3d" plus
// "/../../" climbs back to "tests", then goes down into "fixtures/device3d". If __FILE__ is a
// relative path, the result is relative too, so the working directory has to match.
std::string FixturePath(const char* name) {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../../fixtures/device3d/" + name;
}

class GoldenTest : public DeviceTest {
protected:
    // The pixels go into one flat array, top row first and left to right, because the comparison
    // receives nothing but that array and the two sizes to place them by.
    void MatchGolden(const char* name) {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) AppendRgb565(At(x, y), rgb);
        ExpectGoldenImage(FixturePath(name), w_, h_, rgb);
    }
};

TEST_F(GoldenTest, DemonstrationFrame) {
    Make(64, 48);
    // The 2.0 by 1.5 clip window has the same 4:3 shape as the 64 by 48 target, so the picture is
    // not stretched.
    ViewportDesc vd{0, 0, 64, 48, -1.0f, 0.75f, 2.0f, 1.5f, 0.0f, 1.0f};
    ASSERT_EQ(vp_->SetViewport2(vd), Result::Ok);
    auto bg = d3d_.CreateMaterial();
    MaterialDesc bd;
    bd.diffuse = {0.04f, 0.05f, 0.46f, 1.0f};
    ASSERT_EQ(bg->SetMaterial(bd), Result::Ok);
    // The background has to be in place before Clear, which fills the target with it; the
    // hand-worked pixels below rest on that colour.
    ASSERT_EQ(vp_->SetBackground(bg->Handle()), Result::Ok);
    Rect all{0, 0, 64, 48};
    ASSERT_EQ(vp_->Clear(1, &all, kClearTarget | kClearZBuffer), Result::Ok);

    ASSERT_EQ(dev_->BeginScene(), Result::Ok);
    ASSERT_EQ(dev_->SetRenderState(RenderState::ZEnable, 1), Result::Ok);
    ASSERT_EQ(dev_->SetRenderState(RenderState::TexturePerspective, 1), Result::Ok);
    ASSERT_EQ(dev_->SetRenderState(RenderState::TextureMag, kFilterLinear), Result::Ok);
    ASSERT_EQ(dev_->SetRenderState(RenderState::TextureMin, kFilterLinear), Result::Ok);
    ASSERT_EQ(dev_->SetRenderState(RenderState::FogEnable, 1), Result::Ok);
    ASSERT_EQ(dev_->SetRenderState(RenderState::FogColor, 0xC8C8C8), Result::Ok);
    ASSERT_EQ(dev_->SetTransform(TransformState::Projection, GameProjection()), Result::Ok);
    ASSERT_EQ(dev_->SetLightState(LightState::FogMode, kFogLinear), Result::Ok);
    // Light states take 32-bit integers, so floats travel as their bit patterns. The floor runs
    // from z = 2 to 80 and so crosses clear, partly fogged and fully fogged depths: at 40 the
    // linear factor is (60 - 40) / (60 - 20) = 0.5.
    ASSERT_EQ(dev_->SetLightState(LightState::FogStart, FloatBits(20.0f)), Result::Ok);
    ASSERT_EQ(dev_->SetLightState(LightState::FogEnd, FloatBits(60.0f)), Result::Ok);
    ASSERT_EQ(dev_->SetLightState(LightState::Ambient, 0x00303030), Result::Ok);
    auto sun = d3d_.CreateLight();
    LightDesc l;
    l.dx = 0.3f;
    l.dy = -0.9f;
    l.dz = 0.3f;
    ASSERT_EQ(sun->SetLight(l), Result::Ok);
    ASSERT_EQ(vp_->AddLight(sun), Result::Ok);
    auto ground = d3d_.CreateMaterial();
    MaterialDesc gd;
    gd.diffuse = {0.9f, 0.9f, 0.8f, 1.0f};
    gd.ambient = {1, 1, 1, 1};
    ASSERT_EQ(ground->SetMaterial(gd), Result::Ok);
    ASSERT_EQ(dev_->SetLightState(LightState::Material, ground->Handle()), Result::Ok);
    // A checker texture on a ground plane running from the eye into the fog.
    std::vector<uint16_t> checker(16 * 16);
    for (int y = 0; y < 16; ++y) {
        // Blocks of 4 x 4 texels alternate: (0, 0) gives an even sum and yellow, (4, 0) an odd sum
        // and green.
        for (int x = 0; x < 16; ++x) checker[y * 16 + x] = ((x / 4 + y / 4) & 1) ? 0x07E0 : 0xFFE0;
    }
    UseTexture(Image16(16, 16, checker));
    Vertex floor[4] = {{-40, -5, 2, 0, 1, 0, 0, 0},
                       {40, -5, 2, 0, 1, 0, 8, 0},
                       {40, -5, 80, 0, 1, 0, 8, 8},
                       {-40, -5, 80, 0, 1, 0, 0, 8}};
    // The two triangles share the diagonal from 0 to 2 and wind the same way, so culling treats
    // them alike.
    const uint16_t quad[6] = {0, 2, 1, 0, 3, 2};
    ASSERT_EQ(dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::Vertex, floor, 4, quad, 6, 0),
              Result::Ok);
    // A translucent red triangle over the top right.
    ASSERT_EQ(dev_->SetRenderState(RenderState::TextureHandle, 0), Result::Ok);
    // States last from draw to draw, so texture and fog are switched off here; either would change
    // the red that the pixel check expects.
    ASSERT_EQ(dev_->SetRenderState(RenderState::FogEnable, 0), Result::Ok);
    ASSERT_EQ(dev_->SetRenderState(RenderState::AlphaBlendEnable, 1), Result::Ok);
    ASSERT_EQ(dev_->SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha), Result::Ok);
    ASSERT_EQ(dev_->SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha), Result::Ok);
    // Pixel (60, 4) is inside: at x = 60 the slanted edge is at y = 2 + 30 * 28 / 32 = 28.25.
    // Pixel (2, 2) is left of the whole triangle.
    const TLVertex tri[3] = {TL(30, 2, 0.05f, 0x80FF0000u), TL(62, 2, 0.05f, 0x80FF0000u),
                             TL(62, 30, 0.05f, 0x80FF0000u)};
    const uint16_t t3[3] = {0, 1, 2};
    ASSERT_EQ(dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, tri, 3, t3, 3, 0),
              Result::Ok);
    ASSERT_EQ(dev_->EndScene(), Result::Ok);

    // Hand-worked pixels: the background is (0.04, 0.05, 0.46) x 255 rounded = (10, 13, 117);
    // red at alpha 128 over it gives (128 + 5, 6, 58) = (133, 6, 58).
    EXPECT_EQ(At(2, 2), Rgb565(10, 13, 117));
    EXPECT_EQ(At(60, 4), Rgb565(133, 6, 58));
    // The ground at the bottom edge is nearer than the fog start and lit: not grey.
    EXPECT_NE(At(32, 47), Rgb565(200, 200, 200));
    MatchGolden("demo_frame.png");
}

}  // namespace
}  // namespace vz_test
