// Drawing across threads in bands of rows keeps the meaning of drawing at once: the order of
// writes to every pixel, and everything that reads or changes what the workers use waits.
#include <cstring>

#include "platform/device3d/band_workers.h"
#include "platform/device3d/primitive_setup.h"
#include "platform/video/display_device.h"
#include "tests/fixtures/surface_fixture.h"
#include "tests/platform/device3d/device_fixture.h"

namespace vz_test {
namespace {

constexpr int kManyThreads = 8;

class BandTest : public DeviceTest {
protected:
    void SetUp() override {
        Make(64, 48);
        dev_->SetRenderThreads(kManyThreads);
        ASSERT_EQ(dev_->RenderThreads(), kManyThreads);
    }
    Result Triangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t color) {
        const TLVertex v[3] = {TL(x0, y0, 0.5f, color), TL(x1, y1, 0.5f, color), TL(x2, y2, 0.5f, color)};
        const uint16_t idx[3] = {0, 1, 2};
        return dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, v, 3, idx, 3, 0);
    }
    std::vector<uint16_t> Frame() {
        std::vector<uint16_t> out;
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) out.push_back(At(x, y));
        }
        return out;
    }
};

TEST_F(BandTest, OverlappingBlendedTrianglesKeepTheirOrderAcrossABandEdge) {
    // Two translucent triangles overlap over rows 4 to 40, across the edges of bands of 16 rows;
    // blending shows which was written last.
    auto draw = [&](int threads, bool redFirst) {
        dev_->SetRenderThreads(threads);
        Fill(0);
        EXPECT_EQ(dev_->BeginScene(), Result::Ok);
        EXPECT_EQ(dev_->SetRenderState(RenderState::CullMode, kCullNone), Result::Ok);
        EXPECT_EQ(dev_->SetRenderState(RenderState::AlphaBlendEnable, 1), Result::Ok);
        EXPECT_EQ(dev_->SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha), Result::Ok);
        EXPECT_EQ(dev_->SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha), Result::Ok);
        for (int i = 0; i < 2; ++i) {
            if ((i == 0) == redFirst) {
                EXPECT_EQ(Triangle(2, 4, 60, 10, 10, 40, 0x80FF0000u), Result::Ok);
            } else {
                EXPECT_EQ(Triangle(5, 30, 62, 6, 50, 44, 0x8000FF00u), Result::Ok);
            }
        }
        EXPECT_EQ(dev_->EndScene(), Result::Ok);
        return Frame();
    };
    for (bool redFirst : {true, false}) {
        const std::vector<uint16_t> once = draw(1, redFirst);
        for (int threads : {2, 3, kManyThreads}) EXPECT_EQ(draw(threads, redFirst), once) << threads << " " << redFirst;
    }
    // Red then green over black: green last, so green at 128 and red at 128 * 127 / 255 = 64.
    draw(kManyThreads, true);
    EXPECT_EQ(At(30, 22), Rgb565(64, 128, 0));
    draw(kManyThreads, false);
    EXPECT_EQ(At(30, 22), Rgb565(128, 64, 0));
}

TEST_F(BandTest, EveryFlushTriggerInTheMiddleOfASceneFinishesTheDrawnPixels) {
    struct Case {
        const char* name;
        std::function<void()> trigger;
    } cases[] = {
        {"viewport set",
         [&] {
             ViewportDesc d;
             ASSERT_EQ(vp_->GetViewport2(&d), Result::Ok);
             ASSERT_EQ(vp_->SetViewport2(d), Result::Ok);
         }},
        {"flush batch", [&] { ASSERT_EQ(dev_->SetRenderState(RenderState::FlushBatch, 0), Result::Ok); }},
        {"clear",
         [&] {
             Rect corner{0, 0, 1, 1};
             ASSERT_EQ(vp_->Clear(1, &corner, kClearZBuffer), Result::Ok);
         }},
        {"extents", [&] { dev_->Extents(); }},
        {"new target", [&] { ASSERT_EQ(dev_->SetRenderTarget(dev_->Target(), &z_), Result::Ok); }},
        {"flush hook", [&] { dev_->FlushHook()(); }},
    };
    for (const Case& c : cases) {
        Fill(0);
        ASSERT_EQ(dev_->BeginScene(), Result::Ok);
        // Many rows of work, so that the workers are still busy when the trigger comes.
        for (int i = 0; i < 40; ++i) ASSERT_EQ(FullQuad(0xFF0000FFu + static_cast<uint32_t>(i) * 0x100u), Result::Ok);
        ASSERT_EQ(Quad(0, 0, 64, 48, 0.5f, 0xFFFFFFFFu), Result::Ok);
        c.trigger();
        EXPECT_EQ(RawAt(40, 40), 0xFFFF) << c.name;
        EXPECT_EQ(RawAt(1, 1), 0xFFFF) << c.name;
        ASSERT_EQ(dev_->EndScene(), Result::Ok);
    }
}

TEST_F(BandTest, TextureChangedInTheMiddleOfASceneKeepsItsOldTexelsForEarlierDraws) {
    std::shared_ptr<Texture> video;
    ASSERT_EQ(d3d_.CreateVideoTexture(2, 2, PixelFormat::Rgb565, 1, &video), Result::Ok);
    auto paint = [&](uint16_t c) {
        uint8_t* px = video->LevelPixels(0);
        const uint16_t four[4] = {c, c, c, c};
        std::memcpy(px, four, sizeof four);
    };
    paint(0xF800);
    UseTexture(video);
    ASSERT_EQ(dev_->BeginScene(), Result::Ok);
    ASSERT_EQ(Quad(0, 0, 64, 24, 0.5f, 0xFFFFFFFFu), Result::Ok);
    paint(0x07E0);  // the workers may still be sampling the red levels
    ASSERT_EQ(Quad(0, 24, 64, 48, 0.5f, 0xFFFFFFFFu), Result::Ok);
    // Released by the program while recorded: the recorded triangles keep it.
    ASSERT_EQ(dev_->SetRenderState(RenderState::TextureHandle, 0), Result::Ok);
    video.reset();
    ASSERT_EQ(dev_->EndScene(), Result::Ok);
    EXPECT_EQ(At(30, 10), 0xF800);
    EXPECT_EQ(At(30, 40), 0x07E0);
}

