/*
 * Checks how textures are loaded from an archive, made resident on a device, evicted and drawn,
 * first with the hardware driver and then with the software one. A test writes an archive of small
 * generated bitmaps, opens it, and passes texture objects naming its members to the texture
 * functions. Open has to come before Texture, which hands over whatever archive is open at that
 * moment. DrawWith runs the whole cycle from residency to end of use, and Pixel then reads the
 * result from the back buffer. The residency list, video memory budget and application state are
 * shared by a test's textures, so the order of calls decides the outcome.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/archive/harrik_file.h"
#include "app/report/message_report.h"
#include "platform/device3d/texture.h"
#include "render/texture/texture_object.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/render/texture/texture_fixture.h"
#include "tools/kit/bmp/bmp_writer.h"

using platform::PixelFormat;

namespace {

// Pixels are palette indices, row by row, and palette entries are 0xRRGGBB. A failed build is
// recorded as a test failure, but whatever bytes exist are still returned.
std::vector<uint8_t> Bmp(int32_t w, int32_t h, std::vector<uint32_t> palette, std::vector<uint32_t> pixels) {
    BmpPicture p;
    p.width = w;
    p.height = h;
    p.palette = std::move(palette);
    p.pixels = std::move(pixels);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(BuildBmp(p, out, error)) << error;
    return out;
}

// A w x h picture of one colour.
std::vector<uint8_t> Plain(int32_t w, int32_t h, uint32_t colour) {
    return Bmp(w, h, {colour}, std::vector<uint32_t>(size_t(w) * size_t(h), 0));
}

// Left half black (the key), right half the colour.
std::vector<uint8_t> HalfKeyed(int32_t w, int32_t h, uint32_t colour) {
    std::vector<uint32_t> pixels;
    // For a width of 8, columns 0 to 3 get index 0 and columns 4 to 7 index 1.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) pixels.push_back(x < w / 2 ? 0 : 1);
    return Bmp(w, h, {0x000000, colour}, pixels);
}

class Textures : public fixtures::TextureDevice {
protected:
    // A failed assertion here leaves only this helper; the calling test carries on.
    void Open(std::vector<HrkMember> members) {
        archive = std::make_unique<HarrikFile>();
        ASSERT_EQ(archive->Open(dir.Write("t.hrk", ArchiveBytes(std::move(members))).c_str(), 2), 1);
    }
    // Sets only the name and the source. The image is read later, by TextureLoad or by the first
    // call that needs it.
    std::unique_ptr<CTextureObject> Texture(const char* name) {
        auto t = std::make_unique<CTextureObject>();
        t->fileName = name;
        TextureSetSource(t.get(), archive.get());
        return t;
    }
    // Draws the texture over the whole target with the colour key state it asks for.
    void DrawWith(CTextureObject& t) {
        namespace d3d = platform::device3d;
        // Comes before the handle is fetched, because making a texture resident can give it a new
        // handle.
        ASSERT_EQ(TextureEnsureResident(&t), 1);
        const uint32_t white = 0xFFFFFFFFu, noSpecular = 0xFF000000u;
        const float w = float(back->Width()), h = float(back->Height());
        // The corners are in target pixels, so texture coordinates 0 to 1 span all 64 x 48 of
        // them. An 8 x 8 picture is stretched 8 times across and 6 times down: pixel (2, 10) shows
        // texel column 0 and pixel (50, 10) column 6.
        const d3d::TLVertex v[4] = {{0, 0, 0.5f, 1, white, noSpecular, 0, 0},
                                    {w, 0, 0.5f, 1, white, noSpecular, 1, 0},
                                    {w, h, 0.5f, 1, white, noSpecular, 1, 1},
                                    {0, h, 0.5f, 1, white, noSpecular, 0, 1}};
        const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_EQ(device->BeginScene(), d3d::Result::Ok);
        device->SetRenderState(d3d::RenderState::TextureHandle, TextureGetHandle(&t));
        device->SetRenderState(d3d::RenderState::ColorKeyEnable, t.colorKeyEnable);
        // Expected rather than asserted, so that a failed draw still reaches EndScene and
        // TextureEndUse. The vertices lie on the target's edges, so nothing needs clipping.
        EXPECT_EQ(device->DrawIndexedPrimitive(d3d::PrimitiveType::TriangleList, d3d::VertexType::TLVertex, v, 4, idx,
                                               6, d3d::kDrawDoNotClip),
                  d3d::Result::Ok);
        device->EndScene();
        TextureEndUse(&t);
    }
    // Takes a raw 16-bit pixel value. Tests of transparency use 0x1234, which occurs in none of
    // their pictures.
    void ClearTo(uint16_t v) {
        platform::BltFx fx;
        fx.fillColor = v;
        back->Blt(nullptr, nullptr, nullptr, platform::kBltColorFill | platform::kBltWait, &fx);
    }
    // Copies the list from its head, the most recently used texture, to its tail, the next to be
    // evicted.
    std::vector<CTextureObject*> Residents() {
        std::vector<CTextureObject*> out;
        for (CTextureObject* t : TextureResidencyList()) out.push_back(t);
        return out;
    }

    // Declared before the archive, and so destroyed after it, because the archive's file lies in
    // this directory.
    TempDir dir;
    std::unique_ptr<HarrikFile> archive;
    MessageReportCapture reports;
};

class HardwareTextures : public Textures {
protected:
    void SetUp() override { UseDriver(true); }
};

class SoftwareTextures : public Textures {
protected:
    void SetUp() override { UseDriver(false); }
};

TEST_F(HardwareTextures, LoadingReadsTheImageOnceAndNamesAMissingOne) {
    Open({{"sea.bmp", Plain(16, 8, 0x0000FF)}});
    auto sea = Texture("sea.bmp");
    platform::Surface* image = TextureLoad(sea.get());
    ASSERT_NE(image, nullptr);
    // The second call returns the surface already loaded instead of making another.
    EXPECT_EQ(TextureLoad(sea.get()), image);
    EXPECT_EQ(sea->width, 16u);
    EXPECT_EQ(sea->height, 8u);
    // 16 pixels of 2 bytes make a row of 32 bytes, and there are 8 rows.
    EXPECT_EQ(sea->memorySize, 32u * 8u);
    EXPECT_TRUE(reports.Texts().empty());

    auto gone = Texture("gone.bmp");
    EXPECT_EQ(TextureLoad(gone.get()), nullptr);
    // The name is in the archive, but without TextureSetSource there is nowhere to look, and the
    // report is the same as for a missing member.
    auto sourceless = std::make_unique<CTextureObject>();
    sourceless->fileName = "sea.bmp";
    EXPECT_EQ(TextureLoad(sourceless.get()), nullptr);
    EXPECT_EQ(reports.Texts(),
              (std::vector<std::string>{"File gone.bmp not found!\r\n", "File sea.bmp not found!\r\n"}));
}

TEST_F(HardwareTextures, AUsedTextureMovesToTheHeadAndTheTailIsEvicted) {
    Open({{"a.bmp", Plain(16, 16, 0xFF0000)}, {"b.bmp", Plain(16, 16, 0x00FF00)}, {"c.bmp", Plain(16, 16, 0x0000FF)}});
    auto a = Texture("a.bmp"), b = Texture("b.bmp"), c = Texture("c.bmp");
    for (CTextureObject* t : {a.get(), b.get(), c.get()}) {
        ASSERT_EQ(TextureEnsureResident(t), 1);
        TextureEndUse(t);
        EXPECT_NE(t->videoSurface, nullptr);
        EXPECT_TRUE(t->videoSurface->InVideoMemory());
        EXPECT_EQ(t->memorySize, 512u);  // what the 16 x 16 copy took
    }
    EXPECT_EQ(Residents(), (std::vector<CTextureObject*>{c.get(), b.get(), a.get()}));
    // Using a texture that is already resident only reorders the list: c, b, a becomes a, c, b,
    // which leaves b at the tail for TextureRelease to drop.
    ASSERT_EQ(TextureEnsureResident(a.get()), 1);
    TextureEndUse(a.get());
    EXPECT_EQ(Residents(), (std::vector<CTextureObject*>{a.get(), c.get(), b.get()}));
    ASSERT_TRUE(TextureRelease());
    EXPECT_FALSE(b->resident);
    EXPECT_EQ(b->handle, 0u);
    EXPECT_EQ(Residents(), (std::vector<CTextureObject*>{a.get(), c.get()}));
}

TEST_F(HardwareTextures, ATextureThatDoesNotFitEvictsTheLeastRecentlyUsed) {
    Open({{"a.bmp", Plain(16, 16, 0xFF0000)}, {"b.bmp", Plain(16, 16, 0x00FF00)}, {"c.bmp", Plain(16, 16, 0x0000FF)}});
    display.SetVideoMemoryBudget(1024);  // two copies of 512 bytes
    auto a = Texture("a.bmp"), b = Texture("b.bmp"), c = Texture("c.bmp");
    for (CTextureObject* t : {a.get(), b.get(), c.get()}) {
        ASSERT_EQ(TextureEnsureResident(t), 1);
        TextureEndUse(t);
    }
    // The third copy needs 512 bytes with all 1024 taken, so the oldest, a, gives up its video
    // copy. Its loaded image stays.
    EXPECT_FALSE(a->resident);
    EXPECT_TRUE(a->loaded);
    EXPECT_EQ(Residents(), (std::vector<CTextureObject*>{c.get(), b.get()}));
    EXPECT_EQ(display.VideoMemoryUsed(), 1024u);
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(HardwareTextures, WithNothingToEvictATextureThatDoesNotFitFails) {
    Open({{"a.bmp", Plain(16, 16, 0xFF0000)}});
    // Half of the 512 bytes the copy needs, while the residency list is still empty.
    display.SetVideoMemoryBudget(256);
    auto a = Texture("a.bmp");
    EXPECT_EQ(TextureEnsureResident(a.get()), 0);
    EXPECT_EQ(reports.Texts(), (std::vector<std::string>{"No More Textures In video memory!\r\n"}));
    // A failed call leaves no use counted and no device texture behind.
    EXPECT_FALSE(a->resident);
    EXPECT_EQ(a->useCount, 0u);
    EXPECT_EQ(a->d3dTexture, nullptr);
}

TEST_F(HardwareTextures, TheVideoCopyDrawsWithBlackTransparent) {
    Open({{"k.bmp", HalfKeyed(8, 8, 0x00FF00)}});
    auto k = Texture("k.bmp");
    ClearTo(0x1234);
    DrawWith(*k);
    EXPECT_TRUE(k->colorKeyEnable);
    // Texel column 0 is black, the key, so the background shows through; column 6 below is green,
    // 0x07E0 in 5-6-5.
    EXPECT_EQ(Pixel(2, 10), 0x1234);
    EXPECT_EQ(Pixel(50, 10), 0x07E0);
}

TEST_F(HardwareTextures, ALostCopyIsMadeResidentAgainAndOthersAreLeftAlone) {
    Open({{"a.bmp", Plain(16, 16, 0xFF0000)}});
    // Two objects on the same member: one becomes resident, the other is never loaded.
    auto a = Texture("a.bmp"), idle = Texture("a.bmp");
    ASSERT_EQ(TextureEnsureResident(a.get()), 1);
    TextureEndUse(a.get());
    EXPECT_EQ(TextureRestoreLost(a.get()), 1);  // not lost: nothing happens
    const uint32_t handle = a->handle;
    display.LoseSurfaces();
    // The system memory image survives the loss, so the video copy can be made again from it.
    EXPECT_EQ(a->systemSurface->IsLost(), platform::kVideoOk);
    ASSERT_EQ(TextureRestoreLost(a.get()), 1);
    // The handle changes with the new copy, so one fetched before the restore must not be used
    // afterwards.
    EXPECT_NE(a->handle, handle);
    EXPECT_EQ(a->videoSurface->IsLost(), platform::kVideoOk);
    // The restored texture is listed once, not a second time.
    EXPECT_EQ(Residents(), (std::vector<CTextureObject*>{a.get()}));
    // A texture that was never loaded counts as success and is not loaded by the call.
    EXPECT_EQ(TextureRestoreLost(idle.get()), 1);
    EXPECT_FALSE(idle->loaded);
    ClearTo(0);
    DrawWith(*a);
    EXPECT_EQ(Pixel(5, 5), 0xF800);
}

TEST_F(HardwareTextures, TheTerrainMarkTakesTheTerrainQuality) {
    Open({{"land.bmp", Plain(64, 32, 0x00FF00)}});
    app.terrainTextureQuality = 2;
    app.modelTextureQuality = 0;
    auto land = Texture("land.bmp"), model = Texture("land.bmp");
    // Set before loading, since the size is settled then. Terrain quality 2 turns 64 x 32 into 16
    // x 8, a quarter each way, while model quality 0 keeps the full width.
    land->terrainTexture = 1;
    ASSERT_NE(TextureLoad(land.get()), nullptr);
    ASSERT_NE(TextureLoad(model.get()), nullptr);
    EXPECT_EQ(land->width, 16u);
    EXPECT_EQ(land->height, 8u);
    EXPECT_EQ(model->width, 64u);
}

TEST_F(HardwareTextures, AlphaReplacesTheKeyOnlyWhenBlendingIsOn) {
    const auto image = HalfKeyed(8, 8, 0xFF0000);
    const auto alpha = Bmp(8, 8, {0x0000FF}, std::vector<uint32_t>(64, 0));
    // The alpha picture is found by the image's name with _Alpha added, although its extension
    // differs in case.
    Open({{"g.bmp", image}, {"g_Alpha.BMP", alpha}});
    app.alphaBlendingOption = 1;
    auto blended = Texture("g.bmp");
    ASSERT_NE(TextureLoad(blended.get()), nullptr);
    EXPECT_EQ(blended->hasAlpha, 1u);
    EXPECT_EQ(blended->colorKeyEnable, 0u);
    app.alphaBlendingOption = 0;
    // A new object is needed because a texture that is already loaded would not be read again
    // under the changed option. The alpha picture is still noticed; only the choice of key
    // differs.
    auto keyed = Texture("g.bmp");
    ASSERT_NE(TextureLoad(keyed.get()), nullptr);
    EXPECT_EQ(keyed->hasAlpha, 1u);
    EXPECT_EQ(keyed->colorKeyEnable, 1u);
}

TEST_F(HardwareTextures, TexelColoursComeFromTheCornersAndClampTheirCoordinates) {
    std::vector<uint32_t> pixels(16, 0);
    pixels[0] = 1;   // (0, 0)
    pixels[15] = 2;  // (3, 3)
    // The colours have no bits below what 5-6-5 keeps, so they come back exactly: 0xF8 as 248,
    // 0xFC as 252 and 0x80 as 128.
    Open({{"t.bmp", Bmp(4, 4, {0x808080, 0xF80000, 0x00FC00}, pixels)}});
    auto t = Texture("t.bmp");
    struct Case {
        float u, v;
        uint8_t r, g, b;
        float clampedU;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Coordinates below 0 and NaN end at 0, those above 1 at 1, and 1 itself means the last texel,
    // not one past it.
    const Case cases[] = {
        {0.0f, 0.0f, 248, 0, 0, 0.0f}, {1.0f, 1.0f, 0, 252, 0, 1.0f}, {-3.0f, 0.1f, 248, 0, 0, 0.0f},
        {7.0f, 2.0f, 0, 252, 0, 1.0f}, {nan, nan, 248, 0, 0, 0.0f},   {0.5f, 0.5f, 128, 128, 128, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.u) + ", " + std::to_string(c.v));
        // Copies, because GetTexelColor writes the clamped coordinates back through its arguments.
        float u = c.u, v = c.v;
        // No case expects 1, so an output left unwritten would fail.
        uint8_t r = 1, g = 1, b = 1;
        ASSERT_EQ(t->GetTexelColor(u, v, &r, &g, &b), 1);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(u, c.clampedU);
    }
    auto gone = Texture("gone.bmp");
    float u = 0, v = 0;
    uint8_t r, g, b;
    EXPECT_EQ(gone->GetTexelColor(u, v, &r, &g, &b), 0);
}

TEST_F(SoftwareTextures, TheImageItselfIsResidentWithoutACopyOrACacheEntry) {
    Open({{"a.bmp", Plain(16, 16, 0xFF0000)}});
    auto a = Texture("a.bmp");
    ASSERT_EQ(TextureEnsureResident(a.get()), 1);
    TextureEndUse(a.get());
    EXPECT_TRUE(a->resident);
    EXPECT_EQ(a->videoSurface, nullptr);
    EXPECT_NE(a->handle, 0u);
    EXPECT_TRUE(TextureResidencyList().Empty());
    EXPECT_EQ(display.VideoMemoryUsed(), 0u);
    // Nothing is listed for this driver, so there is nothing to evict.
    EXPECT_FALSE(TextureRelease());
    ClearTo(0);
    DrawWith(*a);
    EXPECT_EQ(Pixel(5, 5), 0xF800);
}

TEST_F(SoftwareTextures, AKeyedImageWithoutPaletteIsKeyedOnMagentaWhileItsKeyTexelsAreBlack) {
    // The software driver keys such images on (255, 0, 247) while the BMP fill writes key texels
    // black: they are drawn black, not transparent.
    Open({{"k.bmp", HalfKeyed(8, 8, 0x00FF00)}});
    auto k = Texture("k.bmp");
    ASSERT_NE(TextureLoad(k.get()), nullptr);
    platform::ColorKey key;
    ASSERT_EQ(k->systemSurface->GetColorKey(platform::kKeySrcBlt, &key), platform::kVideoOk);
    // The key in 5-6-5: 255 >> 3 is 31 and 247 >> 3 is 30, which gives 0xF800 | 0x1E = 0xF81E.
    EXPECT_EQ(key.low, 0xF81Eu);
    EXPECT_EQ(key.high, 0xF81Eu);
    ClearTo(0x1234);
    DrawWith(*k);
    EXPECT_EQ(Pixel(2, 10), 0x0000);
    EXPECT_EQ(Pixel(50, 10), 0x07E0);
}

TEST_F(SoftwareTextures, APalettisedImageIsKeyedOnItsBlackIndex) {
    // With neither 16-bit format chosen, the load falls back to the palettised one. Both must be
    // cleared before DrawWith, which loads the image.
    app.alphaTextureFormat = -1;
    app.opaqueTextureFormat = -1;
    Open({{"k.bmp", HalfKeyed(8, 8, 0x00FF00)}});
    auto k = Texture("k.bmp");
    ClearTo(0x1234);
    DrawWith(*k);
    EXPECT_EQ(k->systemSurface->Format(), PixelFormat::Pal8);
    EXPECT_EQ(Pixel(2, 10), 0x1234);
    EXPECT_EQ(Pixel(50, 10), 0x07E0);
    float u = 1, v = 1;
    uint8_t r, g, b;
    ASSERT_EQ(k->GetTexelColor(u, v, &r, &g, &b), 1);
    // The palette keeps 8 bits a channel, so green is the full 255 and not the 252 that 5-6-5
    // would leave.
    EXPECT_EQ(g, 255);
}

}  // namespace
