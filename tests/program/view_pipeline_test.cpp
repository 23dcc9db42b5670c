#include <gtest/gtest.h>

#include <cstdlib>

#include "app/frame/d3d_app.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_launcher.h"
#include "program/application.h"
#include "render/pipeline/transform_pipeline.h"
#include "render/viewport/viewport_object.h"
#include "sim/setup/setup_object.h"

namespace {

// Building the 3-D view hands the device's viewport to the software pipeline, and the viewport
// its projection and world matrices, so land points land where the device draws.
TEST(ViewPipeline, TheStartedViewGivesThePipelineItsViewportAndMatrices) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    InstallFlightProcesses();
    TransformPipeline() = CTransformPipeline{};
    {
        Application app;
        ASSERT_TRUE(app.AppInit(""));
        ASSERT_TRUE(app.Pass());
        const CTransformPipeline& p = TransformPipeline();
        const auto width = uint32_t(app.FrameInfo()->szClient.cx), height = uint32_t(app.FrameInfo()->szClient.cy);
        EXPECT_EQ(p.viewportRecord.width, width);
        EXPECT_EQ(p.viewportRecord.height, height);
        EXPECT_FLOAT_EQ(p.halfWidth, float(width) / 2);
        EXPECT_FLOAT_EQ(p.halfHeight, float(height) / 2);
        // The frame's clip volume is 2 wide and 2 height / width high, centred.
        EXPECT_FLOAT_EQ(p.clipMatrix.m[0][0], 1.0f);
        EXPECT_FLOAT_EQ(p.clipMatrix.m[1][1], float(width) / float(height));
        EXPECT_FLOAT_EQ(p.clipMatrix.m[3][1], 0.0f);

        auto* viewport = dynamic_cast<CViewportObject*>(app.World()->FindObjectByType(kTypeViewport));
        ASSERT_NE(viewport, nullptr);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(p.projectionMatrix.m[r][c], viewport->Projection().m[r][c]) << r << "," << c;
                EXPECT_EQ(p.worldMatrix.m[r][c], viewport->WorldMatrix().m[r][c]) << r << "," << c;
            }
        }
        EXPECT_EQ(p.worldMatrix.m[3][3], 1.0f);
    }
    SetSetupProcessFactory(nullptr);
    TransformPipeline() = CTransformPipeline{};
}

}  // namespace
