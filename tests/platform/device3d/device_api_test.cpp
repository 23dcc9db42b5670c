// Enumeration, state checks, scenes, clears and the failures the game recovers from.
#include "platform/device3d/raster.h"
#include "tests/platform/device3d/device_fixture.h"

namespace vz_test {
namespace {

TEST(DeviceEnumeration, HardwareRgbDeviceAndSoftwareEmulation) {
    // The order matters as well as the content: the hardware device comes first, and the band
    // surface test creates its device from entry 0.
    const auto& devices = EnumerateDevices();
    ASSERT_EQ(devices.size(), 2u);
    const DeviceInfo& hw = devices[0];
    EXPECT_EQ(hw.kind, DeviceKind::Hardware);
    EXPECT_EQ(hw.hardware.colorModel, kColorModelRgb);
    EXPECT_NE(hw.hardware.flags, 0u);
    EXPECT_EQ(hw.hardware.renderDepths & kDepth16, kDepth16);
    EXPECT_NE(hw.hardware.triangleCaps.textureCaps & kTextureCapPerspective, 0u);
    EXPECT_NE(hw.hardware.zBufferDepths & kDepth16, 0u);
    const DeviceInfo& sw = devices[1];
    EXPECT_EQ(sw.kind, DeviceKind::MmxEmulation);
    EXPECT_EQ(sw.hardware.flags, 0u);  // not a hardware driver by the listing's rule
    EXPECT_EQ(sw.hardware.colorModel, 0u);
    EXPECT_EQ(sw.emulation.colorModel, kColorModelRgb);
    // "MMX программная эмуляц." in code page 1251.
    EXPECT_EQ(sw.name, std::string("MMX \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xED\xE0\xFF \xFD\xEC\xF3\xEB\xFF\xF6."));
    EXPECT_NE(hw.guid, sw.guid);
    // Addresses are compared, so FindDevice has to return the listed entry itself and not an equal
    // copy.
    EXPECT_EQ(FindDevice(sw.guid), &sw);
}

class ApiTest : public DeviceTest {
protected:
    void SetUp() override { Make(8, 8); }
};

TEST_F(ApiTest, PalettisedTexturesOnlyOnTheSoftwareDevice) {
    auto has8 = [](const std::vector<TextureFormatDesc>& f) {
        for (const auto& d : f) {
            if (d.palettized) return true;
        }
        return false;
    };
    // The fixture's own device is the hardware one, the default kind of Make; the software device
    // needs a second rig beside it.
    EXPECT_FALSE(has8(dev_->EnumTextureFormats()));
    DeviceRig other;
    other.Make(8, 8, 16, PixelFormat::Rgb565, DeviceKind::MmxEmulation);
    EXPECT_TRUE(has8(other.dev_->EnumTextureFormats()));
}

TEST_F(ApiTest, StateValuesOutsideTheCapsAreRefused) {
    struct Case {
        RenderState state;
        uint32_t value;
        Result want;
    } cases[] = {
        {RenderState::ZFunc, kCmpAlways, Result::Ok},
        {RenderState::ZFunc, 9, Result::InvalidParams},
        {RenderState::TextureAddress, 2, Result::Unsupported},
        {RenderState::TextureMapBlend, 1, Result::Unsupported},
        {RenderState::DestBlend, kBlendBothSrcAlpha, Result::Ok},
        {RenderState::ZBias, 17, Result::InvalidParams},
        {RenderState::Antialias, 1, Result::Unsupported},
        {RenderState::TextureHandle, 12345, Result::InvalidHandle},
        {RenderState::FlushBatch, 1, Result::Ok},
    };
    // The cases run in order on one device, so the accepted ZFunc value is in place when 9 is
    // refused. The read after the loop depends on that order.
    for (const Case& c : cases) {
        EXPECT_EQ(dev_->SetRenderState(c.state, c.value), c.want) << static_cast<uint32_t>(c.state);
    }
    uint32_t v = 0;
    ASSERT_EQ(dev_->GetRenderState(RenderState::ZFunc, &v), Result::Ok);
    EXPECT_EQ(v, kCmpAlways);  // the refused value left the state as it was
    EXPECT_EQ(dev_->SetLightState(LightState::FogMode, 1), Result::Unsupported);
    EXPECT_EQ(dev_->SetLightState(LightState::Material, 999), Result::InvalidHandle);
}

TEST_F(ApiTest, ScenesDoNotNestAndDrawingNeedsOne) {
    const uint16_t idx[3] = {0, 1, 2};
    TLVertex v[3] = {TL(0, 0, 0.5f, ~0u), TL(8, 0, 0.5f, ~0u), TL(0, 8, 0.5f, ~0u)};
    EXPECT_EQ(dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, v, 3, idx, 3, 0),
              Result::SceneNotInScene);
    EXPECT_EQ(dev_->EndScene(), Result::SceneNotInScene);
    ASSERT_EQ(dev_->BeginScene(), Result::Ok);
    EXPECT_EQ(dev_->BeginScene(), Result::SceneInScene);
    // Index 3 points past the three vertices, whose last valid index is 2.
    const uint16_t bad[3] = {0, 1, 3};
    EXPECT_EQ(dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, v, 3, bad, 3, 0),
              Result::InvalidParams);
    // Two indices do not make up a whole triangle, so the count is refused although both indices
    // are valid.
    EXPECT_EQ(dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, v, 3, idx, 2, 0),
              Result::InvalidParams);
    // At flushes the workers before it reads, so a 0 here cannot be a draw that is still waiting.
    EXPECT_EQ(At(1, 1), 0);  // nothing of a refused call is drawn
    EXPECT_EQ(dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, v, 3, idx, 3, 0),
              Result::Ok);
    Stats s;
    ASSERT_EQ(dev_->GetStats(&s), Result::Ok);
    // Only the accepted call counts; the three refused draws before it add nothing.
    EXPECT_EQ(s.trianglesDrawn, 1u);
    EXPECT_EQ(dev_->EndScene(), Result::Ok);
}

