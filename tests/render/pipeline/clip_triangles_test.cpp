// The clipper against the view volume, and its output drawn by the emulation device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/pipeline/transform_pipeline.h"
#include "tests/platform/device3d/device_fixture.h"
#include "tests/render/pipeline/pipeline_fixture.h"

namespace pipeline_test {
namespace {

// Twice the signed area on screen (y down): positive for the clockwise triangles that the
// device's default culling keeps.
float Winding(const TLVertex& a, const TLVertex& b, const TLVertex& c) {
    return (b.sx - a.sx) * (c.sy - a.sy) - (b.sy - a.sy) * (c.sx - a.sx);
}

struct Clipper : UnitPipeline {
    std::vector<PipelineVertex> in;
    std::vector<TLVertex> transformed;
    std::vector<TLVertex> out = std::vector<TLVertex>(kClipMaxVertices);
    uint32_t count = 0xDEAD;

    // Transforms the triangle with every plane tested, then clips it.
    void Clip(std::vector<PipelineVertex> triangle) {
        in = std::move(triangle);
        Transform(in, transformed, kOutcodeAllPlanes);
        p.ClipTriangles(&in[0], &in[1], &in[2], out.data(), &count);
        ASSERT_LE(count, kClipMaxVertices);
        ASSERT_EQ(count % 3, 0u);
        EXPECT_EQ(p.clipOutputCount, count);
        EXPECT_EQ(p.clipOutput, out.data());
    }
};

// A clockwise triangle whose top vertex a lies before the near plane: the plane z = 0 cuts it
// half-way up, at screen row 8.
std::vector<PipelineVertex> NearCase() {
    PipelineVertex a = V(0, 1, -1, 0x10203040u, 0xAA000010u);
    PipelineVertex b = V(1, -1, 1, 0x30405061u, 0x11000021u);
    PipelineVertex c = V(-1, -1, 1, 0x50607080u, 0x11000031u);
    b.tu = 1.0f;
    c.tv = 1.0f;
    return {a, b, c};
}

TEST_F(Clipper, ATriangleInsideIsEmittedAsItIs) {
    Clip({V(0, 0.5f, 0.5f), V(0.5f, -0.5f, 0.5f), V(-0.5f, -0.5f, 0.5f)});
    ASSERT_EQ(count, 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].sx, in[i].sx);
        EXPECT_EQ(out[i].sy, in[i].sy);
        EXPECT_EQ(out[i].color, in[i].color);
    }
}

// With hw = z the near plane z = 0 is the eye's plane: the vertices the clipper makes on it get
// rhw 0 (not drawn) and screen positions on the viewport's edge, not a division by zero.
TEST_F(Clipper, VerticesMadeOnANearPlaneThroughTheEyeGetRhwZero) {
    Matrix perspective = Matrix::Identity();
    perspective.m[2][3] = 1.0f;
    perspective.m[3][3] = 0.0f;
    p.SetThirdMatrix(perspective);
    Clip(NearCase());
    ASSERT_GT(count, 0u);
    int made = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (out[i].rhw != 0.0f) continue;
        ++made;
        EXPECT_GE(out[i].sx, 0.0f);
        EXPECT_LE(out[i].sx, 16.0f);
        EXPECT_EQ(out[i].sz, 0.0f);
    }
    EXPECT_GT(made, 0);
}

TEST_F(Clipper, ATriangleWhollyOutsideOnePlaneIsDropped) {
    for (float x : {2.0f, -2.0f}) {
        Clip({V(x, 0.5f, 0.5f), V(x * 1.5f, -0.5f, 0.5f), V(x, -0.5f, 0.2f)});
        EXPECT_EQ(count, 0u) << x;
    }
    Clip({V(0, 0.5f, -0.5f), V(0.5f, -0.5f, -0.1f), V(-0.5f, -0.5f, -2)});
    EXPECT_EQ(count, 0u);
}

TEST_F(Clipper, OneVertexBeforeTheNearPlaneGivesTwoTrianglesOfTheInputWinding) {
    p.SetFogRange(-10, 10);
    Clip(NearCase());
    ASSERT_GT(count, 0u);
    // (p, b, c) and (p, c, q): p half-way along b-a, q half-way along c-a, on the near plane.
    const float want[6][2] = {{12, 8}, {16, 16}, {0, 16}, {12, 8}, {0, 16}, {4, 8}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(out[i].sx, want[i][0]) << i;
        EXPECT_FLOAT_EQ(out[i].sy, want[i][1]) << i;
    }
    EXPECT_GT(Winding(out[0], out[1], out[2]), 0.0f);
    EXPECT_GT(Winding(out[3], out[4], out[5]), 0.0f);
    const TLVertex& pv = out[0];
    const TLVertex& qv = out[5];
    EXPECT_EQ(pv.sz, 0.0f);
    EXPECT_EQ(pv.rhw, 1.0f);
    // Colour bytes are mixed and truncated (0x40 and 0x61 give 0x50); the specular's lower bytes
    // likewise (0x10 and 0x21 give 0x18) under the fog factor of depth 0: 255 - 10 x 12.75.
    EXPECT_EQ(pv.color, 0x20304050u);
    EXPECT_EQ(pv.specular, 0x7F000018u);
    EXPECT_FLOAT_EQ(pv.tu, 0.5f);
    EXPECT_FLOAT_EQ(pv.tv, 0.0f);
    EXPECT_EQ(qv.color, 0x30405060u);
    EXPECT_EQ(qv.specular, 0x7F000020u);
    EXPECT_FLOAT_EQ(qv.tv, 0.5f);
    // The vertices it did not make keep the values the transform gave them.
    EXPECT_EQ(out[1].specular, in[1].specular);
    EXPECT_EQ(in[1].specular >> 24, 114u);  // 255 - 11 x 12.75, truncated
}

