// The render states the frame applies change the device behind the batch renderer's caches,
// so the caches take what the device then holds.
#include "tests/app/frame/frame_fixture.h"

namespace d3d = platform::device3d;

namespace {

TEST_F(FrameTest, AppliedRenderStatesReachTheBatchCaches) {
    ASSERT_EQ(Create(), 1);
    D3DAppRenderState s;
    D3DAppGetRenderState(&s);
    s.bZBufferOn = 1;
    s.ShadeMode = d3d::kShadeFlat;
    s.bFogEnabled = 1;
    app.cacheZWrite = 0;
    app.cacheShadeMode = d3d::kShadeGouraud;
    app.cacheFog = 0;
    app.cacheAlphaBlend = 1;
    app.cacheColorKey = 1;
    ASSERT_EQ(D3DAppSetRenderState(&s), 1);
    EXPECT_EQ(app.cacheZWrite, 1u);
    EXPECT_EQ(app.cacheShadeMode, d3d::kShadeFlat);
    EXPECT_EQ(app.cacheFog, 1u);
    EXPECT_EQ(app.cacheAlphaBlend, 0u);
    EXPECT_EQ(app.cacheColorKey, 0u);

    s.bZBufferOn = 0;
    s.bFogEnabled = 0;
    ASSERT_EQ(D3DAppSetRenderState(&s), 1);
    EXPECT_EQ(app.cacheZWrite, 0u);
    EXPECT_EQ(app.cacheFog, 0u);
}

}  // namespace
