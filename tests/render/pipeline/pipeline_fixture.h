#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "render/pipeline/transform_pipeline.h"

namespace pipeline_test {

using platform::device3d::Matrix;
using platform::device3d::TLVertex;
using platform::device3d::ViewportDesc;

inline PipelineVertex V(float x, float y, float z, uint32_t color = 0xFFFFFFFFu, uint32_t specular = 0xFF000000u) {
    PipelineVertex v{};
    v.position = {x, y, z};
    v.color = color;
    v.specular = specular;
    return v;
}

// A 16 x 16 viewport whose clip volume is the unit one, with identity matrices: clip
// coordinates are the positions with hw 1, screen x is (x + 1) 8 and screen y (1 - y) 8.
struct UnitPipeline : ::testing::Test {
    CTransformPipeline p;
    void SetUp() override {
        p.SetProjection(ViewportDesc{0, 0, 16, 16, -1.0f, 1.0f, 2.0f, 2.0f, 0.0f, 1.0f});
        p.SetWorldMatrix(Matrix::Identity());
        p.SetViewMatrix(Matrix::Identity());
        p.SetThirdMatrix(Matrix::Identity());
    }
    // Output entries start as a marker, so that unwritten ones show.
    TransformRequest Transform(std::vector<PipelineVertex>& in, std::vector<TLVertex>& out, uint32_t clipFlags) {
        out.assign(in.size(), TLVertex{-7, -7, -7, -7, 7, 7, -7, -7});
        TransformRequest r{in.data(), out.data(), clipFlags, 0xDEAD, 0xDEAD};
        p.TransformVertices(uint32_t(in.size()), &r);
        return r;
    }
};

}  // namespace pipeline_test