TEST_F(Clipper, EveryCaseOfOneOrTwoVerticesOutKeepsTheWinding) {
    // Which of a, b, c lie before the near plane.
    const bool cases[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
    for (const auto& outside : cases) {
        std::vector<PipelineVertex> t = {V(0, 0.8f, 1), V(0.8f, -0.8f, 1), V(-0.8f, -0.8f, 1)};
        int outsideCount = 0;
        for (int i = 0; i < 3; ++i) {
            if (outside[i]) {
                t[i].position.z = -1.0f;
                ++outsideCount;
            }
        }
        SCOPED_TRACE(std::to_string(outside[0]) + std::to_string(outside[1]) + std::to_string(outside[2]));
        Clip(t);
        ASSERT_EQ(count, outsideCount == 1 ? 6u : 3u);
        for (uint32_t i = 0; i < count; i += 3) EXPECT_GT(Winding(out[i], out[i + 1], out[i + 2]), 0.0f) << i;
        int onPlane = 0;
        for (uint32_t i = 0; i < count; ++i) onPlane += out[i].sz == 0.0f;
        EXPECT_EQ(onPlane, outsideCount == 1 ? 3 : 2) << "the new vertices lie on the near plane";
    }
}

TEST_F(Clipper, ATriangleAcrossEveryPlaneStaysOnTheScreen) {
    Matrix perspective = Matrix::Identity();
    perspective.m[2][3] = 1.0f;
    perspective.m[3][3] = 0.0f;
    p.SetThirdMatrix(perspective);
    Clip({V(0, 40, 20), V(50, -30, -5), V(-60, -20, 0.5f)});
    ASSERT_GT(count, 3u);
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_GE(out[i].sx, 0.0f) << i;
        EXPECT_LE(out[i].sx, 16.0f) << i;
        EXPECT_GE(out[i].sy, 0.0f) << i;
        EXPECT_LE(out[i].sy, 16.0f) << i;
        EXPECT_GE(out[i].sz, 0.0f) << i;
        EXPECT_LE(out[i].sz, 1.0f + 1e-6f) << i;
    }
    for (uint32_t i = 0; i < count; i += 3) EXPECT_GE(Winding(out[i], out[i + 1], out[i + 2]), 0.0f) << i;
}

struct ClippedDrawing : Clipper, vz_test::DeviceRig {};

TEST_F(ClippedDrawing, TheNearPlaneCaseCoversTheHandWorkedPixelsOnTheEmulationDevice) {
    Make(16, 16, 16, platform::PixelFormat::Rgb565, platform::device3d::DeviceKind::MmxEmulation);
    Clip(NearCase());
    ASSERT_GT(count, 0u);
    for (uint32_t i = 0; i < count; ++i) out[i].color = 0xFFFFFFFFu;
    const uint16_t idx[6] = {0, 1, 2, 3, 4, 5};
    ASSERT_EQ(dev_->BeginScene(), platform::device3d::Result::Ok);
    ASSERT_EQ(dev_->DrawIndexedPrimitive(platform::device3d::PrimitiveType::TriangleList,
                                         platform::device3d::VertexType::TLVertex, out.data(), count, idx, 6, 0),
              platform::device3d::Result::Ok);
    ASSERT_EQ(dev_->EndScene(), platform::device3d::Result::Ok);
    // The trapezoid from (4, 8)-(12, 8) down to (0, 16)-(16, 16), sampled at the pixel centres
    // (integer coordinates): row y spans 4 - (y - 8) / 2 to 12 + (y - 8) / 2. A centre on the top
    // or the left edge is in, one on the right edge out (the even rows), and the diagonal that
    // the two triangles share leaves no gap.
    const std::vector<std::string> want = {
        "................", "................", "................", "................",
        "................", "................", "................", "................",
        "....########....", "....#########...", "...##########...", "...###########..",
        "..############..", "..#############.", ".##############.", ".###############",
    };
    EXPECT_EQ(Coverage(), want);
    EXPECT_TRUE(GuardsIntact());
}

}  // namespace
}  // namespace pipeline_test
