// The sample textures of the data tree: what the data kit promises of them, and each drawn as a
// screen quad through its material on the RGB device of a real frame whose video memory runs
// out, checked texel by texel and against the golden frame. VZ_UPDATE_GOLDEN=1 writes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/archive/harrik_file.h"
#include "app/archive/harrik_ifstream.h"
#include "app/report/message_report.h"
#include "platform/base/settings.h"
#include "render/blit/blt_manager.h"
#include "tests/app/frame/frame_fixture.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fixtures/golden_image.h"
#include "tests/render/material/material_fixture.h"

namespace d3d = platform::device3d;
using fixtures::ScreenQuad;

namespace {

const char* const kSamples[] = {"sea.bmp", "sand.bmp", "jungle.bmp", "runway.bmp", "camouflage.bmp", "glass.bmp"};
const char* const kLand[] = {"sand.bmp", "jungle.bmp", "runway.bmp", "camouflage.bmp"};
constexpr uint16_t kClear = 0x8010;  // dark magenta, in no sample texture

std::string GoldenPath() {
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../../fixtures/render/sample_textures.png";
}

uint16_t PixelOf(platform::Surface& s, int32_t x, int32_t y) {
    platform::SurfaceDesc d;
    EXPECT_EQ(s.Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
    uint16_t v = 0;
    std::memcpy(&v, d.pixels + size_t(y) * size_t(d.pitch) + size_t(x) * 2, 2);
    s.Unlock();
    return v;
}

// The colour query of the land's ground: water is dark, with little red and green.
bool Water(uint8_t r, uint8_t g, uint8_t b) { return r < 64 && g <= 64 && b >= 48; }

class SampleTextureData : public fixtures::TextureDevice {
protected:
    void SetUp() override {
        UseDriver(true);
        ASSERT_EQ(archive.Open("SkyrendData\\TextureMaps.hrk", 2), 1) << "the data kit's texture archive";
    }
    CTextureObject* Loaded(CMaterial& m, const char* name) {
        CTextureObject* t = m.SetTexture(&archive, name);
        EXPECT_NE(m.LoadTexture(), nullptr) << name;
        return t;
    }
    void TearDown() override {
        FreeTextureList();
        TextureDevice::TearDown();
    }
    HarrikFile archive;
};

TEST_F(SampleTextureData, ThePreloadListNamesTexturesOfTheArchive) {
    CHarrikIFStream list;
    ASSERT_EQ(list.Open("Texturemaps\\TexturesToPreLoad.txt", &archive), 1);
    char token[256];
    list.ReadString(token);
    EXPECT_STREQ(token, "begin");
    int names = 0;
    for (list.ReadString(token); std::strcmp(token, "end") != 0 && !list.AtEnd(); list.ReadString(token)) {
        ++names;
        HarrikSlot* member = archive.Locate(token);
        EXPECT_NE(member, nullptr) << token;
        if (member) archive.Release(member);
    }
    EXPECT_STREQ(token, "end");
    EXPECT_GT(names, 0);
}

TEST_F(SampleTextureData, SeaIsWaterLandIsNotAndOnlyTheNetIsKeyed) {
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        CMaterial m;
        CTextureObject* t = Loaded(m, name);
        ASSERT_TRUE(t->loaded);
        EXPECT_EQ(t->width % 4, 0u);
        EXPECT_EQ(t->colorKeyEnable == 1, std::string(name) == "camouflage.bmp");
        const bool sea = std::string(name) == "sea.bmp";
        const bool land = std::find(std::begin(kLand), std::end(kLand), std::string(name)) != std::end(kLand);
        int keyed = 0;
        for (uint32_t y = 0; y < t->height; ++y)
            for (uint32_t x = 0; x < t->width; ++x) {
                float u = (float(x) + 1.5f) / float(t->width), v = (float(y) + 1.5f) / float(t->height);
                uint8_t r, g, b;
                ASSERT_EQ(t->GetTexelColor(u, v, &r, &g, &b), 1);
                keyed += r == 0 && g == 0 && b == 0;
                if (sea || land) {
                    ASSERT_EQ(Water(r, g, b), sea) << x << ", " << y;
                }
            }
        // No pure black but the net's transparent holes.
        EXPECT_EQ(keyed > 0, std::string(name) == "camouflage.bmp");
    }
}

class SampleTextureFrame : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_EQ(Create(), 1) << D3DAppLastErrorString();
        ASSERT_TRUE(info->CurrDriverInfo.bIsHardware) << "the RGB device";
        // As InitView leaves the application state for the engine.
        app.appDirectDraw = info->lpDD.get();
        app.appDevice = info->lpD3DDevice.get();
        app.appDirect3D = info->lpD3D.get();
        app.appViewport = info->lpD3DViewport.get();
        app.alphaBlendingOption = 1;
        app.gouraudOption = 1;
        ASSERT_EQ(archive.Open("SkyrendData\\TextureMaps.hrk", 2), 1);