TEST_F(BandTest, SceneTornDownWithWorkStillBinnedDrawsItAndStops) {
    std::shared_ptr<Texture> t = Image16(2, 2, {0x001F, 0x001F, 0x001F, 0x001F});
    UseTexture(t);
    t.reset();
    ASSERT_EQ(dev_->BeginScene(), Result::Ok);
    for (int i = 0; i < 60; ++i) ASSERT_EQ(FullQuad(0xFFFFFFFFu), Result::Ok);
    // No EndScene: the device goes with its workers busy.
    dev_.reset();
    EXPECT_EQ(RawAt(10, 10), 0x001F);
    EXPECT_EQ(RawAt(63, 47), 0x001F);
}

// A frame of a few small triangles is not worth waking a thread for: the calling thread draws
// it alone, however many threads there are, and the pixels are those of one thread.
TEST(BandWork, ASmallFrameIsDrawnByTheCallingThreadAlone) {
    std::vector<uint16_t> pixels(64 * 48, 0);
    RasterState state;
    RasterJob job;
    job.state = &state;
    job.target = PixelView{reinterpret_cast<uint8_t*>(pixels.data()), 128, 64, 48, PixelFormat::Rgb565};
    job.scissor = Rect{0, 0, 64, 48};
    BandWorkers workers(kManyThreads);
    workers.SetJob(job);
    std::vector<uint16_t> once(pixels.size(), 0);
    RasterJob alone = job;
    alone.target.pixels = reinterpret_cast<uint8_t*>(once.data());
    raster::DrawSetup shared(alone);
    // Aircraft far off: a few pixels each, spread over every band.
    for (int i = 0; i < 40; ++i) {
        const float x = float(i % 8) * 7.0f + 2.0f, y = float(i / 8) * 9.0f + 1.0f;
        const RasterVertex a = ScreenVertex(DeviceRig::TL(x, y, 0.5f, 0xFFFF0000u + uint32_t(i)), false);
        const RasterVertex b = ScreenVertex(DeviceRig::TL(x + 4, y + 1, 0.5f, 0xFF00FF00u), false);
        const RasterVertex c = ScreenVertex(DeviceRig::TL(x + 1, y + 5, 0.5f, 0xFF0000FFu), false);
        raster::TriangleEdges e;
        ASSERT_TRUE(raster::PlaceTriangle(job, a, b, c, &e));
        workers.Add(e);
        raster::TriangleSetup t;
        raster::SetUpTriangle(alone, shared, e, &t);
        raster::DrawTriangleRows(alone, t, e.yTop, e.yEnd);
    }
    EXPECT_FALSE(workers.Finish().Empty());
    EXPECT_EQ(workers.BandsDrawnByThreads(), 0u);
    EXPECT_EQ(pixels, once);
}

// A display surface the device draws into: its lock and its blits wait for the workers.
TEST(BandSurfaces, LockAndBlitOfTheTargetWaitForTheWorkers) {
    platform::DisplayDevice display;
    std::shared_ptr<platform::Surface> back = fixtures::Plain(display, 64, 48);
    std::shared_ptr<platform::Surface> copy = fixtures::Plain(display, 64, 48);
    platform::SurfaceDesc d;
    ASSERT_EQ(back->Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
    back->Unlock();
    Direct3D d3d;
    std::unique_ptr<Device> dev;
    ASSERT_EQ(d3d.CreateDevice(EnumerateDevices()[0].guid, d.View(), nullptr, &dev), Result::Ok);
    dev->SetRenderThreads(kManyThreads);
    back->SetAccessHook(dev->FlushHook());
    auto vp = d3d.CreateViewport();
    ASSERT_EQ(dev->AddViewport(vp), Result::Ok);
    ASSERT_EQ(vp->SetViewport2(ViewportDesc{0, 0, 64, 48, -1, 1, 2, 2, 0, 1}), Result::Ok);
    ASSERT_EQ(dev->SetCurrentViewport(vp), Result::Ok);
    auto drawScene = [&](uint32_t color) {
        ASSERT_EQ(dev->BeginScene(), Result::Ok);
        const TLVertex v[4] = {DeviceRig::TL(0, 0, 0.5f, color), DeviceRig::TL(64, 0, 0.5f, color),
                               DeviceRig::TL(64, 48, 0.5f, color), DeviceRig::TL(0, 48, 0.5f, color)};
        const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 40; ++i) {
            ASSERT_EQ(dev->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, v, 4, idx, 6, 0),
                      Result::Ok);
        }
    };
    drawScene(0xFFFF0000u);
    EXPECT_EQ(fixtures::At(*back, 60, 45), 0xF800);  // a lock in the middle of the scene
    ASSERT_EQ(dev->EndScene(), Result::Ok);
    drawScene(0xFF00FF00u);
    ASSERT_EQ(copy->BltFast(0, 0, back.get(), nullptr, platform::kFastWait), platform::kVideoOk);
    EXPECT_EQ(fixtures::At(*copy, 60, 45), 0x07E0);  // a blit from it
    ASSERT_EQ(dev->EndScene(), Result::Ok);
    dev.reset();
    back->SetAccessHook(nullptr);
}

}  // namespace
}  // namespace vz_test
