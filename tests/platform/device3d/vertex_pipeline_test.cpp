// Untransformed vertices: transform, lighting, fog from view-space depth, near-plane clipping.
#include <cmath>

#include "tests/platform/device3d/device_fixture.h"

namespace vz_test {
namespace {

class GeometryTest : public DeviceTest {
protected:
    void SetUp() override {
        Make(16, 16);
        ASSERT_EQ(dev_->BeginScene(), Result::Ok);
        mat_ = d3d_.CreateMaterial();
        ASSERT_EQ(dev_->SetRenderState(RenderState::CullMode, kCullNone), Result::Ok);
    }
    void TearDown() override { EXPECT_EQ(dev_->EndScene(), Result::Ok); }
    void UseMaterial(const MaterialDesc& d) {
        ASSERT_EQ(mat_->SetMaterial(d), Result::Ok);
        uint32_t h = 0;
        ASSERT_EQ(mat_->GetHandle(*dev_, &h), Result::Ok);
        ASSERT_EQ(dev_->SetLightState(LightState::Material, h), Result::Ok);
    }
    Result Draw(const Vertex* v, int n, uint32_t flags = 0) {
        const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
        return dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::Vertex, v, n, idx, n == 4 ? 6 : 3,
                                          flags);
    }
    // A square facing the eye at view depth d, large enough to cover the view.
    Result Wall(float d) {
        Vertex v[4] = {{-d, -d, d, 0, 0, -1, 0, 0},
                       {d, -d, d, 0, 0, -1, 1, 0},
                       {d, d, d, 0, 0, -1, 1, 1},
                       {-d, d, d, 0, 0, -1, 0, 1}};
        return Draw(v, 4);
    }
    std::shared_ptr<Material> mat_;
};

TEST_F(GeometryTest, FogFactorAtStartMiddleAndEndDistances) {
    ASSERT_EQ(dev_->SetTransform(TransformState::Projection, GameProjection()), Result::Ok);
    MaterialDesc red;
    red.emissive = {1, 0, 0, 0};
    UseMaterial(red);
    ASSERT_EQ(dev_->SetRenderState(RenderState::FogEnable, 1), Result::Ok);
    ASSERT_EQ(dev_->SetRenderState(RenderState::FogColor, 0x0000FF), Result::Ok);
    ASSERT_EQ(dev_->SetLightState(LightState::FogMode, kFogLinear), Result::Ok);
    ASSERT_EQ(dev_->SetLightState(LightState::FogStart, FloatBits(1000.0f)), Result::Ok);
    ASSERT_EQ(dev_->SetLightState(LightState::FogEnd, FloatBits(2000.0f)), Result::Ok);
    // Factor 255 - (d - 1000) x 255 / 1000, truncated: 255 at 1000, 127 at 1500, 0 beyond 2000.
    struct Case {
        float depth;
        uint16_t want;
    } cases[] = {
        {500, Rgb565(255, 0, 0)}, {1000, Rgb565(255, 0, 0)}, {1500, Rgb565(127, 0, 128)}, {2500, Rgb565(0, 0, 255)}};
    for (const Case& c : cases) {
        Fill(0);
        ASSERT_EQ(Wall(c.depth), Result::Ok);
        EXPECT_EQ(At(8, 8), c.want) << c.depth;
    }
}

TEST_F(GeometryTest, DirectionalLightOnAKnownNormal) {
    MaterialDesc m;
    m.diffuse = {1.0f, 0.25f, 0.0f, 1.0f};
    m.ambient = {0.5f, 0.5f, 0.5f, 1.0f};
    UseMaterial(m);
    ASSERT_EQ(dev_->SetLightState(LightState::Ambient, 0x00404040u), Result::Ok);
    auto sun = d3d_.CreateLight();
    LightDesc l;
    l.dx = 0.8f;  // travelling at 53 degrees to the surface normal: N . L = 0.6
    l.dy = 0.0f;
    l.dz = 0.6f;
    ASSERT_EQ(sun->SetLight(l), Result::Ok);
    ASSERT_EQ(vp_->AddLight(sun), Result::Ok);
    // Identity transforms: the triangle lies at z 0.5 in the clip volume, normal towards -z.
    Vertex v[3] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0}, {1, 1, 0.5f, 0, 0, -1, 0, 0}, {-1, -1, 0.5f, 0, 0, -1, 0, 0}};
    ASSERT_EQ(Draw(v, 3), Result::Ok);
    // red 0.6 + 0.25 x 0.5 -> 185; green 0.15 + 0.125 -> 70; blue 0.125 -> 32.
    EXPECT_EQ(At(2, 2), Rgb565(185, 70, 32));
    // Lit from behind: only the ambient part.
    ASSERT_EQ(vp_->DeleteLight(sun.get()), Result::Ok);
    l.dz = -0.6f;
    ASSERT_EQ(sun->SetLight(l), Result::Ok);
    ASSERT_EQ(vp_->AddLight(sun), Result::Ok);
    ASSERT_EQ(Draw(v, 3), Result::Ok);
    EXPECT_EQ(At(2, 2), Rgb565(32, 32, 32));
}