        k.world.ddraw = info->lpDD.get();
        k.world.backBuffer = info->lpBackBuffer.get();
        k.world.frontBuffer = info->lpFrontBuffer.get();
        k.world.clientWidth = 640;
        k.world.clientHeight = 480;
        k.world.view3DOn = 1;
        k.world.dirtyExtents = &extents;
        blt = new CBltManager(&k.world, &k.executeList, &k.postOffice);
    }
    void TearDown() override {
        quads.clear();
        materials.clear();
        FreeTextureList();
        FrameTest::TearDown();
    }

    // One material per sample, its quad at twice the texture's size on a grid of three columns.
    void MakeQuads() {
        for (size_t i = 0; i < std::size(kSamples); ++i) {
            auto m = std::make_unique<CMaterial>();
            CTextureObject* t = m->SetTexture(&archive, kSamples[i]);
            ASSERT_NE(m->LoadTexture(), nullptr) << kSamples[i];
            const float x0 = 16.0f + float(i % 3) * 144.0f, y0 = 16.0f + float(i / 3) * 144.0f;
            quads.push_back(std::make_unique<ScreenQuad>(m.get(), x0, y0, x0 + 2.0f * float(t->width),
                                                         y0 + 2.0f * float(t->height), &identity));
            materials.push_back(std::move(m));
        }
    }

    std::vector<uint8_t> DrawFrame() {
        d3d::Device& device = *info->lpD3DDevice;
        platform::BltFx fx;
        fx.fillColor = kClear;
        info->lpBackBuffer->Blt(nullptr, nullptr, nullptr, platform::kBltColorFill | platform::kBltWait, &fx);
        EXPECT_EQ(device.BeginScene(), d3d::Result::Ok);
        for (const auto& state : {d3d::RenderState::ZEnable, d3d::RenderState::DitherEnable})
            EXPECT_EQ(device.SetRenderState(state, 0), d3d::Result::Ok);
        for (const auto& state : {d3d::RenderState::TextureMag, d3d::RenderState::TextureMin})
            EXPECT_EQ(device.SetRenderState(state, d3d::kFilterNearest), d3d::Result::Ok);
        for (const auto& quad : quads) EXPECT_EQ(quad->batch.material->RenderBatch(&quad->batch), 1);
        EXPECT_EQ(device.EndScene(), d3d::Result::Ok);
        std::vector<uint8_t> rgb;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) vz_test::AppendRgb565(PixelOf(*info->lpBackBuffer, x, y), rgb);
        return rgb;
    }

    // Every texel of the quad at (x0, y0) covers two by two pixels: opaque texels show as they
    // are, key texels leave the clear colour, and alpha texels blend over it as worked out here.
    void ExpectTexels(size_t i) {
        SCOPED_TRACE(kSamples[i]);
        CTextureObject& t = *materials[i]->texture;
        const int32_t x0 = 16 + int32_t(i % 3) * 144, y0 = 16 + int32_t(i / 3) * 144;
        int keyed = 0, blended = 0;
        for (uint32_t y = 0; y < t.height; ++y)
            for (uint32_t x = 0; x < t.width; ++x) {
                const uint16_t texel = PixelOf(*t.systemSurface, int32_t(x), int32_t(y));
                uint16_t want = texel;
                if (t.colorKeyEnable && texel == 0) {
                    want = kClear;
                    ++keyed;
                } else if (t.hasAlpha) {
                    want = OverClear(texel);
                    ++blended;
                }
                for (int32_t dy = 0; dy < 2; ++dy)
                    for (int32_t dx = 0; dx < 2; ++dx)
                        ASSERT_EQ(PixelOf(*info->lpBackBuffer, x0 + 2 * int32_t(x) + dx, y0 + 2 * int32_t(y) + dy),
                                  want)
                            << "texel " << x << ", " << y;
            }
        EXPECT_EQ(keyed > 0, std::string(kSamples[i]) == "camouflage.bmp");
        EXPECT_EQ(blended > 0, std::string(kSamples[i]) == "glass.bmp");
    }

    // A 4-4-4-4 texel over the clear colour: each channel widened to 8 bits (times 17), then
    // source x alpha + clear x (255 - alpha), divided by 255 and rounded, back to 5-6-5.
    static uint16_t OverClear(uint16_t texel) {
        const uint32_t a = (texel >> 12) * 17u, r = ((texel >> 8) & 15) * 17u, g = ((texel >> 4) & 15) * 17u,
                       b = (texel & 15) * 17u;
        const uint32_t cr = (kClear >> 11 << 3) | (kClear >> 11 >> 2), cg = 0,
                       cb = ((kClear & 31) << 3) | ((kClear & 31) >> 2);
        auto blend = [a](uint32_t s, uint32_t d) { return (2 * (s * a + d * (255 - a)) + 255) / 510; };
        return uint16_t((blend(r, cr) >> 3) << 11 | (blend(g, cg) >> 2) << 5 | (blend(b, cb) >> 3));
    }

    static size_t ResidentCount() {
        size_t n = 0;
        for (PtrNode<CTextureObject>* node = TextureResidencyList().head; node; node = node->next) ++n;
        return n;
    }

    ScopedSetting budget{platform::kSettingVideoMemoryKb, "4096"};
    HarrikFile archive;
    Kernel k;
    platform::Rect extents{0, 0, 0, 0};
    CBltManager* blt = nullptr;
    std::vector<std::unique_ptr<CMaterial>> materials;
    std::vector<std::unique_ptr<ScreenQuad>> quads;
    d3d::Matrix identity = d3d::Matrix::Identity();
};

