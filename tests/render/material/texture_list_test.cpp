/*
 * Moves textures in and out of video memory and checks what each step leaves behind. A draw makes
 * the textures of its quads resident; the tests then evict, lose or destroy the video copies and
 * compare the residency flags, the surface pointers and the display's memory count.
 */
#include <gtest/gtest.h>

#include "platform/video/surface.h"
#include "tests/render/material/material_fixture.h"

using fixtures::ScreenQuad;

namespace {

class TextureList : public fixtures::MaterialDevice {
protected:
    void SetUp() override { UseDriver(true); }
};

TEST_F(TextureList, ReleasingOneTextureEvictsTheLeastRecentlyUsedUntilNoneIsLeft) {
    EXPECT_FALSE(ReleaseOneTexture());
    CMaterial a, b;
    CTextureObject* ta = LoadedTexture(a, "A.bmp", app.opaqueTextureFormat, 0x001F);
    CTextureObject* tb = LoadedTexture(b, "B.bmp", app.opaqueTextureFormat, 0x07E0);
    ScreenQuad qa(&a, 0, 0, 8, 8, &identity), qb(&b, 8, 0, 16, 8, &identity);
    // The order of the batches sets the age of the textures: qa is drawn before qb, so ta is the
    // least recently used and must be the first to go.
    ASSERT_EQ(Draw(qa.batch, qb.batch), 1);
    const size_t used = display.VideoMemoryUsed();

    ASSERT_TRUE(ReleaseOneTexture());
    EXPECT_FALSE(ta->resident);
    EXPECT_EQ(ta->videoSurface, nullptr);
    EXPECT_TRUE(tb->resident);
    // memorySize survives the eviction, so the fall in the display's count can be checked against
    // it.
    EXPECT_EQ(display.VideoMemoryUsed(), used - ta->memorySize);
    ASSERT_TRUE(ReleaseOneTexture());
    EXPECT_FALSE(tb->resident);
    EXPECT_FALSE(ReleaseOneTexture());
    EXPECT_EQ(display.VideoMemoryUsed(), 0u);
    // Evicted textures keep their image and come back at their next use.
    EXPECT_TRUE(ta->loaded);
    ASSERT_EQ(Draw(qa.batch), 1);
    EXPECT_TRUE(ta->resident);
}

TEST_F(TextureList, LostVideoCopiesAreMadeResidentAgainByTheRestore) {
    CMaterial a, b;
    CTextureObject* ta = LoadedTexture(a, "A.bmp", app.opaqueTextureFormat, 0x001F);
    CTextureObject* tb = LoadedTexture(b, "B.bmp", app.opaqueTextureFormat, 0x07E0);
    ScreenQuad qa(&a, 0, 0, 8, 8, &identity), qb(&b, 8, 0, 16, 8, &identity);
    ASSERT_EQ(Draw(qa.batch, qb.batch), 1);
    display.LoseSurfaces();
    // A loss leaves the videoSurface pointer set and changes only the surface's status.
    ASSERT_EQ(ta->videoSurface->IsLost(), platform::kErrSurfaceLost);

    ASSERT_EQ(RestoreAllTextures(), 1);
    for (CTextureObject* t : {ta, tb}) {
        EXPECT_TRUE(t->resident);
        EXPECT_EQ(t->videoSurface->IsLost(), platform::kVideoOk);
    }
    // The copies hold the images again.
    ASSERT_EQ(Draw(qa.batch, qb.batch), 1);
    // x 4 lies in qa's span of 0 to 8 and x 12 in qb's of 8 to 16, so each pixel shows one
    // texture.
    EXPECT_EQ(Pixel(4, 4), 0x001F);
    EXPECT_EQ(Pixel(12, 4), 0x07E0);
}

TEST_F(TextureList, DestroyingAllTexturesReleasesEverySurface) {
    CMaterial a;
    CTextureObject* t = LoadedTexture(a, "A.bmp", app.opaqueTextureFormat, 0x001F);
    ScreenQuad qa(&a, 0, 0, 8, 8, &identity);
    ASSERT_EQ(Draw(qa.batch), 1);
    DestroyAllTextures();
    EXPECT_FALSE(t->loaded);
    EXPECT_FALSE(t->resident);
    EXPECT_EQ(t->systemSurface, nullptr);
    EXPECT_TRUE(TextureResidencyList().Empty());
    EXPECT_EQ(display.VideoMemoryUsed(), 0u);
}

}  // namespace
