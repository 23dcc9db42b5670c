#include "render/pipeline/transform_pipeline.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/render/pipeline/pipeline_fixture.h"

namespace pipeline_test {
namespace {

using Pipeline = UnitPipeline;

TEST(PipelineStart, StartsWithZeroMatricesAndTheUnitFogRange) {
    const CTransformPipeline p;
    EXPECT_EQ(p.dirty, 0u);
    EXPECT_EQ(p.clipOutputCount, 0u);
    EXPECT_EQ(p.fogStart, 0.0f);
    EXPECT_EQ(p.fogEnd, 1.0f);
    EXPECT_EQ(p.fogScale, 0.0f);
    for (const Matrix* m : {&p.worldMatrix, &p.viewMatrix, &p.projectionMatrix, &p.clipMatrix, &p.combinedMatrix})
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(m->m[r][c], 0.0f);
}

TEST_F(Pipeline, TheClipVolumeCornersLandOnTheViewportCorners) {
    // A viewport at (10, 20), 200 x 100, whose clip volume is x -1..1, y 0.5 down to -0.5, z 0.2..0.6.
    p.SetProjection(ViewportDesc{10, 20, 200, 100, -1.0f, 0.5f, 2.0f, 1.0f, 0.2f, 0.6f});
    EXPECT_EQ(p.dirty, 1u);
    std::vector<PipelineVertex> in{V(-1.0f, 0.5f, 0.2f), V(1.0f, -0.5f, 0.6f), V(0.0f, 0.0f, 0.4f)};
    std::vector<TLVertex> out;
    Transform(in, out, 0);
    EXPECT_EQ(p.dirty, 0u);
    const float want[3][3] = {{10, 20, 0}, {210, 120, 1}, {110, 70, 0.5f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(out[i].sx, want[i][0]) << i;
        EXPECT_FLOAT_EQ(out[i].sy, want[i][1]) << i;
        EXPECT_NEAR(out[i].sz, want[i][2], 1e-6) << i;
        EXPECT_EQ(out[i].rhw, 1.0f);
    }
}

TEST_F(Pipeline, TheCombinedMatrixIsRebuiltOnlyAfterAMatrixWasSet) {
    std::vector<PipelineVertex> in{V(0.25f, 0, 0.5f)};
    std::vector<TLVertex> out;
    Transform(in, out, 0);
    EXPECT_FLOAT_EQ(out[0].sx, 10.0f);
    // A matrix changed behind the pipeline's back is not seen: the product is kept.
    p.worldMatrix.m[3][0] = 0.5f;
    Transform(in, out, 0);
    EXPECT_FLOAT_EQ(out[0].sx, 10.0f);
    Matrix moved = Matrix::Identity();
    moved.m[3][0] = 0.5f;
    p.SetWorldMatrix(moved);
    Transform(in, out, 0);
    EXPECT_FLOAT_EQ(out[0].sx, 14.0f);
    // The order is world, view, projection, clip: a scale in the view after a move in the world.
    Matrix doubled = Matrix::Identity();
    doubled.m[0][0] = 2.0f;
    p.SetViewMatrix(doubled);
    Transform(in, out, 0);
    EXPECT_FLOAT_EQ(out[0].sx, (0.75f * 2.0f + 1.0f) * 8.0f);
}

TEST_F(Pipeline, TheFogFactorFallsOverTheFogRangeAndKeepsTheSpecularColour) {
    p.SetFogRange(1000, 2000);
    EXPECT_FLOAT_EQ(p.fogScale, 0.255f);
    // The clip matrix maps z 0..1 as it is, so hz is the position's z.
    std::vector<PipelineVertex> in{V(0, 0, 500, 0xFF000000u, 0x00123456u), V(0, 0, 1000, 0, 0xAB123456u),
                                   V(0, 0, 1500, 0, 0xFF123456u), V(0, 0, 2500, 0, 0xFF123456u)};
    std::vector<TLVertex> out;
    Transform(in, out, 0);
    const uint32_t fog[4] = {255, 255, 127, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].specular, fog[i] << 24 | 0x123456u) << i;
        EXPECT_EQ(in[i].specular, out[i].specular) << "written back into the vertex " << i;
    }
}

TEST_F(Pipeline, WithoutClipFlagsEveryVertexIsWrittenEvenBehindTheEye) {
    Matrix perspective = Matrix::Identity();
    perspective.m[2][3] = 1.0f;  // hw = z
    perspective.m[3][3] = 0.0f;
    p.SetThirdMatrix(perspective);
    std::vector<PipelineVertex> in{V(1, 1, 2, 0xFF102030u), V(0, 0, -4, 0xFF405060u), V(50, 0, 1)};
    std::vector<TLVertex> out;
    const TransformRequest r = Transform(in, out, 0);
    EXPECT_EQ(r.clipIntersection, 0u);
    EXPECT_EQ(r.clipUnion, 0u);
    EXPECT_FLOAT_EQ(out[0].sx, 12.0f);
    EXPECT_FLOAT_EQ(out[0].sy, 4.0f);
    EXPECT_FLOAT_EQ(out[1].rhw, -0.25f);
    EXPECT_EQ(out[1].color, 0xFF405060u);
    EXPECT_FLOAT_EQ(out[2].sx, 408.0f);
    for (const TLVertex& t : out) {
        EXPECT_EQ(t.tu, -7.0f) << "the land code fills the texture coordinates";
        EXPECT_EQ(t.tv, -7.0f);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(in[i].sx, out[i].sx);
        EXPECT_EQ(in[i].rhw, out[i].rhw);
    }
}

// With hw = z, a vertex at z 0 lies in the eye's plane: it gets rhw 0, which the device drops,
// whether or not the planes are tested (on the near plane is inside).
TEST_F(Pipeline, AVertexInTheEyesPlaneGetsRhwZeroRatherThanADivisionByZero) {
    Matrix perspective = Matrix::Identity();
    perspective.m[2][3] = 1.0f;
    perspective.m[3][3] = 0.0f;
    p.SetThirdMatrix(perspective);
    for (uint32_t planes : {0u, uint32_t(kOutcodeAllPlanes)}) {
        std::vector<PipelineVertex> in{V(0, 0, 0), V(0.5f, 0, 1)};
        std::vector<TLVertex> out;
        Transform(in, out, planes);
        EXPECT_EQ(in[0].outcode, 0u);
        EXPECT_EQ(out[0].rhw, 0.0f) << planes;
        EXPECT_EQ(out[0].sx, 8.0f);
        EXPECT_EQ(out[0].sz, 0.0f);
        EXPECT_EQ(out[1].rhw, 1.0f);
    }
}

TEST_F(Pipeline, OutcodesMarkEachTestedPlaneAndOnlyInsideVerticesAreWritten) {
    struct Case {
        PipelineVertex v;
        uint32_t planes, code;
    } cases[] = {
        {V(0, 0, 0.5f), kOutcodeAllPlanes, 0},
        {V(0, 0, 1.5f), kOutcodeAllPlanes, kOutcodeFar},
        {V(0, -1.5f, 0.5f), kOutcodeAllPlanes, kOutcodeBelow},
        {V(0, 1.5f, 0.5f), kOutcodeAllPlanes, kOutcodeAbove},
        {V(-1.5f, 0, 0.5f), kOutcodeAllPlanes, kOutcodeLeft},
        {V(1.5f, 0, 0.5f), kOutcodeAllPlanes, kOutcodeRight},
        {V(0, 0, -0.5f), kOutcodeAllPlanes, kOutcodeNear},
        {V(2, 2, 2), kOutcodeAllPlanes, kOutcodeFar | kOutcodeAbove | kOutcodeRight},
        // On a plane is inside.
        {V(1, -1, 1), kOutcodeAllPlanes, 0},
        {V(0, 0, 0), kOutcodeAllPlanes, 0},
        // Only the planes asked for are tested.
        {V(2, 2, -2), kOutcodeNear, kOutcodeNear},
        {V(2, 2, -2), kOutcodeLeft | kOutcodeFar, 0},
    };
    for (const Case& c : cases) {
        std::vector<PipelineVertex> in{c.v};
        std::vector<TLVertex> out;
        const TransformRequest r = Transform(in, out, c.planes);
        EXPECT_EQ(in[0].outcode, c.code) << c.v.position.x << "," << c.v.position.y << "," << c.v.position.z;
        EXPECT_EQ(r.clipIntersection, c.code);
        EXPECT_EQ(r.clipUnion, c.code);
        // An outside vertex leaves its output entry as it was.
        EXPECT_EQ(out[0].sx == -7.0f, c.code != 0);
    }
}

TEST_F(Pipeline, EightCornersBeyondTheFarPlaneShareOnlyTheFarBit) {
    // A perspective projection with the near plane at 1 and the far plane at 100.
    Matrix perspective{};
    perspective.m[0][0] = perspective.m[1][1] = 1.0f;
    perspective.m[2][2] = 100.0f / 99.0f;
    perspective.m[2][3] = 1.0f;
    perspective.m[3][2] = -100.0f / 99.0f;
    p.SetThirdMatrix(perspective);
    std::vector<PipelineVertex> box;
    for (float x : {-10.0f, 10.0f})
        for (float y : {-10.0f, 10.0f})
            for (float z : {150.0f, 200.0f}) box.push_back(V(x, y, z));
    std::vector<TLVertex> out;
    TransformRequest r = Transform(box, out, kOutcodeAllPlanes);
    EXPECT_EQ(r.clipIntersection, kOutcodeFar);
    EXPECT_EQ(r.clipUnion, kOutcodeFar);
    for (const PipelineVertex& v : box) EXPECT_EQ(v.outcode, kOutcodeFar);

    // The same box straddling the left edge is not dropped, but shows the left plane.
    for (PipelineVertex& v : box) v.position.x -= 150.0f;
    r = Transform(box, out, kOutcodeAllPlanes);
    EXPECT_EQ(r.clipIntersection, kOutcodeFar);
    EXPECT_EQ(r.clipUnion, kOutcodeFar | kOutcodeLeft);
    // In front of the near plane with the far bit not asked for, nothing is shared.
    for (PipelineVertex& v : box) v.position = {v.position.x + 150.0f, v.position.y, v.position.z - 100.0f};
    r = Transform(box, out, kOutcodeAllPlanes & ~kOutcodeFar);
    EXPECT_EQ(r.clipIntersection, 0u);
}

TEST(PipelineMatrices, Multiply4x4IsTheRowMajorProduct) {
    Matrix a{}, b{}, out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a.m[r][c] = float(r * 4 + c);
            b.m[r][c] = float(r == c ? 2 : 0) + (r == 3 && c == 0 ? 1.0f : 0.0f);
        }
    CTransformPipeline::Multiply4x4(&out, a, b);
    // out = a b: column 0 is 2 a[.][0] + a[.][3], the others twice a's.
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(out.m[r][0], 2 * a.m[r][0] + a.m[r][3]) << r;
        for (int c = 1; c < 4; ++c) EXPECT_EQ(out.m[r][c], 2 * a.m[r][c]) << r << "," << c;
    }
}

}  // namespace
}  // namespace pipeline_test