TEST_F(SampleTextureFrame, EachSampleDrawsAndTheFrameMatchesItsGoldenImageAfterAnEviction) {
    MessageReportCapture reports;
    MakeQuads();
    ASSERT_EQ(quads.size(), std::size(kSamples));
    const std::vector<uint8_t> first = DrawFrame();
    // All of them fit in the default video memory beside the frame's buffers.
    EXPECT_EQ(ResidentCount(), std::size(kSamples));
    EXPECT_TRUE(materials[5]->texture->hasAlpha);
    EXPECT_TRUE(materials[4]->texture->colorKeyEnable);

    // Video memory is full: the text overlay makes room by evicting the least recently used
    // texture, which the next frame makes resident again in the place of another.
    platform::DisplayDevice& display = *info->lpDD;
    display.SetVideoMemoryBudget(display.VideoMemoryUsed());
    ASSERT_NE(blt->AddTextOverlay("Full", 420, 10.0f), nullptr);
    ASSERT_EQ(blt->Flush(), 1);
    ASSERT_NE(blt->TextOverlays().head->data->surface, nullptr);
    EXPECT_TRUE(blt->TextOverlays().head->data->surface->InVideoMemory());
    EXPECT_FALSE(materials[0]->texture->resident);
    EXPECT_EQ(ResidentCount(), std::size(kSamples) - 1);

    // Drawn in turn, each texture evicts the one least recently used: the last one drawn is in.
    const std::vector<uint8_t> second = DrawFrame();
    EXPECT_TRUE(materials[5]->texture->resident);
    EXPECT_EQ(ResidentCount(), std::size(kSamples) - 1);
    EXPECT_TRUE(second == first) << "the second frame draws the same picture";
    for (size_t i = 0; i < std::size(kSamples); ++i) ExpectTexels(i);
    EXPECT_TRUE(reports.Texts().empty());
    vz_test::ExpectGoldenImage(GoldenPath(), 640, 480, second);
}

}  // namespace