TEST_F(ApiTest, TheDrawTapSeesEveryDrawnPrimitiveAndNoCulledOne) {
    // Holds plain values taken during the callback, so the checks after the scene do not depend on
    // the primitive's vertex, texture or state pointers.
    struct Seen {
        int count;
        float x0, y0;
        bool textured, zEnable;
    };
    std::vector<Seen> seen;
    dev_->SetDrawTap([&](const DrawnPrimitive& p) {
        seen.push_back({p.count, p.vertices[0].x, p.vertices[0].y, p.texture != nullptr, p.state->zEnable});
    });
    ASSERT_EQ(dev_->BeginScene(), Result::Ok);
    ASSERT_EQ(dev_->SetRenderState(RenderState::ZEnable, 1), Result::Ok);
    ASSERT_EQ(Quad(1, 1, 5, 5, 0.5f, ~0u), Result::Ok);  // two clockwise triangles
    // Counter-clockwise: culled, so not shown.
    TLVertex back[3] = {TL(0, 0, 0.5f, ~0u), TL(0, 8, 0.5f, ~0u), TL(8, 0, 0.5f, ~0u)};
    const uint16_t idx[3] = {0, 1, 2};
    ASSERT_EQ(dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, back, 3, idx, 3, 0),
              Result::Ok);
    TLVertex line[2] = {TL(0, 7, 0.5f, ~0u), TL(7, 7, 0.5f, ~0u)};
    ASSERT_EQ(dev_->DrawIndexedPrimitive(PrimitiveType::LineList, VertexType::TLVertex, line, 2, idx, 2, 0),
              Result::Ok);
    dev_->SetDrawTap({});
    ASSERT_EQ(Quad(1, 1, 5, 5, 0.5f, ~0u), Result::Ok);  // after the tap is taken away
    ASSERT_EQ(dev_->EndScene(), Result::Ok);
    // Two triangles from the first quad and one line. The culled triangle and the quad drawn
    // without a tap add no entry.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].count, 3);
    EXPECT_FLOAT_EQ(seen[0].x0, 1.0f);
    EXPECT_FLOAT_EQ(seen[0].y0, 1.0f);
    EXPECT_TRUE(seen[0].zEnable);
    EXPECT_FALSE(seen[0].textured);
    // The count is of vertices in one primitive: 3 for a triangle, 2 for the line, which comes
    // last because the tap is called in drawing order.
    EXPECT_EQ(seen[2].count, 2);
    EXPECT_FLOAT_EQ(seen[2].y0, 7.0f);
}