TEST_F(GeometryTest, TriangleCrossingTheNearPlaneIsClippedNotWrapped) {
    ASSERT_EQ(dev_->SetTransform(TransformState::Projection, GameProjection()), Result::Ok);
    // Two corners in front on the left, one behind the eye on the right and below. Projected
    // without clipping, the back corner would land up on the left, at (1.1, 4.5).
    Vertex v[3] = {{-2, 0, 4, 0, 0, -1, 0, 0}, {-1, 0.5f, 4, 0, 0, -1, 0, 0}, {2, -1, -4, 0, 0, -1, 0, 0}};
    ASSERT_EQ(Draw(v, 3), Result::Ok);
    // Clipped at z = 1 the polygon is (1.07, 8), (4.54, 6.27), (9.73, 8.87), (1.07, 13.2).
    int leftmost = 16, rightmost = -1, top = 16;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (At(x, y) == 0) continue;
            leftmost = std::min(leftmost, x);
            rightmost = std::max(rightmost, x);
            top = std::min(top, y);
        }
    }
    EXPECT_EQ(leftmost, 2);
    EXPECT_EQ(rightmost, 9);
    EXPECT_EQ(top, 7);
    EXPECT_NE(At(2, 12), 0);
    EXPECT_TRUE(GuardsIntact());
    // Not clipped, a triangle with a corner behind the eye is dropped whole.
    Fill(0);
    ASSERT_EQ(Draw(v, 3, kDrawDoNotClip), Result::Ok);
    EXPECT_EQ(Coverage(), std::vector<std::string>(16, std::string(16, '.')));
}

TEST_F(GeometryTest, ViewportClipVolumeSelectsTheDrawnRows) {
    // The cockpit views keep the full-screen projection and render only the top rows.
    ViewportDesc d{0, 0, 16, 6, -1.0f, 1.0f, 2.0f, 2.0f * 6 / 16, 0.0f, 1.0f};
    ASSERT_EQ(vp_->SetViewport2(d), Result::Ok);
    ViewportDesc back{};
    ASSERT_EQ(vp_->GetViewport2(&back), Result::Ok);
    EXPECT_EQ(back.height, 6u);
    Vertex v[4] = {{-1, -1, 0.5f, 0, 0, -1, 0, 0},
                   {1, -1, 0.5f, 0, 0, -1, 0, 0},
                   {1, 1, 0.5f, 0, 0, -1, 0, 0},
                   {-1, 1, 0.5f, 0, 0, -1, 0, 0}};
    ASSERT_EQ(Draw(v, 4), Result::Ok);
    // Without a material the vertices are white; the volume's bottom edge is row 6.
    EXPECT_EQ(At(3, 5), 0xFFFF);
    EXPECT_EQ(At(3, 6), 0);
    EXPECT_EQ(At(3, 15), 0);
    Rect e = dev_->Extents();
    EXPECT_EQ(e.top, 0);
    EXPECT_EQ(e.bottom, 6);
    EXPECT_EQ(e.right, 16);
}

TEST_F(GeometryTest, MipLevelFollowsTheMinification) {
    // Level 0 red (4 x 4), level 1 green (2 x 2), level 2 blue (1 x 1).
    std::shared_ptr<Texture> t;
    ASSERT_EQ(d3d_.CreateVideoTexture(4, 4, PixelFormat::Rgb565, 3, &t), Result::Ok);
    const uint16_t colours[3] = {0xF800, 0x07E0, 0x001F};
    for (int l = 0; l < 3; ++l) {
        ImageView v = t->Level(l);
        uint16_t* p = reinterpret_cast<uint16_t*>(t->LevelPixels(l));
        for (int i = 0; i < v.width * v.height; ++i) p[i] = colours[l];
    }
    UseTexture(t);
    ASSERT_EQ(dev_->SetRenderState(RenderState::TextureMin, kFilterMipNearest), Result::Ok);
    struct Case {
        float size;
        uint16_t want;
    } cases[] = {{8, 0xF800}, {2, 0x07E0}, {1, 0x001F}};
    for (const Case& c : cases) {
        Fill(0);
        ASSERT_EQ(Quad(0, 0, c.size, c.size, 0.5f, 0xFFFFFFFFu), Result::Ok);
        EXPECT_EQ(At(0, 0), c.want) << c.size;
    }
}

}  // namespace
}  // namespace vz_test