TEST_F(ApiTest, ClearFillsRectanglesWithTheBackgroundInsideTheViewport) {
    auto bg = d3d_.CreateMaterial();
    MaterialDesc d;
    d.diffuse = {1.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_EQ(bg->SetMaterial(d), Result::Ok);
    uint32_t h = 0;
    ASSERT_EQ(bg->GetHandle(*dev_, &h), Result::Ok);
    ASSERT_EQ(vp_->SetBackground(h), Result::Ok);
    // The viewport covers only the upper half of the target, rows 0 to 3.
    ViewportDesc vd{0, 0, 8, 4, -1, 1, 2, 1, 0, 1};
    ASSERT_EQ(vp_->SetViewport2(vd), Result::Ok);
    // Right and bottom edges are exclusive. The first rectangle asks for rows 0 to 7 and is cut to
    // 0 to 3; the second asks for columns 6 to 19 of row 2 and is cut to columns 6 and 7.
    const Rect rects[2] = {{0, 0, 2, 8}, {6, 2, 20, 3}};
    ASSERT_EQ(vp_->Clear(2, rects, kClearTarget | kClearZBuffer), Result::Ok);
    EXPECT_EQ(Coverage(), (std::vector<std::string>{"##......", "##......", "##....##", "##......", "........",
                                                    "........", "........", "........"}));
    EXPECT_EQ(At(0, 0), 0xF800);
    EXPECT_EQ(ZAt16(1, 1), 0xFFFF);
    // Rows are 16 pixels apart in memory, 8 of them padding, so the second rectangle left uncut
    // would overwrite guard pixels.
    EXPECT_TRUE(GuardsIntact());
    // With no flag there is nothing to clear, and the call is refused even though the rectangle is
    // valid.
    EXPECT_EQ(vp_->Clear(1, rects, 0), Result::InvalidParams);
}

TEST_F(ApiTest, LostSurfacesFailUntilRestored) {
    dev_->SetSurfacesLost(true);
    EXPECT_EQ(dev_->BeginScene(), Result::SurfaceLost);
    Rect r{0, 0, 8, 8};
    EXPECT_EQ(vp_->Clear(1, &r, kClearTarget), Result::SurfaceLost);
    dev_->SetSurfacesLost(false);
    ASSERT_EQ(dev_->BeginScene(), Result::Ok);
    // The loss now comes in the middle of a scene, after BeginScene has succeeded.
    dev_->SetSurfacesLost(true);
    EXPECT_EQ(FullQuad(~0u), Result::SurfaceLost);
    EXPECT_EQ(dev_->EndScene(), Result::SurfaceLost);
    // EndScene reports the loss but still leaves the scene. If it did not, the next BeginScene
    // after a recovery would answer SceneInScene.
    EXPECT_FALSE(dev_->InScene());
    EXPECT_EQ(At(1, 1), 0);
}

TEST_F(ApiTest, VideoTexturesRunOutOfMemoryAndGetItBack) {
    // Room for three 32 by 32 textures of 2 bytes a pixel: 3 * 2048 = 6144 bytes.
    d3d_.SetTextureMemory(3 * 32 * 32 * 2);
    std::shared_ptr<Texture> a, b, c;
    ASSERT_EQ(d3d_.CreateVideoTexture(32, 32, PixelFormat::Rgb565, 1, &a), Result::Ok);
    ASSERT_EQ(d3d_.CreateVideoTexture(32, 32, PixelFormat::Rgb565, 1, &b), Result::Ok);
    // This one needs 64 * 32 * 2 = 4096 bytes, but the two textures before it leave 2048. The
    // refused call takes no memory and leaves the pointer null.
    EXPECT_EQ(d3d_.CreateVideoTexture(64, 32, PixelFormat::Rgb565, 1, &c), Result::OutOfVideoMemory);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(d3d_.FreeTextureMemory(), 32u * 32 * 2);
    // Dropping the last reference gives 2048 bytes back at once, which makes exactly the 4096 that
    // the next call uses up.
    a.reset();
    EXPECT_EQ(d3d_.CreateVideoTexture(64, 32, PixelFormat::Rgb565, 1, &c), Result::Ok);
    EXPECT_EQ(d3d_.FreeTextureMemory(), 0u);
}

TEST_F(ApiTest, LoadCopiesASystemImageAndLostTexturesRefuseToDraw) {
    std::shared_ptr<Texture> source = Image16(2, 2, {0xF800, 0xF800, 0xF800, 0xF800});
    std::shared_ptr<Texture> video, wrong;
    ASSERT_EQ(d3d_.CreateVideoTexture(2, 2, PixelFormat::Rgb565, 1, &video), Result::Ok);
    ASSERT_EQ(d3d_.CreateVideoTexture(4, 2, PixelFormat::Rgb565, 1, &wrong), Result::Ok);
    // Load does not scale: a 2 by 2 image is refused by a 4 by 2 texture of the same format.
    EXPECT_EQ(wrong->Load(*source), Result::TextureLoadFailed);
    ASSERT_EQ(video->Load(*source), Result::Ok);
    UseTexture(video);
    ASSERT_EQ(dev_->BeginScene(), Result::Ok);
    ASSERT_EQ(FullQuad(~0u), Result::Ok);
    // This read flushes the draw, so the red pixels are finished before the textures are lost.
    EXPECT_EQ(At(3, 3), 0xF800);
    d3d_.LoseVideoTextures();
    EXPECT_TRUE(video->IsLost());
    EXPECT_EQ(FullQuad(~0u), Result::SurfaceLost);
    EXPECT_EQ(video->Load(*source), Result::SurfaceLost);
    // Restore has to come before Load, which fails on a lost texture. The image is then loaded
    // again before drawing.
    ASSERT_EQ(video->Restore(), Result::Ok);
    ASSERT_EQ(video->Load(*source), Result::Ok);
    // The handle set by UseTexture is still in force after the loss and the restore; it is not set
    // again.
    EXPECT_EQ(FullQuad(~0u), Result::Ok);
    EXPECT_EQ(dev_->EndScene(), Result::Ok);
}

TEST_F(ApiTest, PalettisedTextureSamplesItsPalette) {
    // Uses a rig of its own because the fixture's hardware device lists no palettised format.
    DeviceRig sw;
    sw.Make(4, 4, 16, PixelFormat::Rgb565, DeviceKind::MmxEmulation);
    std::vector<PaletteColor> pal(256, PaletteColor{0, 0, 0, 0});
    // Entry 7 is the only one that is not black, so green on the target proves that the pixel
    // value went through the palette. Full green is 63 in the six green bits, 63 << 5 = 0x07E0.
    pal[7] = PaletteColor{0, 255, 0, 0};
    const uint8_t pixels[1] = {7};
    ImageView v;
    v.pixels = pixels;
    v.pitch = 1;
    v.width = v.height = 1;
    v.format = PixelFormat::Pal8;
    v.palette = pal.data();
    std::shared_ptr<Texture> t;
    ASSERT_EQ(sw.d3d_.CreateTextureOnImages(&v, 1, &t), Result::Ok);
    sw.UseTexture(t);
    ASSERT_EQ(sw.dev_->BeginScene(), Result::Ok);
    ASSERT_EQ(sw.FullQuad(~0u), Result::Ok);
    EXPECT_EQ(sw.At(2, 2), 0x07E0);
    EXPECT_EQ(sw.dev_->EndScene(), Result::Ok);
}

}  // namespace
}  // namespace vz_test
